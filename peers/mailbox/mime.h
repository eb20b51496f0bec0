// Conversion between MIME bytes (RFC 5322 with MIME parts) and MailMessage.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "mailbox/mail_message.h"

namespace mailbox {

// Reads a message from outside bytes. Damaged input gives whatever can be
// recovered from it; nullopt only when the bytes hold no message at all.
// The body is the first plain-text part that is not an attachment (an HTML
// part stripped to its text when there is none); every other leaf part and
// every enclosed message becomes an attachment.
std::optional<MailMessage> ParseMime(std::string_view bytes);

// Writes a complete message: From, To, Cc, Bcc, Subject, Date (the given
// moment), Message-ID (made up when the message has none), MIME headers, the
// body as text/plain and each attachment as a base64 part of
// multipart/mixed. Line ends are line feeds, as a Maildir keeps them.
std::string ComposeMime(const MailMessage& message, std::time_t date);

}  // namespace mailbox
