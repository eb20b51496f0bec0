#include "os/messages.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "os/cp1252.h"

// Windows live in the thread that created them; messages posted to them wait
// in that thread's queue. Other processes of the same user reach a window
// through a registry folder (owner-only access) that holds, for every thread
// with windows, a datagram socket (its endpoint, "e<pid>-<n>") and, for every
// window, a small record ("w<pid>-<n>": endpoint, class, title). A window
// handle carries its process id and a number, so a poster can find the
// window's record from the handle alone. Records of a process that ended
// without tidying up are recognised (nobody answers at their endpoint) and
// removed by whoever comes across them.

namespace {

static_assert(sizeof(std::uintptr_t) >= 8, "window handles carry the process id in their upper half");

constexpr const char* kRegistryVariable = "KD_WINDOW_REGISTRY";

// ---- Handles

std::atomic<std::uint32_t> g_nextWindowNumber{0x100};
std::atomic<std::uint32_t> g_nextEndpointNumber{1};

HWND NewHandle() {
  const std::uintptr_t value = (static_cast<std::uintptr_t>(getpid()) << 32) | g_nextWindowNumber++;
  return reinterpret_cast<HWND>(value);
}

pid_t ProcessOf(HWND hWnd) { return static_cast<pid_t>(reinterpret_cast<std::uintptr_t>(hWnd) >> 32); }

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

std::string Folded(LPCSTR name) {
  std::string out = name ? name : "";
  for (char& c : out) c = cp1252::ToLower(c);
  return out;
}

// ---- The registry folder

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

// ---- Messages on the wire: 32 bytes, little-endian.

constexpr std::uint32_t kWireMagic = 0x4D57444B;  // "KDWM"
constexpr std::size_t kWireSize = 32;

void PutLE(unsigned char* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetLE(const unsigned char* at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

void Encode(const MSG& msg, unsigned char (&wire)[kWireSize]) {
  PutLE(wire, kWireMagic, 4);
  PutLE(wire + 4, msg.message, 4);
  PutLE(wire + 8, reinterpret_cast<std::uintptr_t>(msg.hwnd), 8);
  PutLE(wire + 16, msg.wParam, 8);
  PutLE(wire + 24, static_cast<std::uint64_t>(msg.lParam), 8);
}

bool Decode(const unsigned char* wire, std::size_t size, MSG& msg) {
  if (size != kWireSize || GetLE(wire, 4) != kWireMagic) return false;
  msg = MSG{};
  msg.message = static_cast<UINT>(GetLE(wire + 4, 4));
  msg.hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(GetLE(wire + 8, 8)));
  msg.wParam = static_cast<WPARAM>(GetLE(wire + 16, 8));
  msg.lParam = static_cast<LPARAM>(GetLE(wire + 24, 8));
  return true;
}

// ---- This thread's windows

struct WindowClass {
  WNDPROC proc = nullptr;
};

struct Window {
  std::string className;
  std::string title;
  bool enabled = true;
  bool destroying = false;
  std::string registry;  // the folder that holds its record; empty when not published
};

struct Endpoint {
  int fd = -1;
  pid_t owner = 0;
  std::string folder;
  std::string name;
};

struct WindowSystem {
  std::map<std::string, WindowClass> classes;  // by lower-cased name
  std::map<HWND, Window> windows;
  std::deque<MSG> queue;
  HWND mainWindow = nullptr;
  Endpoint endpoint;

  WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  ~WindowSystem();
};

WindowSystem& System() {
  // Being thread_local, it ends with its thread, and the destructor then withdraws the windows
  // that the thread left undestroyed.
  static thread_local WindowSystem system;
  return system;
}

// A child made by fork inherits a copy of these tables; only the process
// that registered an endpoint or a record takes it away again.
void CloseEndpoint(Endpoint& endpoint) {
  if (endpoint.fd < 0) return;
  close(endpoint.fd);
  if (endpoint.owner == getpid()) unlink((endpoint.folder + "/" + endpoint.name).c_str());
  endpoint = Endpoint{};
}

void Unpublish(HWND hWnd, Window& window) {
  if (window.registry.empty() || ProcessOf(hWnd) != getpid()) return;
  unlink((window.registry + "/" + RecordName(hWnd)).c_str());
  window.registry.clear();
}

WindowSystem::~WindowSystem() {
  for (auto& [hWnd, window] : windows) Unpublish(hWnd, window);
  CloseEndpoint(endpoint);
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

bool EnsureEndpoint(WindowSystem& sys, const std::string& folder) {
  Endpoint& endpoint = sys.endpoint;
  if (endpoint.fd >= 0 && endpoint.owner == getpid() && endpoint.folder == folder) return true;
  CloseEndpoint(endpoint);
  return BindEndpoint(endpoint, folder);
}

void Publish(WindowSystem& sys, HWND hWnd, Window& window) {
  const std::string folder = RegistryFolder(true);
  if (folder.empty() || !EnsureEndpoint(sys, folder)) return;
  if (WriteRecord(folder, hWnd, Record{sys.endpoint.name, window.className, window.title})) window.registry = folder;
}

// Moves the datagrams waiting at the endpoint into the queue. Only the same
// user may post here: the folder keeps others out, and the sender's
// credentials are checked as well.
void TakeArrivals(WindowSystem& sys) {
  if (sys.endpoint.fd < 0) return;
  for (;;) {
    unsigned char wire[kWireSize + 1];
    iovec io{wire, sizeof wire};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(sys.endpoint.fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const cmsghdr* cm = CMSG_FIRSTHDR(&header);
    ucred sender{};
    if (!cm || cm->cmsg_level != SOL_SOCKET || cm->cmsg_type != SCM_CREDENTIALS) continue;
    std::memcpy(&sender, CMSG_DATA(cm), sizeof sender);
    MSG msg;
    if (sender.uid != geteuid() || !Decode(wire, static_cast<std::size_t>(n), msg)) continue;
    if (!sys.windows.count(msg.hwnd)) continue;  // destroyed since the post
    sys.queue.push_back(msg);
  }
}

// A null hWnd takes messages of any window and those without one. The range is inclusive: WM_USER
// to WM_USER passes just 0x0400, and 0 to 0 passes every number.
bool Matches(const MSG& msg, HWND hWnd, UINT min, UINT max) {
  if (hWnd && msg.hwnd != hWnd) return false;
  if (min == 0 && max == 0) return true;
  return msg.message >= min && msg.message <= max;
}

LRESULT CallProcedure(WindowSystem& sys, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto window = sys.windows.find(hWnd);
  if (window == sys.windows.end()) return 0;
  const auto cls = sys.classes.find(Folded(window->second.className.c_str()));
  const WNDPROC proc = cls != sys.classes.end() ? cls->second.proc : nullptr;
  return proc ? proc(hWnd, msg, wParam, lParam) : DefWindowProcA(hWnd, msg, wParam, lParam);
}

// ---- Windows of other threads and processes

HWND FindRegistered(LPCSTR lpClassName, LPCSTR lpWindowName) {
  const std::string folder = RegistryFolder(false);
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!dir) return nullptr;
  HWND found = nullptr;
  while (const dirent* entry = readdir(dir)) {
    const HWND hWnd = HandleOfRecord(entry->d_name);
    Record record;
    if (!hWnd || !ReadRecord(folder + "/" + entry->d_name, record)) continue;
    if (lpClassName && Folded(lpClassName) != Folded(record.className.c_str())) continue;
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
  Encode(msg, wire);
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

BOOL PostRegistered(const MSG& msg) {
  const std::string folder = RegistryFolder(false);
  Record record;
  if (folder.empty() || !ReadRecord(folder + "/" + RecordName(msg.hwnd), record)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const int err = SendToEndpoint(folder + "/" + record.endpoint, msg);
  if (err == 0) return TRUE;
  if (err == ECONNREFUSED || err == ENOENT) {
    RemoveAbandoned(folder, RecordName(msg.hwnd), record, err == ECONNREFUSED ? Presence::kAbandoned : Presence::kMissing);
    SetLastError(ERROR_INVALID_HANDLE);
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

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName || !*lpWndClass->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& classes = System().classes;
  classes[Folded(lpWndClass->lpszClassName)] = WindowClass{lpWndClass->lpfnWndProc};
  return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE,
                     LPVOID) {
  WindowSystem& sys = System();
  if (!sys.classes.count(Folded(lpClassName))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND hWnd = NewHandle();
  Window& window = sys.windows[hWnd] = Window{lpClassName, lpWindowName ? lpWindowName : "", true, false, {}};
  Publish(sys, hWnd, window);
  return hWnd;
}

BOOL DestroyWindow(HWND hWnd) {
  WindowSystem& sys = System();
  auto it = sys.windows.find(hWnd);
  if (it == sys.windows.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second.destroying) return TRUE;
  it->second.destroying = true;
  CallProcedure(sys, hWnd, WM_DESTROY, 0, 0);
  it = sys.windows.find(hWnd);
  if (it != sys.windows.end()) {
    Unpublish(hWnd, it->second);
    sys.windows.erase(it);
  }
  std::erase_if(sys.queue, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
  if (sys.mainWindow == hWnd) sys.mainWindow = nullptr;
  if (sys.windows.empty()) CloseEndpoint(sys.endpoint);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  if (!hWnd) return FALSE;
  return System().windows.count(hWnd) || IsRegistered(hWnd) ? TRUE : FALSE;
}

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  for (const auto& [hWnd, window] : System().windows) {
    if (lpClassName && Folded(lpClassName) != Folded(window.className.c_str())) continue;
    if (lpWindowName && window.title != lpWindowName) continue;
    return hWnd;
  }
  return FindRegistered(lpClassName, lpWindowName);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowSystem& sys = System();
  const MSG msg{hWnd, Msg, wParam, lParam, 0, {0, 0}};
  if (!hWnd || sys.windows.count(hWnd)) {
    sys.queue.push_back(msg);
    return TRUE;
  }
  return PostRegistered(msg);
}

void PostQuitMessage(int nExitCode) {
  System().queue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0, 0, {0, 0}});
}

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  WindowSystem& sys = System();
  TakeArrivals(sys);
  for (auto it = sys.queue.begin(); it != sys.queue.end(); ++it) {
    if (!Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
    if (lpMsg) *lpMsg = *it;
    if (wRemoveMsg & PM_REMOVE) sys.queue.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  WindowSystem& sys = System();
  MSG msg{};
  while (!PeekMessageA(&msg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
    // Without an endpoint nobody else can post here, so an empty queue stays empty.
    if (sys.endpoint.fd < 0) return -1;
    pollfd waiting{sys.endpoint.fd, POLLIN, 0};
    if (poll(&waiting, 1, -1) < 0 && errno != EINTR) return -1;
  }
  if (lpMsg) *lpMsg = msg;
  return msg.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  return CallProcedure(System(), lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM) {
  if (Msg == WM_CLOSE) DestroyWindow(hWnd);
  return 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  const auto it = System().windows.find(hWnd);
  if (it == System().windows.end()) return FALSE;
  const bool wasDisabled = !it->second.enabled;
  // The flag is just recorded: posting and dispatching don't look at it.
  it->second.enabled = bEnable != FALSE;
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  const auto it = System().windows.find(hWnd);
  return it != System().windows.end() && it->second.enabled ? TRUE : FALSE;
}

namespace os_windows {
HWND GetHostMainWindow() { return System().mainWindow; }
void SetHostMainWindow(HWND hWnd) { System().mainWindow = hWnd; }
}  // namespace os_windows
