/*
 * Builds a message in memory from the caller's calls and sends it by delivering it to the outbox
 * folder. SetHeader, SetRecipient and SetItem each change the same OutgoingMessage, in any order,
 * and Send turns it into a MIME text. Recipients are resolved when they are set, against the post
 * office of the message's session, so Send works with finished addresses. Caller texts arrive in
 * code page 1252 and are kept as UTF-8.
 */
#include "outgoing.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "attributes.h"
#include "mailbox/mime.h"
#include "mailbox/text.h"
#include "os/host_ext.h"

namespace vim32 {
namespace {

std::string Utf8(const std::string& ansi) { return cp1252::ToUtf8(ansi); }

bool SameName(std::string_view a, std::string_view b) { return cp1252::CompareNoCase(a, b) == 0; }

// "local@domain at Gateway": the address and the gateway; nullopt for an
// address without one.
std::optional<std::pair<std::string, std::string>> SplitGateway(const std::string& address) {
  const auto at = address.rfind(" at ");
  if (at == std::string::npos || at == 0 || at + 4 >= address.size()) return std::nullopt;
  return std::make_pair(address.substr(0, at), address.substr(at + 4));
}

// Asks for exactly one '@' with text on both sides and no space. "a@b" passes, since the domain is
// not looked at further.
bool IsInternetAddress(const std::string& address) {
  const auto at = address.find('@');
  return at != std::string::npos && at > 0 && at + 1 < address.size() && address.find(' ') == std::string::npos &&
         address.find('@', at + 1) == std::string::npos;
}

// Who an address (1252, as VIM gives it) reaches: someone outside through a
// gateway, or a user of the post office by login.
VIMSTATUS Resolve(const Session& session, const std::string& address, const std::string& name,
                  OutgoingRecipient& rOut) {
  const auto split = SplitGateway(address);
  if (split || IsInternetAddress(address)) {
    const std::string internet = split ? split->first : address;
    // A bare Internet address leaves through the post office's own gateway.
    const std::string gateway = split ? Utf8(split->second) : session.office.InternetGateway();
    // The gateway is judged before the address, so an unknown gateway is reported as refused even
    // when the address is malformed too. Without a gateway of its own the post office refuses bare
    // Internet addresses.
    if (gateway.empty() || !session.office.IsGateway(gateway)) return VIMSTS_GATEWAY_REFUSED;
    // Reached by a text such as "luis at Internet-Mail", which names a gateway but no Internet
    // address before it.
    if (!IsInternetAddress(internet)) return VIMSTS_UNKNOWN_RECIPIENT;
    // A display name that only repeats the address is no name.
    rOut.address = {SameName(name, internet) ? std::string() : Utf8(name), Utf8(internet)};
    rOut.throughGateway = true;
    return VIMSTS_SUCCESS;
  }
  const auto user = session.office.FindUser(Utf8(address));
  // A user without an address cannot be written into the message's recipient lists, so counts as
  // unknown.
  if (!user || user->address.empty()) return VIMSTS_UNKNOWN_RECIPIENT;
  rOut.address = {name.empty() ? user->name : Utf8(name), user->address};
  return VIMSTS_SUCCESS;
}

// A recipient that names an address book is the entry of that book whose
// address, or else whose name, is the record's display name.
VIMSTATUS ResolveInBook(const Session& session, const std::string& bookName, const std::string& text,
                        OutgoingRecipient& rOut) {
  const auto book = session.office.FindBook(Utf8(bookName));
  if (!book) return VIMSTS_NO_SUCH_BOOK;
  const std::string wanted = Utf8(text);
  // The whole book is searched by address before it is searched by name, so an address match far
  // down wins over a name match higher up.
  for (const bool byAddress : {true, false}) {
    for (const BookEntry& entry : book->entries) {
      if (!SameName(byAddress ? entry.address : entry.name, wanted)) continue;
      // The entry is UTF-8 and Resolve takes 1252, hence the way back. The first entry that
      // matches decides: if it cannot be resolved, its status is returned and the search does not
      // go on.
      return Resolve(session, cp1252::FromUtf8(entry.address), cp1252::FromUtf8(entry.name), rOut);
    }
  }
  return VIMSTS_UNKNOWN_RECIPIENT;
}

// SetHeader stores any priority word without checking its range; a value that is neither high nor
// low is sent as normal.
mailbox::MailImportance ImportanceOf(WORD priority) {
  if (priority == VIM_PRIORITY_HIGH) return mailbox::MailImportance::High;
  if (priority == VIM_PRIORITY_LOW) return mailbox::MailImportance::Low;
  return mailbox::MailImportance::Normal;
}

}  // namespace

VIMSTATUS SetHeader(OutgoingMessage& message, DWORD dwAttribute, DWORD dwSize, const void* pValue) {
  if (dwSize > 0 && !pValue) return VIMSTS_BAD_PARAM;
  switch (dwAttribute) {
    case VIMA_SUBJECT:
      message.subject = Utf8(CallerText(pValue, dwSize));
      return VIMSTS_SUCCESS;
    case VIMA_CONVERSATION:
      message.conversation = Utf8(CallerText(pValue, dwSize));
      return VIMSTS_SUCCESS;
    default:
      break;
  }
  // The remaining attributes are all WORD fields, so picking the field lets one size check and one
  // copy serve all five.
  WORD* target = dwAttribute == VIMA_READ_REPORT       ? &message.readReport
                 : dwAttribute == VIMA_DELIVERY_REPORT ? &message.deliveryReport
                 : dwAttribute == VIMA_PRIORITY        ? &message.priority
                 : dwAttribute == VIMA_SAVE_COPY       ? &message.saveCopy
                 : dwAttribute == VIMA_ALLOW_GATEWAY   ? &message.allowGateway
                                                       : nullptr;
  if (!target) return VIMSTS_NOT_SUPPORTED;
  // The size must match exactly, or the copy below would read past the caller's value.
  if (dwSize != sizeof(WORD)) return VIMSTS_BAD_PARAM;
  std::memcpy(target, pValue, sizeof(WORD));
  return VIMSTS_SUCCESS;
}

VIMSTATUS SetRecipient(OutgoingMessage& message, WORD wClass, const VIMRECIPIENT& recipient) {
  if (wClass != VIM_RECIPIENT_TO && wClass != VIM_RECIPIENT_CC && wClass != VIM_RECIPIENT_BCC)
    return VIMSTS_BAD_PARAM;
  OutgoingRecipient out;
  out.wClass = wClass;
  const std::string book = FieldText(recipient.szBookName);
  const std::string name = FieldText(recipient.szDisplayName);
  const std::string address = FieldText(recipient.address.szAddress);
  // A book name takes precedence: the display name is then looked up in that book and the address
  // field is ignored.
  const VIMSTATUS status = !book.empty()    ? ResolveInBook(*message.session, book, name, out)
                           : address.empty() ? VIMSTS_UNKNOWN_RECIPIENT
                                             : Resolve(*message.session, address, name, out);
  // A recipient that failed to resolve is not added, so a failed call leaves the message as it
  // was.
  if (status == VIMSTS_SUCCESS) message.recipients.push_back(std::move(out));
  return status;
}

VIMSTATUS SetItem(OutgoingMessage& message, WORD wClass, const char* pszType, const char* pszFileName,
                  const VIMBUFFERDESC* pBuffer) {
  if (wClass == VIM_ITEM_TEXT) {
    const std::string_view type = pszType ? pszType : "";
    if (type != VIM_TYPE_UNWRAPPED_TEXT && type != VIM_TYPE_TEXT) return VIMSTS_NOT_SUPPORTED;
    if (!pBuffer || (pBuffer->dwSize > 0 && !pBuffer->pData)) return VIMSTS_BAD_PARAM;
    const std::string text(static_cast<const char*>(pBuffer->pData), pBuffer->dwSize);
    // Text is appended, so several text items run together into one body in the order they were
    // set.
    message.body += mailbox::ToLineFeeds(Utf8(text));
    return VIMSTS_SUCCESS;
  }
  if (wClass == VIM_ITEM_FILE) {
    if (!pszFileName || !*pszFileName) return VIMSTS_BAD_PARAM;
    std::error_code ec;
    // Missing files and folders are turned away before opening; with the error code passed in, a
    // failure gives false instead of an exception.
    if (!std::filesystem::is_regular_file(pszFileName, ec)) return VIMSTS_FILE_UNREADABLE;
    std::ifstream in(pszFileName, std::ios::binary);
    mailbox::MailAttachment attachment;
    attachment.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The buffer iterators leave the stream's state alone, so this catches a file that could not
    // be opened.
    if (!in.good() && !in.eof()) return VIMSTS_FILE_UNREADABLE;
    // Keeps the last part of the path as the name, from which the content type is then derived.
    attachment.fileName = Utf8(mailbox::FileNamePart(pszFileName));
    attachment.contentType = mailbox::ContentTypeOfFileName(attachment.fileName);
    message.attachments.push_back(std::move(attachment));
    return VIMSTS_SUCCESS;
  }
  return VIMSTS_NOT_SUPPORTED;
}

VIMSTATUS Send(const OutgoingMessage& message) {
  if (message.recipients.empty()) return VIMSTS_NO_RECIPIENTS;
  mailbox::MailMessage mail;
  mail.from = {message.session->user.name, message.session->user.address};
  mail.subject = message.subject;
  mail.body = message.body;
  mail.attachments = message.attachments;
  mail.importance = ImportanceOf(message.priority);
  mail.receiptRequested = message.readReport != 0;
  mail.conversationId = message.conversation;
  for (const OutgoingRecipient& r : message.recipients) {
    // Tested here and not in SetRecipient because the attribute may be set after the recipients.
    // One such recipient stops the whole message, and nothing has been delivered yet.
    if (r.throughGateway && !message.allowGateway) return VIMSTS_GATEWAY_REFUSED;
    // The last branch can only be BCC, because SetRecipient lets no other class in.
    auto& list = r.wClass == VIM_RECIPIENT_TO ? mail.to : r.wClass == VIM_RECIPIENT_CC ? mail.cc : mail.bcc;
    list.push_back(r.address);
  }
  const std::string bytes = mailbox::ComposeMime(mail, std::time(nullptr));
  return message.session->store.Deliver(mailbox::MailFolder::Outbox, bytes) ? VIMSTS_SUCCESS : VIMSTS_STORE_FAILED;
}

}  // namespace vim32
