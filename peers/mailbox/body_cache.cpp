#include "mailbox/body_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "mailbox/maildir_write.h"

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
  m_sizes.clear();
  m_used = 0;
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    const auto number = Number(it->path().filename().string());
    if (!number) {
      // Notes stay; a file half written by a run that was stopped does not.
      if (it->path().extension() == ".tmp") ::unlink(it->path().c_str());
      continue;
    }
    struct stat st {};
    // What is not a plain file (a link) is never read: it goes as well.
    if (!std::binary_search(uids.begin(), uids.end(), *number) || ::lstat(it->path().c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
      ::unlink(it->path().c_str());
      continue;
    }
    m_sizes[*number] = static_cast<std::uint64_t>(st.st_size);
    m_used += static_cast<std::uint64_t>(st.st_size);
  }
  MakeRoom(0, 0);
}

// Every walk reads the whole inbox, so which messages stay matters less
// than that the same ones stay from run to run: dropping what was read
// longest ago would drop, each run, what the next run reads first. The
// newest mail stays; new mail pushes out the oldest.
void CBodyCache::MakeRoom(std::uint64_t room, std::uint32_t below) {
  while (m_used + room > m_limit && !m_sizes.empty() && (below == 0 || m_sizes.begin()->first < below)) {
    const auto oldest = m_sizes.begin();
    ::unlink((Folder() / std::to_string(oldest->first)).c_str());
    m_used -= oldest->second;
    m_sizes.erase(oldest);
  }
}

bool CBodyCache::Has(std::uint32_t uid) const { return m_uidValidity != 0 && m_sizes.count(uid) != 0; }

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
  const bool written = WriteAll(fd, bytes);
  const bool ok = ::close(fd) == 0 && written && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

void CBodyCache::Put(std::uint32_t uid, std::string_view bytes) {
  if (m_uidValidity == 0 || bytes.size() > kMaxCachedMessage || bytes.size() > m_limit) return;
  if (const auto kept = m_sizes.find(uid); kept != m_sizes.end()) {
    m_used -= kept->second;
    m_sizes.erase(kept);
  }
  MakeRoom(bytes.size(), uid);
  if (m_used + bytes.size() > m_limit) {
    ::unlink((Folder() / std::to_string(uid)).c_str());
    return;
  }
  if (WriteFile(Folder() / std::to_string(uid), bytes)) {
    m_sizes[uid] = bytes.size();
    m_used += bytes.size();
  }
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

std::optional<std::uint64_t> ParseCacheLimit(std::string_view text) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  unsigned shift = 0;
  switch (text.back()) {
    case 'K': case 'k': shift = 10; break;
    case 'M': case 'm': shift = 20; break;
    case 'G': case 'g': shift = 30; break;
    default: break;
  }
  if (shift) text.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > (std::uint64_t{1} << (62 - shift)))
    return std::nullopt;
  return value << shift;
}

}  // namespace mailbox
