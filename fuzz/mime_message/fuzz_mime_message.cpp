// Outside bytes from a Maildir file through the MIME reader, and what it
// gives through the conversions that hand it to the conduit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mailbox/mime.h"
#include "mailbox/text.h"
#include "os/host_ext.h"

namespace {

void Hand(const std::string& utf8) { (void)cp1252::FromUtf8(utf8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto message = mailbox::ParseMime(bytes);
  if (!message) return 0;
  Hand(message->subject);
  Hand(mailbox::ToCrLf(message->body));
  Hand(message->from.name);
  Hand(message->from.address);
  for (const auto* list : {&message->to, &message->cc, &message->bcc}) {
    for (const mailbox::MailAddress& a : *list) Hand(a.name + a.address);
  }
  for (const mailbox::MailAttachment& a : message->attachments) Hand(a.fileName);
  Hand(message->conversationId);
  return 0;
}
