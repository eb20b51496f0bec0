/*
 * Turns the messages of a session's inbox into VIM attribute values. A reference is resolved by
 * FindByRef, which tries the session's map of ids before it scans the inbox; LoadMessage reads the
 * mail itself, and PutMessageValue writes one attribute from the gathered MessageFacts. The map
 * belongs to the session and is reached here only under refLock.
 */
#include "messages.h"

#include "attributes.h"
#include "mailbox/mime.h"
#include "os/host_ext.h"

namespace vim32 {

namespace {

// Widens the high half before shifting, since shifting a 32-bit value by 32 is undefined: dwHigh 1
// and dwLow 2 give 0x100000002.
std::uint64_t RefKey(const VIMREF& ref) { return (std::uint64_t{ref.dwHigh} << 32) | ref.dwLow; }

}  // namespace

void RememberRef(const Session& session, const VIMREF& ref, const std::string& id) {
  std::lock_guard<std::mutex> guard(session.refLock);
  session.idOfRef[RefKey(ref)] = id;
}

std::optional<mailbox::MaildirEntry> FindByRef(const Session& session, const VIMREF& ref) {
  std::string id;
  {
    // The inner block drops the lock before the inbox is searched. RememberRef below takes the
    // same non-recursive mutex, so holding it on would deadlock.
    std::lock_guard<std::mutex> guard(session.refLock);
    if (const auto it = session.idOfRef.find(RefKey(ref)); it != session.idOfRef.end()) id = it->second;
  }
  if (!id.empty())
    if (auto entry = session.inbox.Find(id)) return entry;
  // A reference the session did not hand out (or whose message has gone).
  auto entry = session.inbox.FindIf([&](const mailbox::MaildirEntry& e) { return SameRef(MessageRef(e.id), ref); });
  // Keeps the result of the scan, so the next lookup of this reference goes by id.
  if (entry) RememberRef(session, ref, entry->id);
  return entry;
}

std::optional<mailbox::MailMessage> LoadMessage(const Session& session, mailbox::MaildirEntry entry) {
  const auto bytes = session.inbox.Read(entry);
  if (!bytes) return std::nullopt;
  mailbox::MailMessage message;
  if (auto parsed = mailbox::ParseMime(*bytes)) {
    message = std::move(*parsed);
  } else {
    message.body = *bytes;
  }
  if (message.dateReceived == 0) message.dateReceived = session.store.DeliveryTime(entry);
  return message;
}

// Must name the same attributes that PutMessageValue answers before it looks at facts.mail.
bool NeedsMail(DWORD dwAttribute) { return dwAttribute != VIMA_REF && dwAttribute != VIMA_UNREAD; }

WORD PriorityOf(mailbox::MailImportance importance) {
  switch (importance) {
    case mailbox::MailImportance::Low:
      return VIM_PRIORITY_LOW;
    case mailbox::MailImportance::High:
      return VIM_PRIORITY_HIGH;
    default:
      return VIM_PRIORITY_NORMAL;
  }
}

VIMSTATUS PutMessageValue(DWORD dwAttribute, void* pValue, DWORD dwSize, const MessageFacts& facts) {
  if (dwAttribute == VIMA_REF) {
    PutRef(pValue, facts.ref);
    return VIMSTS_SUCCESS;
  }
  if (dwAttribute == VIMA_UNREAD) {
    PutWord(pValue, facts.unread ? 1 : 0);
    return VIMSTS_SUCCESS;
  }
  // Everything below reads the mail. Without one, even an unknown attribute gets this status and
  // not VIMSTS_NOT_SUPPORTED.
  if (!facts.mail) return VIMSTS_NO_SUCH_MESSAGE;
  const mailbox::MailMessage& mail = *facts.mail;
  switch (dwAttribute) {
    case VIMA_SUBJECT:
      PutText(pValue, dwSize, cp1252::FromUtf8(mail.subject));
      return VIMSTS_SUCCESS;
    case VIMA_CONVERSATION:
      PutText(pValue, dwSize, cp1252::FromUtf8(mail.conversationId));
      return VIMSTS_SUCCESS;
    case VIMA_SENDER:
      PutPerson(pValue, mail.from, facts.gateway);
      return VIMSTS_SUCCESS;
    case VIMA_DATE:
      PutDate(pValue, mail.dateReceived);
      return VIMSTS_SUCCESS;
    case VIMA_PRIORITY:
      PutWord(pValue, PriorityOf(mail.importance));
      return VIMSTS_SUCCESS;
    case VIMA_READ_REPORT:
      PutWord(pValue, mail.receiptRequested ? 1 : 0);
      return VIMSTS_SUCCESS;
    case VIMA_DELIVERY_REPORT:
      // Delivery reports are the sending system's business; a stored message
      // never asks for one.
      PutWord(pValue, 0);
      return VIMSTS_SUCCESS;
    default:
      return VIMSTS_NOT_SUPPORTED;
  }
}

}  // namespace vim32
