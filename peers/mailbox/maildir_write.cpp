/*
 * Puts message files and their names on disk so that they last, using plain system calls.
 * WriteSynced writes and syncs a file's content, and MoveSynced then gives it its final name and
 * syncs the folders, because syncing a file does not by itself secure its directory entry. Both
 * report failure through errno, which the helpers must leave intact.
 */
#include "mailbox/maildir_write.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace mailbox {
namespace fs = std::filesystem;

namespace {

bool MoveNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Other errors, EEXIST among them, are final; only a missing call or flag leads to the link
  // below.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace rename: a link fails on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, and WriteSynced would take a leftover 0 for success.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteSynced(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The first error is kept in err, since the later calls can overwrite errno.
  int err = WriteAll(fd, bytes) ? 0 : errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // A close can be the first to report a write the disk refused.
  if (::close(fd) != 0 && err == 0) err = errno;
  errno = err;
  return err == 0;
}

bool MoveSynced(const fs::path& from, const fs::path& to) {
  if (!MoveNoReplace(from, to)) return false;
  const fs::path source = from.parent_path();
  const fs::path target = to.parent_path();
  SyncFolder(target);
  // A rename within one folder needs a single sync.
  if (source != target && source.filename() != "tmp") SyncFolder(source);
  return true;
}

}  // namespace mailbox
