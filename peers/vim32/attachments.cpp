#include "attachments.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "mailbox/text.h"

namespace vim32 {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAttachmentsFolder = "Attachments";

// A private folder, made when missing; a symbolic link in its place is
// refused rather than followed.
bool PrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file holds the content when it is there already; otherwise the
// content is written beside it and renamed into place, which replaces
// whatever stood there (a link included) without following it.
bool SaveFile(const fs::path& path, const std::string& content) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::size_t>(st.st_size) == content.size())
    return true;
  std::string temporary = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, content);
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

fs::path AttachmentFolder(const User& user, const VIMREF& ref) {
  char name[17];
  std::snprintf(name, sizeof name, "%08X%08X", static_cast<unsigned>(ref.dwHigh), static_cast<unsigned>(ref.dwLow));
  return user.folder / kAttachmentsFolder / name;
}

std::optional<std::vector<std::string>> SaveAttachments(const User& user, const VIMREF& ref,
                                                        const std::vector<mailbox::MailAttachment>& attachments) {
  std::vector<std::string> paths;
  if (attachments.empty()) return paths;
  const fs::path folder = AttachmentFolder(user, ref);
  if (!PrivateFolder(user.folder / kAttachmentsFolder) || !PrivateFolder(folder)) return std::nullopt;
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    const fs::path path =
        folder / (std::to_string(i + 1) + "-" + mailbox::PortableFileName(attachments[i].fileName));
    if (!SaveFile(path, attachments[i].content)) return std::nullopt;
    paths.push_back(path.string());
  }
  return paths;
}

void RemoveAttachments(const User& user, const VIMREF& ref) {
  std::error_code ec;
  fs::remove_all(AttachmentFolder(user, ref), ec);
}

}  // namespace vim32
