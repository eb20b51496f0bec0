#include "mailbox/maildir_store.h"

#include "mailbox/submit.h"

namespace mailbox {

CMailStore::eStep CMaildirStore::Next(std::string_view seed, bool unreadOnly, std::string& rId) {
  MaildirEntry next;
  switch (m_inbox.Next(seed, unreadOnly, next)) {
    case CFolderIndex::eStep::UnknownSeed: return eStep::UnknownSeed;
    case CFolderIndex::eStep::End: return eStep::End;
    case CFolderIndex::eStep::Found: break;
  }
  rId = std::move(next.id);
  return eStep::Found;
}

eStoreResult CMaildirStore::Read(std::string_view id, std::string& rBytes, bool& rSeen) {
  auto entry = m_inbox.Find(id);
  if (!entry) return eStoreResult::Gone;
  auto bytes = m_inbox.Read(*entry);
  // A message that has left the inbox since the listing is not there to read.
  if (!bytes) return m_inbox.Find(entry->id) ? Fail("no se puede leer " + entry->path.string()) : eStoreResult::Gone;
  rBytes = std::move(*bytes);
  rSeen = entry->HasFlag('S');
  return eStoreResult::Ok;
}

std::time_t CMaildirStore::DeliveryTime(std::string_view id) {
  const auto entry = m_inbox.Find(id);
  return entry ? m_maildir.DeliveryTime(*entry) : 0;
}

eStoreResult CMaildirStore::MarkSeen(std::string_view id) {
  auto entry = m_inbox.Find(id);
  if (!entry) return eStoreResult::Gone;
  return m_inbox.AddFlag(*entry, 'S') ? eStoreResult::Ok : Fail("no se puede marcar " + entry->path.string());
}

eStoreResult CMaildirStore::MoveToTrash(std::string_view id) {
  const auto entry = m_inbox.Find(id);
  if (!entry) return eStoreResult::Gone;
  if (m_inbox.Move(*entry, MailFolder::Trash)) return eStoreResult::Ok;
  return m_inbox.Find(entry->id) ? Fail("no se puede mover " + entry->path.string() + " a la papelera")
                                 : eStoreResult::Gone;
}

// The message waits in the outbox until the submission program took it; it
// is then filed in the sent folder. A refused message stays in the outbox
// and the send fails, so the sender keeps its own copy too.
eStoreResult CMaildirStore::Send(const OutgoingMail& mail) {
  const auto id = m_maildir.Deliver(MailFolder::Outbox, mail.filed);
  if (!id) return Fail("no se puede dejar el mensaje en la bandeja de salida");
  if (m_submit.empty()) return eStoreResult::Ok;
  std::string error;
  if (!SubmitMessage(m_submit, mail.filed, error)) return Fail(error);
  if (auto entry = m_maildir.Find(MailFolder::Outbox, *id); entry && m_maildir.Create(MailFolder::Sent))
    m_maildir.Move(*entry, MailFolder::Sent);
  return eStoreResult::Ok;
}

}  // namespace mailbox
