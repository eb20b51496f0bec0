// Outside bytes to MailMessage. GMime does the parsing; this file decides
// what of the MIME tree becomes the body, the attachments and the envelope.
#include <algorithm>
#include <cstring>

#include "mailbox/gmime_support.h"
#include "mailbox/mime.h"
#include "mailbox/text.h"
#include "os/host_ext.h"

namespace mailbox {
namespace {

std::string Text(const char* s) { return s ? s : ""; }

bool SameNoCase(const char* a, const char* b) { return a && b && g_ascii_strcasecmp(a, b) == 0; }

// Groups are flattened, however deeply nested: a group of two mailboxes adds two entries, and the
// group's own name is lost. A null list adds nothing.
void AppendAddresses(InternetAddressList* list, std::vector<MailAddress>& out) {
  if (!list) return;
  const int count = internet_address_list_length(list);
  for (int i = 0; i < count; ++i) {
    InternetAddress* ia = internet_address_list_get_address(list, i);
    if (INTERNET_ADDRESS_IS_GROUP(ia)) {
      AppendAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(ia)), out);
    } else if (INTERNET_ADDRESS_IS_MAILBOX(ia)) {
      out.push_back({Text(internet_address_get_name(ia)),
                     Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(ia)))});
    }
  }
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // Both positions are inclusive, hence the one added: in " ab " the first is 1 and the last 2,
  // giving length 2.
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string Unquoted(std::string text) {
  // The length check keeps a lone quote mark from counting as both the opening and the closing
  // one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// Text whose charset was unknown or wrong comes out as the sender's raw
// bytes; those are taken as Windows-1252 (which holds Latin-1), the charset
// such mail most often is.
std::string ValidUtf8(std::string text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) ? text : cp1252::ToUtf8(text);
}

// A sender GMime cannot read as an address ("Centro de Salud", "MAILER
// DAEMON <>"): the name and address the header holds, as mail clients show
// them.
MailAddress SenderFromHeader(const char* header) {
  if (!header) return {};
  // The header is decoded before it is split, so that encoded words are readable text when the
  // brackets are looked for.
  const std::string text = ValidUtf8(TakeGString(g_mime_utils_header_decode_text(nullptr, header)));
  const auto open = text.find('<');
  if (open == std::string::npos) {
    // Without brackets, an '@' makes the whole text the address; otherwise the whole text is the
    // name.
    if (text.find('@') != std::string::npos) return {"", Trimmed(text)};
    return {Unquoted(Trimmed(text)), ""};
  }
  const auto close = text.find('>', open);
  // "MAILER DAEMON <>" gives that name and an empty address. When the closing bracket is missing,
  // everything after the opening one is the address.
  return {Unquoted(Trimmed(text.substr(0, open))), Trimmed(text.substr(open + 1, close == std::string::npos
                                                                                    ? std::string::npos
                                                                                    : close - open - 1))};
}

MailAddress Sender(GMimeMessage* gm) {
  std::vector<MailAddress> from;
  AppendAddresses(g_mime_message_get_from(gm), from);
  // The first sender with a name or an address wins, and any further ones are ignored. The raw
  // header is read only when GMime's list offers nothing usable.
  for (const MailAddress& a : from)
    if (!a.name.empty() || !a.address.empty()) return a;
  return SenderFromHeader(g_mime_object_get_header(GMIME_OBJECT(gm), "From"));
}

// Zero stands for a missing or unreadable date, and ParseMime relies on that to choose its
// fallback.
std::time_t DecodeDate(const char* text) {
  if (!text) return 0;
  GDateTime* date = g_mime_utils_header_decode_date(text);
  if (!date) return 0;
  const std::time_t seconds = static_cast<std::time_t>(g_date_time_to_unix(date));
  g_date_time_unref(date);
  return seconds;
}

// The stamp of the newest hop: what follows the last ';' of the first
// Received header.
std::time_t ReceivedDate(GMimeObject* message) {
  const char* received = g_mime_object_get_header(message, "Received");
  if (!received) return 0;
  const char* stamp = std::strrchr(received, ';');
  // Only the last semicolon counts, as earlier text in the header may hold others. Without one the
  // result is 0, and the Date header is used instead.
  return stamp ? DecodeDate(stamp + 1) : 0;
}

// The headers are asked in a fixed order, and the first of Importance and X-Priority that is
// present decides alone. Values are matched by their beginning, so "1 (Highest)" counts as high
// through its first digit.
MailImportance Importance(GMimeObject* message) {
  if (const char* importance = g_mime_object_get_header(message, "Importance")) {
    while (g_ascii_isspace(*importance)) ++importance;
    if (g_ascii_strncasecmp(importance, "high", 4) == 0) return MailImportance::High;
    if (g_ascii_strncasecmp(importance, "low", 3) == 0) return MailImportance::Low;
    // An unknown value still ends the search: X-Priority is not asked when Importance is there.
    return MailImportance::Normal;
  }
  if (const char* priority = g_mime_object_get_header(message, "X-Priority")) {
    while (g_ascii_isspace(*priority)) ++priority;
    if (*priority == '1' || *priority == '2') return MailImportance::High;
    if (*priority == '4' || *priority == '5') return MailImportance::Low;
    return MailImportance::Normal;
  }
  if (const char* priority = g_mime_object_get_header(message, "Priority")) {
    if (g_ascii_strncasecmp(priority, "urgent", 6) == 0) return MailImportance::High;
    if (g_ascii_strncasecmp(priority, "non-urgent", 10) == 0) return MailImportance::Low;
  }
  return MailImportance::Normal;
}

// The first id of a References list is the oldest message of the thread: "<a> <b>" gives "a". The
// id is copied before the list that owns it is freed.
std::string FirstReference(GMimeObject* message, const char* header) {
  const char* value = g_mime_object_get_header(message, header);
  if (!value) return {};
  GMimeReferences* refs = g_mime_references_parse(nullptr, value);
  if (!refs) return {};
  std::string first = g_mime_references_length(refs) > 0 ? Text(g_mime_references_get_message_id(refs, 0)) : "";
  g_mime_references_free(refs);
  return first;
}

std::string Bytes(GByteArray* array) {
  // The length is passed along because decoded content may hold null bytes, where a plain C string
  // would end.
  return array ? std::string(reinterpret_cast<const char*>(array->data), array->len) : std::string();
}

std::string DecodedContent(GMimePart* part) {
  GMimeDataWrapper* wrapper = g_mime_part_get_content(part);
  if (!wrapper) return {};
  GRef<GMimeStream> stream(g_mime_stream_mem_new());
  // Writing the wrapper out undoes the transfer encoding, so base64 content arrives as the
  // original bytes. The stream owns the array, so the bytes are copied out before the stream is
  // released.
  g_mime_data_wrapper_write_to_stream(wrapper, stream.get());
  return Bytes(g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get())));
}

// The text of a text part, in UTF-8 (rValid: known to be valid UTF-8).
// Text that is UTF-8 (or ASCII) already is taken as decoded: GMime's
// conversion would copy it through iconv unchanged, at a cost every message
// of every sync paid. What GMime hands back is a C string, so the text ends
// at a zero byte either way.
std::string PartText(GMimePart* part, bool& rValid) {
  rValid = false;
  GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(part));
  const char* charset = type ? g_mime_content_type_get_parameter(type, "charset") : nullptr;
  const bool bUtf8 = SameNoCase(charset, "utf-8");
  if (bUtf8 || SameNoCase(charset, "us-ascii")) {
    std::string text = DecodedContent(part);
    text.resize(std::strlen(text.c_str()));
    const bool bSame = bUtf8 ? g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)
                             : std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (bSame) {
      rValid = true;
      return text;
    }
  }
  return TakeGString(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
}

std::string MimeType(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  return type ? TakeGString(g_mime_content_type_get_mime_type(type)) : "application/octet-stream";
}

bool IsText(GMimeObject* object, const char* subtype) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  return type && g_mime_content_type_is_type(type, "text", subtype);
}

// "Content-Type: text" without a subtype is plain text to mail clients;
// GMime reads it as an unknown type and drops its parameters. The part gets
// the type it means, with the charset it names.
void MendBareTextType(GMimeObject* object) {
  const char* header = g_mime_object_get_header(object, "Content-Type");
  if (!header) return;
  std::string_view text(header);
  const auto start = text.find_first_not_of(" \t");
  // The comparison stops at the header's end, so a value shorter than four letters simply does not
  // match.
  if (start == std::string_view::npos || g_ascii_strncasecmp(header + start, "text", 4) != 0) return;
  const std::string_view rest = text.substr(start + 4);
  const auto next = rest.find_first_not_of(" \t");
  // Only blanks or a semicolon may follow the word: "text/html" stops here at its slash, and
  // "textual" at its 'u'. Both are left alone.
  if (next != std::string_view::npos && rest[next] != ';') return;
  // "text; charset=utf-8" becomes "text/plain; charset=utf-8"; a bare "text" becomes just
  // "text/plain".
  const std::string mended = "text/plain" + std::string(rest.substr(next == std::string_view::npos ? rest.size() : next));
  const GRef<GMimeContentType> type(g_mime_content_type_parse(nullptr, mended.c_str()));
  g_mime_object_set_content_type(object, type.get());
}

// Walks the MIME tree in order, taking the body and the attachments.
class CPartWalker {
 public:
  // The walker writes straight into the caller's message, which must outlive it.
  explicit CPartWalker(MailMessage& message) : m_message(message) {}

  void Walk(GMimeObject* object, int depth) {
    // The root has depth 0, so parts down to depth 32 are read and deeper ones leave no trace in
    // the message. A null part, as of a message without content, is skipped here too.
    if (!object || depth > kMaxDepth) return;
    if (GMIME_IS_MULTIPART(object)) {
      WalkMultipart(GMIME_MULTIPART(object), depth);
    } else if (GMIME_IS_MESSAGE_PART(object)) {
      TakeEnclosedMessage(GMIME_MESSAGE_PART(object));
    } else if (GMIME_IS_PART(object)) {
      TakePart(GMIME_PART(object));
    }
  }

  // Must run after the whole walk: a plain part may still come after the HTML one, and it takes
  // precedence.
  void Finish() {
    if (!m_hasPlainBody && !m_html.empty()) m_message.body = HtmlToText(m_html);
  }

 private:
  // Deeper trees are not mail that anyone wrote; they are not followed.
  static constexpr int kMaxDepth = 32;

  void WalkMultipart(GMimeMultipart* multipart, int depth) {
    const int count = g_mime_multipart_get_count(multipart);
    // A boundary that is missing or never met leaves the whole content
    // before it: read as one text part.
    if (count == 0) {
      // With a body already taken, such a multipart adds nothing, not even an attachment.
      if (!m_hasPlainBody)
        if (const char* text = g_mime_multipart_get_prologue(multipart)) TakeBody(text);
      return;
    }
    GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(multipart));
    if (type && SameNoCase(g_mime_content_type_get_media_subtype(type), "alternative")) {
      // One rendering of the same text: the plain one when there is one.
      GMimeObject* chosen = g_mime_multipart_get_part(multipart, 0);
      for (int i = 0; i < count; ++i) {
        GMimeObject* part = g_mime_multipart_get_part(multipart, i);
        // Only direct children are compared. Without a plain one the first child is walked,
        // whatever it is, and the remaining renderings are dropped rather than kept as
        // attachments.
        if (IsText(part, "plain")) {
          chosen = part;
          break;
        }
      }
      Walk(chosen, depth + 1);
      return;
    }
    for (int i = 0; i < count; ++i) Walk(g_mime_multipart_get_part(multipart, i), depth + 1);
  }

  // Changing line ends keeps valid UTF-8 valid.
  void TakeBody(const std::string& text, bool bValid = false) {
    m_message.body = bValid ? ToLineFeeds(text) : ValidUtf8(ToLineFeeds(text));
    m_hasPlainBody = true;
  }

  // The enclosed message is written out whole and not walked, so its text and files never mix with
  // those of the outer message. Without a subject it is named "mensaje.eml".
  void TakeEnclosedMessage(GMimeMessagePart* part) {
    GMimeMessage* enclosed = g_mime_message_part_get_message(part);
    if (!enclosed) return;
    MailAttachment attachment;
    const std::string subject = Text(g_mime_message_get_subject(enclosed));
    attachment.fileName = (subject.empty() ? "mensaje" : subject) + ".eml";
    attachment.contentType = "message/rfc822";
    attachment.content = TakeGString(g_mime_object_to_string(GMIME_OBJECT(enclosed), nullptr));
    m_message.attachments.push_back(std::move(attachment));
  }

  void TakePart(GMimePart* part) {
    GMimeObject* object = GMIME_OBJECT(part);
    const bool attached = g_mime_part_is_attachment(part);
    MendBareTextType(object);
    if (!attached && GMIME_IS_TEXT_PART(part)) {
      if (!m_hasPlainBody && IsText(object, "plain")) {
        bool bValid = false;
        const std::string text = PartText(part, bValid);
        TakeBody(text, bValid);
        return;
      }
      if (m_html.empty() && !m_hasPlainBody && IsText(object, "html")) {
        bool bValid = false;
        const std::string text = PartText(part, bValid);
        m_html = bValid ? ToLineFeeds(text) : ValidUtf8(ToLineFeeds(text));
        if (!m_html.empty()) return;
      }
    }
    MailAttachment attachment;
    attachment.fileName = Text(g_mime_part_get_filename(part));
    attachment.contentType = MimeType(object);
    attachment.content = DecodedContent(part);
    m_message.attachments.push_back(std::move(attachment));
  }

  MailMessage& m_message;
  // Tells an empty plain body from none at all, which the message's body text alone could not.
  bool m_hasPlainBody = false;
  std::string m_html;
};

}  // namespace

// Reads the envelope first, then lets the walker fill in the body and the attachments. Missing
// headers leave empty texts or zero dates; they do not make the parse fail.
std::optional<MailMessage> ParseMime(std::string_view bytes) {
  EnsureGMime();
  GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  // Null here is the one case that gives nullopt; everything after it works with what was
  // recovered.
  GRef<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!parsed) return std::nullopt;
  GMimeMessage* gm = parsed.get();
  GMimeObject* object = GMIME_OBJECT(gm);

  MailMessage message;
  message.subject = Text(g_mime_message_get_subject(gm));
  message.from = Sender(gm);
  AppendAddresses(g_mime_message_get_addresses(gm, GMIME_ADDRESS_TYPE_TO), message.to);
  AppendAddresses(g_mime_message_get_addresses(gm, GMIME_ADDRESS_TYPE_CC), message.cc);
  AppendAddresses(g_mime_message_get_addresses(gm, GMIME_ADDRESS_TYPE_BCC), message.bcc);

  if (GDateTime* date = g_mime_message_get_date(gm)) message.dateSent = g_date_time_to_unix(date);
  message.dateReceived = ReceivedDate(object);
  // Needs the sent date already set. When both are missing, both stay 0.
  if (message.dateReceived == 0) message.dateReceived = message.dateSent;

  message.importance = Importance(object);
  // The presence of either header is enough; the address it names is not read.
  message.receiptRequested = g_mime_object_get_header(object, "Disposition-Notification-To") ||
                             g_mime_object_get_header(object, "Return-Receipt-To");
  message.messageId = Text(g_mime_message_get_message_id(gm));
  message.conversationId = FirstReference(object, "References");
  // The thread is looked for in References, then In-Reply-To, and last in the message's own id, so
  // a message that answers nothing starts its own thread. It stays empty only when there is no id
  // either.
  if (message.conversationId.empty()) message.conversationId = FirstReference(object, "In-Reply-To");
  if (message.conversationId.empty()) message.conversationId = message.messageId;

  CPartWalker walker(message);
  walker.Walk(g_mime_message_get_mime_part(gm), 0);
  walker.Finish();
  return message;
}

}  // namespace mailbox
