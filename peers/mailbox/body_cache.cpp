#include "mailbox/body_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace mailbox {
namespace fs = std::filesystem;

namespace {

// A folder of the cache: made private, and refused when something else (a
// link, a file) stands in its place.
bool PrivateFolder(const fs::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return (st.st_mode & 0077) == 0 || ::chmod(dir.c_str(), 0700) == 0;
}

bool MakeFolders(const fs::path& dir) {
  std::error_code ec;
  if (!dir.parent_path().empty() && !fs::is_directory(dir.parent_path(), ec)) {
    fs::create_directories(dir.parent_path(), ec);
    if (ec) return false;
  }
  return PrivateFolder(dir);
}

std::optional<std::uint32_t> Number(const std::string& name) {
  if (name.empty() || name.size() > 10 || !std::all_of(name.begin(), name.end(), ::isdigit)) return std::nullopt;
  const unsigned long long value = std::stoull(name);
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

fs::path CBodyCache::Folder() const { return m_root / std::to_string(m_uidValidity); }

void CBodyCache::Use(std::uint32_t uidValidity, const std::vector<std::uint32_t>& uids) {
  m_uidValidity = 0;
  if (m_root.empty() || !MakeFolders(m_root)) return;
  std::error_code ec;
  for (fs::directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
    const auto number = Number(it->path().filename().string());
    if (number && *number != uidValidity) fs::remove_all(it->path(), ec);
  }
  m_uidValidity = uidValidity;
  if (!PrivateFolder(Folder())) {
    m_uidValidity = 0;
    return;
  }
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    const auto number = Number(it->path().filename().string());
    if (!number) {
      // Notes stay; a file half written by a run that was stopped does not.
      if (it->path().extension() == ".tmp") ::unlink(it->path().c_str());
      continue;
    }
    if (!std::binary_search(uids.begin(), uids.end(), *number)) ::unlink(it->path().c_str());
  }
}

bool CBodyCache::Has(std::uint32_t uid) const {
  struct stat st {};
  return m_uidValidity != 0 && ::lstat((Folder() / std::to_string(uid)).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> CBodyCache::Get(std::uint32_t uid) const {
  if (m_uidValidity == 0) return std::nullopt;
  const fs::path path = Folder() / std::to_string(uid);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kMaxCachedMessage) {
    std::string read(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < read.size()) {
      const ssize_t n = ::read(fd, read.data() + done, read.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done == read.size()) bytes = std::move(read);
  }
  ::close(fd);
  return bytes;
}

// Written beside its name and renamed into place, so that a reader finds
// a whole message or none. Not synced: a cache lost in a power cut is
// fetched again.
bool CBodyCache::WriteFile(const fs::path& path, std::string_view bytes) const {
  const fs::path tmp = path.string() + ".tmp";
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = ::close(fd) == 0 && done == bytes.size() && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

void CBodyCache::Put(std::uint32_t uid, std::string_view bytes) const {
  if (m_uidValidity == 0 || bytes.size() > kMaxCachedMessage) return;
  WriteFile(Folder() / std::to_string(uid), bytes);
}

std::optional<std::string> CBodyCache::GetNote(std::string_view name) const {
  if (m_root.empty()) return std::nullopt;
  const fs::path path = m_root / (std::string(name) + ".note");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

void CBodyCache::PutNote(std::string_view name, std::string_view text) const {
  if (m_root.empty() || !MakeFolders(m_root)) return;
  WriteFile(m_root / (std::string(name) + ".note"), text);
}

}  // namespace mailbox
