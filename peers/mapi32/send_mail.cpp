/*
 * Turns the caller's MapiMessage, whose text is in code page 1252, into a UTF-8 MailMessage and
 * hands it to the session's store. DeliverToOutbox fills in the plain fields, then lets the Take
 * functions add recipients and attachments; the first status other than SUCCESS_SUCCESS ends the
 * call before the store is asked to send. Outgoing then renders the finished message as MIME, once
 * for filing and once for the wire if there are Bcc recipients.
 */
#include "send_mail.h"

#include <ctime>
#include <fstream>
#include <optional>

#include "mailbox/mime.h"
#include "mailbox/text.h"
#include "os/host_ext.h"
#include "resolve.h"
#include "stores.h"

namespace mapi32 {
namespace {

std::string Utf8(LPCSTR ansi) { return ansi ? cp1252::ToUtf8(ansi) : std::string(); }

// The recipient as it will stand in the message, or the status that refuses it.
ULONG TakeRecipient(const Session& session, const MapiRecipDesc& r, mailbox::MailAddress& out) {
  // Null fields become empty text here, since a string_view must not be built from a null pointer.
  const std::string_view address = StripAddressType(r.lpszAddress ? r.lpszAddress : "");
  const std::string_view name = r.lpszName ? r.lpszName : "";
  if (IsMailAddress(address)) {
    out.address = std::string(address);
    out.name = cp1252::CompareNoCase(name, address) == 0 ? std::string() : Utf8(r.lpszName);
    return SUCCESS_SUCCESS;
  }
  // An ambiguous address text ends the search at once; the name gets its turn when the address
  // text is empty or finds no contact.
  for (std::string_view text : {address, name}) {
    if (text.empty()) continue;
    const Resolution found = ResolveName(session.profile.contacts, text);
    if (found.result == eResolved::Ambiguous) return MAPI_E_AMBIGUOUS_RECIPIENT;
    if (found.result == eResolved::Found) {
      out = found.contact;
      return SUCCESS_SUCCESS;
    }
  }
  return MAPI_E_UNKNOWN_RECIPIENT;
}

ULONG TakeRecipients(const Session& session, const MapiMessage& message, mailbox::MailMessage& mail) {
  // The count is tested before the pointer, so a null array with count 0 is a message without
  // recipients, not a broken call.
  if (message.nRecipCount == 0) return MAPI_E_INVALID_RECIPS;
  if (!message.lpRecips) return MAPI_E_FAILURE;
  for (ULONG i = 0; i < message.nRecipCount; ++i) {
    const MapiRecipDesc& r = message.lpRecips[i];
    // Any other class, MAPI_ORIG included, finds no list and refuses the whole message.
    std::vector<mailbox::MailAddress>* list = r.ulRecipClass == MAPI_TO   ? &mail.to
                                              : r.ulRecipClass == MAPI_CC ? &mail.cc
                                              : r.ulRecipClass == MAPI_BCC ? &mail.bcc
                                                                           : nullptr;
    if (!list) return MAPI_E_BAD_RECIPTYPE;
    mailbox::MailAddress taken;
    if (const ULONG status = TakeRecipient(session, r, taken)) return status;
    list->push_back(std::move(taken));
  }
  return SUCCESS_SUCCESS;
}

ULONG TakeAttachments(const MapiMessage& message, mailbox::MailMessage& mail) {
  if (message.nFileCount == 0) return SUCCESS_SUCCESS;
  if (!message.lpFiles) return MAPI_E_FAILURE;
  for (ULONG i = 0; i < message.nFileCount; ++i) {
    const MapiFileDesc& f = message.lpFiles[i];
    if (!f.lpszPathName || !*f.lpszPathName) return MAPI_E_ATTACHMENT_NOT_FOUND;
    std::error_code ec;
    // The error_code overload answers false instead of throwing, so a missing path and a directory
    // both end as "not found".
    if (!std::filesystem::is_regular_file(f.lpszPathName, ec)) return MAPI_E_ATTACHMENT_NOT_FOUND;
    std::ifstream in(f.lpszPathName, std::ios::binary);
    if (!in) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    mailbox::MailAttachment a;
    a.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    // The caller's file name wins over the path, and the content type follows it: "/tmp/x1.tmp"
    // named "plan.pdf" goes out as plan.pdf with that name's type.
    a.fileName = f.lpszFileName && *f.lpszFileName
                     ? Utf8(f.lpszFileName)
                     : cp1252::ToUtf8(std::filesystem::path(f.lpszPathName).filename().string());
    a.contentType = mailbox::ContentTypeOfFileName(a.fileName);
    mail.attachments.push_back(std::move(a));
  }
  return SUCCESS_SUCCESS;
}

// The filed copy keeps the Bcc header; what goes over the wire does not
// carry it, and the envelope names every recipient.
mailbox::OutgoingMail Outgoing(mailbox::MailMessage& mail) {
  mailbox::OutgoingMail out;
  // Read once, so that both renderings are composed with the same time.
  const std::time_t now = std::time(nullptr);
  out.filed = mailbox::ComposeMime(mail, now);
  out.sender = mail.from.address;
  // The envelope must be gathered before mail.bcc is cleared below, or the blind recipients would
  // get nothing.
  for (const auto* list : {&mail.to, &mail.cc, &mail.bcc})
    for (const mailbox::MailAddress& a : *list) out.recipients.push_back(a.address);
  if (mail.bcc.empty()) {
    out.wire = out.filed;
  } else {
    // The same Message-ID in both, so the sent copy is the message sent.
    if (const auto parsed = mailbox::ParseMime(out.filed)) mail.messageId = parsed->messageId;
    mail.bcc.clear();
    out.wire = mailbox::ComposeMime(mail, now);
  }
  return out;
}

}  // namespace

ULONG DeliverToOutbox(const Session& session, const MapiMessage& message) {
  mailbox::MailMessage mail;
  mail.from = session.profile.sender;
  mail.subject = Utf8(message.lpszSubject);
  mail.body = mailbox::ToLineFeeds(Utf8(message.lpszNoteText));
  mail.receiptRequested = (message.flFlags & MAPI_RECEIPT_REQUESTED) != 0;
  mail.conversationId = Utf8(message.lpszConversationID);
  // Recipients come first: a message wrong in both respects reports the recipient's status, and no
  // attachment is read.
  if (const ULONG status = TakeRecipients(session, message, mail)) return status;
  if (const ULONG status = TakeAttachments(message, mail)) return status;
  // Outgoing may empty mail.bcc and set mail.messageId, so mail no longer holds the full message
  // after this call.
  return StatusOf(*session.store, session.store->Send(Outgoing(mail)));
}

}  // namespace mapi32
