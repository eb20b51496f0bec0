/*
 * Turns a stored mail message into a MapiMessage whose structures and texts are allocated from one
 * CMapiBuffer. BuildReadMessage fills the envelope and recipients first, then the note text and
 * attachments as far as the flags allow. Until the last steps, local objects own both the memory
 * and the attachment files, so an early return releases them. On success the files are kept, the
 * buffer goes to HandOut, and only then is the result pointer set.
 */
#include "read_mail.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "buffers.h"
#include "mailbox/text.h"
#include "os/host_ext.h"

namespace mapi32 {
namespace {

// The value -1 as a ULONG, by which Simple MAPI marks an attachment with no given place in the
// note text.
constexpr ULONG kNoPosition = 0xFFFFFFFFu;

std::string Ansi(const std::string& utf8) { return cp1252::FromUtf8(utf8); }

using mailbox::FileNamePart;
using mailbox::PortableFileName;

// The name (else the address), and the address typed "SMTP:" when it is an
// Internet address, as it stands when it is not, absent when there is none:
// an empty typed address would name nobody.
void FillRecipient(CMapiBuffer& buffer, MapiRecipDesc& desc, ULONG recipClass, const mailbox::MailAddress& a) {
  desc.ulRecipClass = recipClass;
  desc.lpszName = buffer.Text(Ansi(a.name.empty() ? a.address : a.name));
  if (a.address.empty()) return;
  desc.lpszAddress = buffer.Text((a.address.find('@') == std::string::npos ? "" : "SMTP:") + Ansi(a.address));
}

// The attachment files written so far; removed unless the read succeeds.
class CTemporaryFiles {
 public:
  ~CTemporaryFiles() {
    for (const std::string& path : m_paths) ::unlink(path.c_str());
  }
  // Writes the content to a new private file and returns its path; empty on failure.
  std::string Write(const mailbox::MailAttachment& attachment) {
    std::string path = TemporaryFolder() + "/mapi-XXXXXX-" + PortableFileName(attachment.fileName);
    // mkstemps must be told how many characters follow the six X's. For "/tmp/mapi-XXXXXX-a.txt"
    // that is 22 - 10 - 6 = 6, the length of "-a.txt"; the attachment's extension thus stays at
    // the end.
    const int suffix = static_cast<int>(path.size() - path.find("XXXXXX") - 6);
    // The X's are replaced inside path itself, so from here on it holds the real name. The file is
    // created new, with access for its owner only.
    const int fd = ::mkstemps(path.data(), suffix);
    if (fd < 0) return {};
    // Recorded before the first write, so that a file left incomplete is removed too.
    m_paths.push_back(path);
    std::size_t done = 0;
    const std::string& bytes = attachment.content;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      // A signal that arrived before anything was written is no failure; the same bytes are tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // The file is closed even after a failed write, and the result counts because some file
    // systems report a write error only at this point.
    const bool closed = ::close(fd) == 0;
    return done == bytes.size() && closed ? path : std::string();
  }
  // With the list empty the destructor has nothing to unlink, and the files pass to the caller.
  void Keep() { m_paths.clear(); }

 private:
  std::vector<std::string> m_paths;
};

}  // namespace

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::error_code ec;
  // A relative TMPDIR is ignored, since the paths handed out would depend on the current folder.
  // The error code keeps is_directory from throwing.
  if (tmp && tmp[0] == '/' && std::filesystem::is_directory(tmp, ec)) return tmp;
  return "/tmp";
}

std::string DateReceivedText(std::time_t when) {
  if (when == 0) return {};
  std::tm local{};
  if (!::localtime_r(&when, &local)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  return text;
}

ULONG BuildReadMessage(const mailbox::MailMessage& message, bool unread, FLAGS flags, lpMapiMessage* out) {
  auto buffer = std::make_unique<CMapiBuffer>();
  // The structures must start out zeroed: the counts below are incremented without being set, and
  // fields without a value are left alone.
  MapiMessage* m = buffer->Array<MapiMessage>(1);
  m->lpszSubject = buffer->Text(Ansi(message.subject));
  const std::string date = DateReceivedText(message.dateReceived);
  if (!date.empty()) m->lpszDateReceived = buffer->Text(date);
  if (!message.conversationId.empty()) m->lpszConversationID = buffer->Text(Ansi(message.conversationId));
  m->flFlags = (unread ? MAPI_UNREAD : 0) | (message.receiptRequested ? MAPI_RECEIPT_REQUESTED : 0);

  // A message without any sender has no originator.
  if (!message.from.name.empty() || !message.from.address.empty()) {
    m->lpOriginator = buffer->Array<MapiRecipDesc>(1);
    FillRecipient(*buffer, *m->lpOriginator, MAPI_ORIG, message.from);
  }

  // One array holds all three lists, so its size is fixed before filling. With two To and one Cc
  // it has 3 entries, and nRecipCount runs through the indexes 0 to 2.
  const std::size_t recipients = message.to.size() + message.cc.size() + message.bcc.size();
  if (recipients) m->lpRecips = buffer->Array<MapiRecipDesc>(recipients);
  const std::pair<const std::vector<mailbox::MailAddress>*, ULONG> lists[] = {
      {&message.to, MAPI_TO}, {&message.cc, MAPI_CC}, {&message.bcc, MAPI_BCC}};
  for (const auto& [list, recipClass] : lists) {
    for (const mailbox::MailAddress& a : *list) FillRecipient(*buffer, m->lpRecips[m->nRecipCount++], recipClass, a);
  }

  // Declared outside the block because it must live until Keep is reached.
  CTemporaryFiles files;
  if (!(flags & MAPI_ENVELOPE_ONLY)) {
    m->lpszNoteText = buffer->Text(Ansi(mailbox::ToCrLf(message.body)));
    if (!(flags & MAPI_SUPPRESS_ATTACH) && !message.attachments.empty()) {
      m->lpFiles = buffer->Array<MapiFileDesc>(message.attachments.size());
      for (const mailbox::MailAttachment& a : message.attachments) {
        const std::string path = files.Write(a);
        // Leaving here unlinks the attachments already written and frees the buffer.
        if (path.empty()) return MAPI_E_ATTACHMENT_WRITE_FAILURE;
        MapiFileDesc& desc = m->lpFiles[m->nFileCount++];
        desc.nPosition = kNoPosition;
        desc.lpszPathName = buffer->Text(path);
        desc.lpszFileName = buffer->Text(Ansi(a.fileName.empty() ? PortableFileName(a.fileName) : FileNamePart(a.fileName)));
      }
    }
  }
  // No return with a failure status follows this point.
  files.Keep();
  HandOut(m, std::move(buffer));
  *out = m;
  return SUCCESS_SUCCESS;
}

}  // namespace mapi32
