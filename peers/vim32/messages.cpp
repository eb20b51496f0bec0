/*
 * Turns a stored Maildir message into the values a VIM caller asks for. A reference is compared
 * with those made from the ids of the folder's entries, the entry found is read and parsed, and
 * attributes are then written one at a time into the caller's memory. What one message needs for
 * this is gathered in MessageFacts, whose mail may stay null as long as NeedsMail says no to each
 * attribute asked for.
 */
#include "messages.h"

#include "attributes.h"
#include "mailbox/mime.h"
#include "os/host_ext.h"

namespace vim32 {

// Works the reference out anew for each entry, so no table of references has to be kept in step
// with the folder. The first match wins.
std::optional<mailbox::MaildirEntry> FindByRef(const mailbox::CMaildir& store, mailbox::MailFolder folder,
                                               const VIMREF& ref) {
  for (mailbox::MaildirEntry& entry : store.List(folder))
    if (SameRef(MessageRef(entry.id), ref)) return std::move(entry);
  return std::nullopt;
}

std::optional<mailbox::MailMessage> LoadMessage(const mailbox::CMaildir& store, const mailbox::MaildirEntry& entry) {
  const auto bytes = store.Read(entry);
  if (!bytes) return std::nullopt;
  mailbox::MailMessage message;
  if (auto parsed = mailbox::ParseMime(*bytes)) {
    message = std::move(*parsed);
  } else {
    // Only the body is filled here; subject, sender and the rest keep their defaults.
    message.body = *bytes;
  }
  if (message.dateReceived == 0) message.dateReceived = store.DeliveryTime(entry);
  return message;
}

// An unknown attribute also answers true, and is turned down later by PutMessageValue.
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
  // The two attributes above are answered before this test because they must work without the
  // mail.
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
