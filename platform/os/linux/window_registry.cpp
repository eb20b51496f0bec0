#include "os/internal/window_registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "os/host_ext.h"
#include "os/internal/message_wire.h"

namespace os_windows {

namespace {

static_assert(sizeof(std::uintptr_t) >= 8, "window handles carry the process id in their upper half");

constexpr const char* kRegistryVariable = "KD_WINDOW_REGISTRY";

std::atomic<std::uint32_t> g_nextWindowNumber{0x100};
std::atomic<std::uint32_t> g_nextEndpointNumber{1};

// "<kind><first>-<second>", the shape of every name in the registry.
std::string NumberedName(char kind, std::uint64_t first, std::uint64_t second) {
  std::string name(1, kind);
  name += std::to_string(first);
  name += '-';
  name += std::to_string(second);
  return name;
}

std::string RecordName(HWND hWnd) {
  const auto value = reinterpret_cast<std::uintptr_t>(hWnd);
  return NumberedName('w', value >> 32, value & 0xFFFFFFFFu);
}

// The handle a record's file name stands for; null for any other name.
HWND HandleOfRecord(const char* name) {
  if (name[0] != 'w') return nullptr;
  char* end = nullptr;
  const unsigned long pid = std::strtoul(name + 1, &end, 10);
  if (end == name + 1 || *end != '-' || pid == 0 || pid > 0x7FFFFFFFul) return nullptr;
  const char* numberStart = end + 1;
  const unsigned long number = std::strtoul(numberStart, &end, 10);
  if (end == numberStart || *end != '\0' || number > 0xFFFFFFFFul) return nullptr;
  return reinterpret_cast<HWND>((static_cast<std::uintptr_t>(pid) << 32) | number);
}

std::string RegistryPath() {
  const char* chosen = std::getenv(kRegistryVariable);
  if (chosen && *chosen) return chosen;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/kelvane-windows";
  std::string path = "/tmp/kelvane-windows-";
  path += std::to_string(geteuid());
  return path;
}

// The registry folder, made on first use. A folder that is not ours alone
// (a link, another owner, access for group or others) is not used at all:
// windows then stay private to their process. Empty when unusable.
std::string RegistryFolder(bool create) {
  const std::string path = RegistryPath();
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (!create || errno != ENOENT) return {};
    // Two programs starting together may both make it; the loser uses the
    // winner's folder, after the same checks.
    if (mkdir(path.c_str(), 0700) == 0) chmod(path.c_str(), 0700);
    else if (errno != EEXIST) return {};
    if (lstat(path.c_str(), &st) != 0) return {};
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) return {};
  return path;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

class Socket {
 public:
  Socket() : m_fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~Socket() {
    if (m_fd >= 0) close(m_fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return m_fd; }
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

enum class Presence { kAnswering, kAbandoned, kMissing };

// Whether a process still listens at an endpoint: a datagram socket connects
// only to a bound one.
Presence ProbeEndpoint(const std::string& path) {
  sockaddr_un address;
  Socket probe;
  if (!FillAddress(path, address) || probe.fd() < 0) return Presence::kMissing;
  if (connect(probe.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return Presence::kAnswering;
  if (errno == ECONNREFUSED) return Presence::kAbandoned;
  return errno == ENOENT ? Presence::kMissing : Presence::kAnswering;
}

struct Record {
  std::string endpoint;
  std::string className;
  std::string title;
};

bool ReadRecord(const std::string& path, Record& record) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return false;
  const std::string content(buffer, static_cast<std::size_t>(n));
  const std::size_t first = content.find('\0');
  const std::size_t second = first == std::string::npos ? first : content.find('\0', first + 1);
  if (second == std::string::npos) return false;
  record.endpoint = content.substr(0, first);
  record.className = content.substr(first + 1, second - first - 1);
  record.title = content.substr(second + 1);
  return record.endpoint.size() > 1 && record.endpoint[0] == 'e' &&
         record.endpoint.find('/') == std::string::npos;
}

bool WriteRecord(const std::string& folder, HWND hWnd, const Record& record) {
  const auto value = reinterpret_cast<std::uintptr_t>(hWnd);
  const std::string scratch = folder + "/" + NumberedName('t', value >> 32, value & 0xFFFFFFFFu);
  const int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string content = record.endpoint;
  content += '\0';
  content += record.className;
  content += '\0';
  content += record.title;
  const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  close(fd);
  // Readers never see half a record: it appears whole under its name.
  if (written && rename(scratch.c_str(), (folder + "/" + RecordName(hWnd)).c_str()) == 0) return true;
  unlink(scratch.c_str());
  return false;
}

void RemoveAbandoned(const std::string& folder, const std::string& recordName, const Record& record,
                     Presence presence) {
  unlink((folder + "/" + recordName).c_str());
  if (presence == Presence::kAbandoned) unlink((folder + "/" + record.endpoint).c_str());
}

bool BindEndpoint(Endpoint& endpoint, const std::string& folder) {
  Socket sock;
  const int on = 1;
  if (sock.fd() < 0 || setsockopt(sock.fd(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) return false;
  const std::string name = NumberedName('e', static_cast<std::uint64_t>(getpid()), g_nextEndpointNumber++);
  const std::string path = folder + "/" + name;
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  const auto bindIt = [&] { return bind(sock.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
  if (!bindIt()) {
    // The name may be left over from an earlier process with the same id.
    if (errno != EADDRINUSE || ProbeEndpoint(path) != Presence::kAbandoned) return false;
    unlink(path.c_str());
    if (!bindIt()) return false;
  }
  endpoint = Endpoint{sock.release(), getpid(), folder, name};
  return true;
}

bool EnsureEndpoint(Endpoint& endpoint, const std::string& folder) {
  if (endpoint.fd >= 0 && endpoint.owner == getpid() && endpoint.folder == folder) return true;
  CloseEndpoint(endpoint);
  return BindEndpoint(endpoint, folder);
}

// Sends one message to an endpoint; 0 or the errno of the failure. The
// kernel keeps only a few datagrams for a receiver that has not read them
// yet (the receiver moves them into its own queue whenever it looks), so a
// poster waits a little for room before it gives up, as a post to a full
// Windows queue fails.
int SendToEndpoint(const std::string& path, const MSG& msg) {
  sockaddr_un address;
  Socket sock;
  if (sock.fd() < 0 || !FillAddress(path, address)) return EACCES;
  if (connect(sock.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return errno;
  unsigned char wire[kWireSize];
  EncodeMessage(msg, wire);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    if (send(sock.fd(), wire, sizeof wire, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof wire)) return 0;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return EAGAIN;
    pollfd room{sock.fd(), POLLOUT, 0};
    poll(&room, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

HWND NewWindowHandle() {
  const std::uintptr_t value = (static_cast<std::uintptr_t>(getpid()) << 32) | g_nextWindowNumber++;
  return reinterpret_cast<HWND>(value);
}

pid_t ProcessOf(HWND hWnd) { return static_cast<pid_t>(reinterpret_cast<std::uintptr_t>(hWnd) >> 32); }

std::string FoldedClassName(LPCSTR name) {
  std::string out = name ? name : "";
  for (char& c : out) c = cp1252::ToLower(c);
  return out;
}

void CloseEndpoint(Endpoint& endpoint) {
  if (endpoint.fd < 0) return;
  close(endpoint.fd);
  if (endpoint.owner == getpid()) unlink((endpoint.folder + "/" + endpoint.name).c_str());
  endpoint = Endpoint{};
}

void Unpublish(HWND hWnd, std::string& folder) {
  if (folder.empty() || ProcessOf(hWnd) != getpid()) return;
  unlink((folder + "/" + RecordName(hWnd)).c_str());
  folder.clear();
}

std::string Publish(Endpoint& endpoint, HWND hWnd, const std::string& className, const std::string& title) {
  const std::string folder = RegistryFolder(true);
  if (folder.empty() || !EnsureEndpoint(endpoint, folder)) return {};
  return WriteRecord(folder, hWnd, Record{endpoint.name, className, title}) ? folder : std::string();
}

void ReceiveWaiting(const Endpoint& endpoint, const std::function<void(const MSG&)>& take) {
  if (endpoint.fd < 0) return;
  for (;;) {
    unsigned char wire[kWireSize + 1];
    iovec io{wire, sizeof wire};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(endpoint.fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const cmsghdr* cm = CMSG_FIRSTHDR(&header);
    ucred sender{};
    if (!cm || cm->cmsg_level != SOL_SOCKET || cm->cmsg_type != SCM_CREDENTIALS) continue;
    std::memcpy(&sender, CMSG_DATA(cm), sizeof sender);
    MSG msg;
    if (sender.uid != geteuid() || !DecodeMessage(wire, static_cast<std::size_t>(n), msg)) continue;
    take(msg);
  }
}

bool WaitForArrival(const Endpoint& endpoint) {
  if (endpoint.fd < 0) return false;
  pollfd waiting{endpoint.fd, POLLIN, 0};
  return poll(&waiting, 1, -1) >= 0 || errno == EINTR;
}

HWND FindRegistered(LPCSTR lpClassName, LPCSTR lpWindowName) {
  const std::string folder = RegistryFolder(false);
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!dir) return nullptr;
  HWND found = nullptr;
  while (const dirent* entry = readdir(dir)) {
    const HWND hWnd = HandleOfRecord(entry->d_name);
    Record record;
    if (!hWnd || !ReadRecord(folder + "/" + entry->d_name, record)) continue;
    if (lpClassName && FoldedClassName(lpClassName) != FoldedClassName(record.className.c_str())) continue;
    if (lpWindowName && record.title != lpWindowName) continue;
    const Presence presence = ProbeEndpoint(folder + "/" + record.endpoint);
    if (presence == Presence::kAnswering) {
      found = hWnd;
      break;
    }
    RemoveAbandoned(folder, entry->d_name, record, presence);
  }
  closedir(dir);
  return found;
}

BOOL PostRegistered(const MSG& msg) {
  const std::string folder = RegistryFolder(false);
  Record record;
  if (folder.empty() || !ReadRecord(folder + "/" + RecordName(msg.hwnd), record)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const int err = SendToEndpoint(folder + "/" + record.endpoint, msg);
  if (err == 0) return TRUE;
  if (err == ECONNREFUSED || err == ENOENT) {
    RemoveAbandoned(folder, RecordName(msg.hwnd), record, err == ECONNREFUSED ? Presence::kAbandoned : Presence::kMissing);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  } else {
    SetLastError(err == EAGAIN ? ERROR_NOT_ENOUGH_QUOTA : ERROR_ACCESS_DENIED);
  }
  return FALSE;
}

bool IsRegistered(HWND hWnd) {
  const std::string folder = RegistryFolder(false);
  Record record;
  return !folder.empty() && ReadRecord(folder + "/" + RecordName(hWnd), record) &&
         ProbeEndpoint(folder + "/" + record.endpoint) == Presence::kAnswering;
}

}  // namespace os_windows
