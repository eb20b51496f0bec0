/*
 * Stores mail as one file per message, where the file's folder and name are the whole state and
 * every change is a rename. List turns names back into entries, and Find searches a fresh List
 * each time, so nothing is cached between calls. AddFlag, Deliver and Move build the new name and
 * leave the rename to MoveSynced, which refuses a name already taken. An entry is a snapshot:
 * after another call or program renames the file, its path is stale. Create must have made a
 * folder before anything is delivered or moved into it.
 */
#include "mailbox/maildir.h"
#include "mailbox/maildir_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mailbox {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInfo = ":2,";
constexpr const char* kSubfolders[] = {"tmp", "new", "cur"};

// Splits a name at its first colon: "17.M5P9Q1.host:2,RS" gives id "17.M5P9Q1.host" and flags
// "RS". Names starting with a dot are no messages and give nullopt.
std::optional<MaildirEntry> EntryOf(const fs::path& path, bool inNew) {
  const std::string name = path.filename().string();
  if (name.empty() || name[0] == '.') return std::nullopt;
  MaildirEntry entry;
  entry.path = path;
  const std::size_t colon = name.find(':');
  entry.id = name.substr(0, colon);
  // A file in new/ has no flags even if its name carries some. An info part that does not start
  // with ":2," is cut from the id but not kept, so the next rename drops it.
  if (!inNew && colon != std::string::npos && name.compare(colon, kInfo.size(), kInfo) == 0)
    entry.flags = name.substr(colon + kInfo.size());
  return entry;
}

// Adding 'R' to "FS" gives "FRS"; adding 'S' to "FS" changes nothing.
std::string WithFlag(std::string flags, char flag) {
  if (flags.find(flag) == std::string::npos) flags += flag;
  std::sort(flags.begin(), flags.end());
  return flags;
}

std::string HostName() {
  // The zeroed buffer is one byte longer than the size passed on, so a host name that was cut
  // short still ends in a zero byte.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
  // '/' and ':' cannot stand in a Maildir file name.
  std::string out;
  // Host "a:b" becomes "a\072b". A bare colon here would make EntryOf cut the id in the middle of
  // the host name.
  for (const char* p = host; *p; ++p) {
    if (*p == '/') out += "\\057";
    else if (*p == ':') out += "\\072";
    else out += *p;
  }
  return out;
}

}  // namespace

fs::path CMaildir::FolderPath(MailFolder folder) const {
  switch (folder) {
    case MailFolder::Outbox: return m_root / ".Outbox";
    case MailFolder::Trash: return m_root / ".Trash";
    case MailFolder::Sent: return m_root / ".Sent";
    case MailFolder::Inbox: break;
  }
  return m_root;
}

bool CMaildir::Create() const {
  for (MailFolder folder : {MailFolder::Inbox, MailFolder::Outbox, MailFolder::Trash})
    if (!Create(folder)) return false;
  return true;
}

bool CMaildir::Create(MailFolder folder) const {
  for (const char* sub : kSubfolders) {
    // A subfolder that exists is left as it is, mode included. Making a missing one also resets
    // the mode of the folder above it, which for the inbox is the root itself.
    const fs::path dir = FolderPath(folder) / sub;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) continue;
    fs::create_directories(dir, ec);
    if (ec) return false;
    fs::permissions(dir.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  return true;
}

// A subfolder that cannot be opened adds no entries, so a missing folder lists as empty. The path
// settles the order when new/ and cur/ hold the same id.
std::vector<MaildirEntry> CMaildir::List(MailFolder folder) const {
  std::vector<MaildirEntry> entries;
  for (const char* sub : {"new", "cur"}) {
    std::error_code ec;
    for (fs::directory_iterator it(FolderPath(folder) / sub, ec), end; !ec && it != end; it.increment(ec)) {
      // A separate error code: a file that vanishes during the walk is skipped, whereas an error
      // in ec ends the walk of that subfolder.
      std::error_code typeEc;
      if (!it->is_regular_file(typeEc)) continue;
      if (auto entry = EntryOf(it->path(), sub[0] == 'n')) entries.push_back(std::move(*entry));
    }
  }
  std::sort(entries.begin(), entries.end(), [](const MaildirEntry& a, const MaildirEntry& b) {
    return a.id != b.id ? a.id < b.id : a.path < b.path;
  });
  return entries;
}

std::optional<MaildirEntry> CMaildir::Find(MailFolder folder, std::string_view id) const {
  if (id.empty()) return std::nullopt;
  for (MaildirEntry& entry : List(folder)) {
    if (entry.id == id) return std::move(entry);
  }
  return std::nullopt;
}

// Read whole in as few calls as its size allows: every message is read
// every sync.
std::optional<std::string> CMaildir::Read(const MaildirEntry& entry) const {
  const int fd = ::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string bytes;
  // With no size known, or a size of 0, the buffer stays empty and the loop gives it its first
  // 4096 bytes.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t done = 0;
  bool ok = true;
  for (;;) {
    // One byte of room more than the size said, so that the end is seen in
    // the same call (and a file that grew is still read whole).
    if (bytes.size() == done) bytes.resize(bytes.size() + 4096);
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  // Cuts off the spare room. An empty file therefore gives an empty string, while nullopt means it
  // could not be opened or read.
  bytes.resize(done);
  return bytes;
}

// A rename leaves the modification time alone, so flagging or moving a message does not change the
// result. It is 0 when the file is gone.
std::time_t CMaildir::DeliveryTime(const MaildirEntry& entry) const {
  struct stat st {};
  return ::stat(entry.path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

bool CMaildir::AddFlag(MaildirEntry& entry, char flag) const {
  const bool inNew = entry.path.parent_path().filename() == "new";
  // A file in new/ goes on to the rename in any case, since it has to reach cur/ to carry flags.
  if (!inNew && entry.HasFlag(flag)) return true;
  const std::string flags = WithFlag(entry.flags, flag);
  // Two steps up lead from the file past new/ or cur/ to its mail folder: new/17.M5P9Q1.host with
  // 'S' becomes cur/17.M5P9Q1.host:2,S beside it.
  const fs::path target = entry.path.parent_path().parent_path() / "cur" / (entry.id + std::string(kInfo) + flags);
  if (!MoveSynced(entry.path, target)) return false;
  entry.path = target;
  entry.flags = flags;
  return true;
}

std::optional<std::string> CMaildir::Deliver(MailFolder folder, std::string_view bytes) const {
  // One id names the file in tmp/ and in new/. It has no colon, so List later gives back exactly
  // the id returned here.
  const std::string id = UniqueName();
  const fs::path tmp = FolderPath(folder) / "tmp" / id;
  if (!WriteSynced(tmp, bytes)) {
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  if (!MoveSynced(tmp, FolderPath(folder) / "new" / id)) {
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  return id;
}

std::optional<std::string> CMaildir::Move(const MaildirEntry& entry, MailFolder to) const {
  const fs::path cur = FolderPath(to) / "cur";
  const std::string suffix = std::string(kInfo) + entry.flags;
  if (MoveSynced(entry.path, cur / (entry.id + suffix))) return entry.id;
  // errno still comes from the failed move and must be tested before another call changes it. Only
  // a taken name is worth a second try under a new id.
  if (errno != EEXIST) return std::nullopt;
  const std::string id = UniqueName();
  if (MoveSynced(entry.path, cur / (id + suffix))) return id;
  return std::nullopt;
}

// The counter is shared by all stores in the process and tells apart names made in the same
// microsecond; the pid does so between processes. The first call of process 42, 5 microseconds
// into second 1700000000, gives "1700000000.M5P42Q1." and the host.
std::string CMaildir::UniqueName() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - seconds);
  char head[96];
  std::snprintf(head, sizeof head, "%lld.M%lldP%ldQ%u.", static_cast<long long>(seconds.count()),
                static_cast<long long>(micros.count()), static_cast<long>(::getpid()), ++counter);
  return head + HostName();
}

}  // namespace mailbox
