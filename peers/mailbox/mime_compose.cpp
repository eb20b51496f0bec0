// MailMessage to RFC 5322 bytes, composed by GMime.
#include "mailbox/gmime_support.h"
#include "mailbox/mime.h"

namespace mailbox {
namespace {

// Header texts never carry line breaks or other control characters: they
// would end the header and start another one.
std::string OneLine(const std::string& text) {
  // Each control byte becomes one space, so a text with CR LF before "Bcc:" stays a single header
  // with two spaces there. The cast keeps UTF-8 bytes of 0x80 and above from looking negative and
  // being replaced.
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}

// A message id is printable ASCII without blanks or angle brackets.
std::string IdText(const std::string& text) {
  // Unfit characters are dropped, not replaced, so the result may be empty; ComposeMime then makes
  // up an id or leaves out the thread.
  std::string out;
  for (char c : text) {
    if (c > 0x20 && c < 0x7F && c != '<' && c != '>') out += c;
  }
  return out;
}

void AddMailbox(GMimeMessage* message, GMimeAddressType type, const MailAddress& a) {
  g_mime_message_add_mailbox(message, type, OneLine(a.name).c_str(), OneLine(a.address).c_str());
}

void AddMailboxes(GMimeMessage* message, GMimeAddressType type, const std::vector<MailAddress>& addresses) {
  for (const MailAddress& a : addresses) AddMailbox(message, type, a);
}

// The domain follows the last '@'. An address without one, or with nothing after it, gives
// "localhost", so a made-up message id still has a right-hand side.
std::string DomainOf(const std::string& address) {
  const std::size_t at = address.rfind('@');
  return at == std::string::npos || at + 1 == address.size() ? "localhost" : address.substr(at + 1);
}

GMimeObject* NewTextPart(const std::string& body) {
  GMimeTextPart* text = g_mime_text_part_new_with_subtype("plain");
  g_mime_text_part_set_text(text, body.c_str());
  GMimePart* part = GMIME_PART(text);
  // The encoding is chosen from the content just set, so this must follow the text: plain ASCII
  // can stay readable, while other text is encoded to fit 7-bit transport.
  g_mime_part_set_content_encoding(part, g_mime_part_get_best_content_encoding(part, GMIME_ENCODING_CONSTRAINT_7BIT));
  return GMIME_OBJECT(text);
}

// Returns a new reference that the caller must own. The type, stream and wrapper are released
// here, as the part keeps what it needs.
GMimeObject* NewAttachmentPart(const MailAttachment& attachment) {
  GRef<GMimeContentType> type(
      g_mime_content_type_parse(nullptr, attachment.contentType.empty() ? "application/octet-stream"
                                                                        : attachment.contentType.c_str()));
  GMimePart* part = g_mime_part_new_with_type(g_mime_content_type_get_media_type(type.get()),
                                              g_mime_content_type_get_media_subtype(type.get()));
  GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(attachment.content.data(), attachment.content.size()));
  // The wrapper's encoding says the bytes are not encoded yet; the base64 set on the part below
  // says how they are written out.
  GRef<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
  if (!attachment.fileName.empty()) g_mime_part_set_filename(part, OneLine(attachment.fileName).c_str());
  return GMIME_OBJECT(part);
}

// Normal importance writes no header, which ParseMime reads back as Normal. Otherwise both headers
// are set, for readers that know only one of them.
void SetImportance(GMimeObject* message, MailImportance importance) {
  if (importance == MailImportance::Normal) return;
  const bool high = importance == MailImportance::High;
  g_mime_object_set_header(message, "Importance", high ? "high" : "low", nullptr);
  g_mime_object_set_header(message, "X-Priority", high ? "1 (Highest)" : "5 (Lowest)", nullptr);
}

}  // namespace

// Fills in the envelope, then the MIME tree, then writes it all out. The sender must be added
// before the receipt header, which is built from the message's From list.
std::string ComposeMime(const MailMessage& m, std::time_t date) {
  EnsureGMime();
  GRef<GMimeMessage> message(g_mime_message_new(TRUE));
  GMimeMessage* gm = message.get();
  GMimeObject* object = GMIME_OBJECT(gm);

  AddMailbox(gm, GMIME_ADDRESS_TYPE_FROM, m.from);
  AddMailboxes(gm, GMIME_ADDRESS_TYPE_TO, m.to);
  AddMailboxes(gm, GMIME_ADDRESS_TYPE_CC, m.cc);
  AddMailboxes(gm, GMIME_ADDRESS_TYPE_BCC, m.bcc);
  g_mime_message_set_subject(gm, OneLine(m.subject).c_str(), "utf-8");

  GDateTime* when = g_date_time_new_from_unix_local(date);
  g_mime_message_set_date(gm, when);
  g_date_time_unref(when);

  std::string id = IdText(m.messageId);
  if (id.empty()) id = TakeGString(g_mime_utils_generate_message_id(IdText(DomainOf(m.from.address)).c_str()));
  g_mime_message_set_message_id(gm, id.c_str());
  const std::string thread = IdText(m.conversationId);
  // A thread id equal to the message's own id means it starts the thread, so no reference is
  // written; ParseMime then falls back to the message id and gets the same thread.
  if (!thread.empty() && thread != id) g_mime_object_set_header(object, "References", ("<" + thread + ">").c_str(), nullptr);
  if (m.receiptRequested) {
    const std::string to = TakeGString(internet_address_list_to_string(g_mime_message_get_from(gm), nullptr, FALSE));
    g_mime_object_set_header(object, "Disposition-Notification-To", to.c_str(), nullptr);
  }
  SetImportance(object, m.importance);

  GRef<GMimeObject> body(NewTextPart(m.body));
  if (m.attachments.empty()) {
    g_mime_message_set_mime_part(gm, body.get());
  } else {
    GRef<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    // The body goes first, even when empty, so that ParseMime takes it as the body. Text files
    // after it are marked as attachments and cannot take its place.
    g_mime_multipart_add(mixed.get(), body.get());
    for (const MailAttachment& a : m.attachments) {
      GRef<GMimeObject> part(NewAttachmentPart(a));
      g_mime_multipart_add(mixed.get(), part.get());
    }
    g_mime_message_set_mime_part(gm, GMIME_OBJECT(mixed.get()));
  }
  return TakeGString(g_mime_object_to_string(object, nullptr));
}

}  // namespace mailbox
