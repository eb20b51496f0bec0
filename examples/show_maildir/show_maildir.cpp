// show_maildir MAILDIR [inbox|outbox|trash|sent] [--body]: every message of one
// folder of a desktop Maildir, in the order of arrival, with its read state,
// sender, recipients, subject (and its length when long), attachments and,
// when asked, its text; decoded for the terminal (UTF-8).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mailbox/maildir.h"
#include "mailbox/mime.h"

namespace {

std::string Format(const mailbox::MailAddress& a) {
  return a.name.empty() ? a.address : a.name + " <" + a.address + ">";
}

std::string Join(const std::vector<mailbox::MailAddress>& list) {
  std::string text;
  for (const mailbox::MailAddress& a : list) text += (text.empty() ? "" : ", ") + Format(a);
  return text;
}

// An empty value prints nothing, so main can pass Cc, attachments or text without checking whether
// the message has them.
void Line(const char* label, const std::string& value) {
  if (!value.empty()) std::printf("           %s: %s\n", label, value.c_str());
}

// Characters, not bytes, of a UTF-8 text.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "día" is 4 bytes, but its AD
  // byte is not counted, which gives 3.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const char* which = argc > 2 ? argv[2] : "inbox";
  const bool withBody = argc > 3 && std::strcmp(argv[3], "--body") == 0;
  // A name that matches none of the three falls back to the inbox.
  const mailbox::MailFolder folder = std::strcmp(which, "outbox") == 0  ? mailbox::MailFolder::Outbox
                                     : std::strcmp(which, "trash") == 0 ? mailbox::MailFolder::Trash
                                     : std::strcmp(which, "sent") == 0  ? mailbox::MailFolder::Sent
                                                                        : mailbox::MailFolder::Inbox;
  if (argc < 2) {
    std::fprintf(stderr, "uso: show_maildir MAILDIR [inbox|outbox|trash|sent] [--body]\n");
    return 2;
  }
  const mailbox::CMaildir store(argv[1]);
  const auto entries = store.List(folder);
  if (entries.empty()) std::printf("  (vacía)\n");
  for (const mailbox::MaildirEntry& entry : entries) {
    const auto bytes = store.Read(entry);
    // An unreadable file and one that does not parse both end up as an empty message, so either is
    // listed by its id and the loop goes on.
    const auto message = bytes ? mailbox::ParseMime(*bytes) : std::nullopt;
    if (!message) {
      std::printf("  (ilegible) %s\n", entry.id.c_str());
      continue;
    }
    // "leído" is padded to the 8 columns of "sin leer" so that subjects line up.
    std::printf("  %s %s\n", entry.HasFlag('S') ? "leído   " : "sin leer", message->subject.c_str());
    if (Characters(message->subject) > 80)
      std::printf("           (asunto de %zu caracteres)\n", Characters(message->subject));
    Line("De", Format(message->from));
    Line("Para", Join(message->to));
    Line("Cc", Join(message->cc));
    std::string files;
    for (const mailbox::MailAttachment& a : message->attachments) files += (files.empty() ? "" : ", ") + a.fileName;
    Line("Adjuntos", files);
    if (!withBody) continue;
    std::string body = message->body;
    // Indents continuation lines to the column Line uses. The step of 12 passes the newline and
    // the 11 spaces just inserted; without it the same newline would be found forever. In "a\nb"
    // the newline is at 1, b moves to 13 and the search resumes there. A final newline gets no
    // indent.
    for (std::size_t at = 0; (at = body.find('\n', at)) != std::string::npos && at + 1 < body.size(); at += 12)
      body.insert(at + 1, "           ");
    // For an empty body or a lone newline the search gives npos, and npos + 1 wraps to 0, so Line
    // gets an empty text and prints nothing.
    Line("Texto", body.substr(0, body.find_last_not_of('\n') + 1));
  }
  return 0;
}
