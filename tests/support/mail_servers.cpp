/*
 * Runs a Dovecot master or a Python SMTP sink as a child process and reads back what it holds.
 * Both constructors make a scratch folder, choose ports, spawn the child and poll until it accepts
 * a connection, with up to three attempts. Results then come from the child's files or from
 * doveadm. The start, wait and stop steps share m_pid, which must be -1 as soon as the child has
 * been reaped.
 */
#include "test_support/mail_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "test_support/eventually.h"
#include "test_support/files.h"

extern char** environ;

namespace fs = std::filesystem;

// The zeroed address asks for port 0, so the kernel picks a free port and getsockname reads it
// back. Closing the socket gives up the port, so another process may take it. Gives 0 on failure.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool Accepts(const char* host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host, &address.sin_addr);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

namespace {

// A scratch folder for a server. As root, its processes run as nobody, who
// must reach the folder: it is made under /tmp and given to nobody, still
// private to its owner.
fs::path ServerFolder(const char* kind, std::string& rWhy) {
  const bool root = ::geteuid() == 0;
  std::string pattern = ((root ? fs::path("/tmp") : fs::temp_directory_path()) / (std::string("kd-") + kind + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    rWhy = "no scratch folder for the " + std::string(kind) + ": " + std::strerror(errno);
    return {};
  }
  return pattern;
}

// Gives what the server's processes must write to the unprivileged user
// when the test runs as root.
void HandToServiceUser(const fs::path& path) {
  if (::geteuid() != 0) return;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return;
  std::error_code ec;
  [[maybe_unused]] int r = ::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid);
  // symlink_status keeps a link from counting as the folder it points to, and lchown changes the
  // link itself, so nothing outside the tree changes owner.
  if (fs::is_directory(fs::symlink_status(path, ec)))
    for (const auto& entry : fs::recursive_directory_iterator(path, ec))
      r = ::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
}

// The service user of the server's processes: nobody as root, else the user
// running the test.
std::string ServiceUser() {
  if (::geteuid() == 0) return "nobody";
  const passwd* me = ::getpwuid(::geteuid());
  return me ? me->pw_name : "nobody";
}
std::string ServiceGroup() {
  const passwd* user = ::getpwnam(ServiceUser().c_str());
  const group* g = user ? ::getgrgid(user->pw_gid) : nullptr;
  return g ? g->gr_name : "nogroup";
}

// True while the child has not ended.
bool Alive(pid_t pid) {
  // waitpid gives 0 only while the child runs. Once it has ended, this call also reaps it: the pid
  // may be reused, so the caller must set its copy to -1 before StopChild.
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
}

// The server ends with the test: a test program that dies without its
// destructors (a crash, a sanitizer's abort) takes its servers with it.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& output) {
  std::vector<char*> args;
  // Built before the fork, because the child of a program with several threads may only make
  // async-signal-safe calls, and allocating is not one.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The getppid check covers a parent that died between fork and prctl: the death signal would
  // then never come, so the child ends itself.
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
      ::dup2(out, STDERR_FILENO) < 0)
    ::_exit(127);
  ::execve(args[0], args.data(), environ);
  ::_exit(127);
}

// Waits without a time limit for the child to end, again after an interrupting signal. The -1
// makes a second call do nothing.
void StopChild(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}

void RemoveFolder(const fs::path& root) {
  if (root.empty()) return;
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace

CDovecot::CDovecot(bool tls, const std::string& capability) {
  m_root = ServerFolder("dovecot", m_why);
  // A port found free can be taken by another test's server before this one
  // binds it; a master that could not listen is tried again on new ports.
  for (int attempt = 0; !m_root.empty() && attempt < 3; ++attempt) {
    if (Start(tls, capability)) return;
    // Read before Stop, which sets m_pid to -1 itself. A master still running but silent is not
    // tried again; one that ended is, as is a failed certificate or fork.
    const bool died = m_pid == -1;
    Stop();
    if (!died) return;
  }
}

CDovecot::~CDovecot() {
  Stop();
  RemoveFolder(m_root);
}

bool CDovecot::Start(bool tls, const std::string& capability) {
  const fs::path r = m_root;
  if (tls) {
    const Outcome made = Shell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                               " -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1,IP:127.0.0.2"
                               " -keyout " + Quote((r / "key.pem").string()) + " -out " + Quote((r / "cert.pem").string()));
    if (made.status != 0) {
      m_why = "no certificate: " + made.output;
      return false;
    }
  }
  // Gives the line ana:{PLAIN}secreto:::::: with the fields after the password empty; user id,
  // group and home come from the static userdb below.
  WriteWholeFile((r / "passwd").string(), std::string(kUser) + ":{PLAIN}" + kPassword + "::::::\n");
  m_imapPort = FreeLoopbackPort();
  m_imapsPort = FreeLoopbackPort();
  const std::string user = ServiceUser();
  // Sockets, state, log and mail all lie under the scratch folder, so the destructor removes them
  // together. For ana, %u makes the home home/ana, with the mail in home/ana/Maildir. The empty
  // chroot settings let the server run without root, which chroot needs. Without TLS the imaps
  // port is 0, which turns that listener off.
  std::string config =
      "base_dir = " + (r / "run").string() + "\n"
      "state_dir = " + (r / "state").string() + "\n"
      "log_path = " + (r / "dovecot.log").string() + "\n"
      "protocols = imap\n"
      "listen = 127.0.0.1, 127.0.0.2\n"
      "auth_mechanisms = plain\n"
      "default_internal_user = " + user + "\n"
      "default_internal_group = " + ServiceGroup() + "\n"
      "default_login_user = " + user + "\n"
      "passdb {\n  driver = passwd-file\n  args = " + (r / "passwd").string() + "\n}\n"
      "userdb {\n  driver = static\n  args = uid=" + user + " gid=" + ServiceGroup() + " home=" +
      (r / "home" / "%u").string() + "\n}\n"
      "mail_location = maildir:~/Maildir\n"
      "service imap-login {\n  chroot =\n"
      "  inet_listener imap {\n    port = " + std::to_string(m_imapPort) + "\n  }\n"
      "  inet_listener imaps {\n    port = " + std::to_string(tls ? m_imapsPort : 0) + "\n    ssl = yes\n  }\n}\n"
      "service anvil {\n  chroot =\n}\n"
      "service stats {\n  unix_listener stats-reader {\n    user = " + user + "\n  }\n"
      "  unix_listener stats-writer {\n    user = " + user + "\n  }\n}\n";
  if (!capability.empty()) config += "imap_capability = " + capability + "\n";
  // The < makes Dovecot read the value from the named file instead of taking the path as the
  // value.
  config += tls ? "ssl = yes\nssl_cert = <" + (r / "cert.pem").string() + "\nssl_key = <" + (r / "key.pem").string() + "\n"
                : std::string("ssl = no\n");
  WriteWholeFile((r / "dovecot.conf").string(), config);
  // Has to follow the last write and precede the start: a file root wrote later would stay root's.
  HandToServiceUser(r);
  // With -F the master stays in the foreground. Otherwise it would detach, and m_pid would name a
  // process that has already ended.
  m_pid = Spawn({"/usr/sbin/dovecot", "-F", "-c", (r / "dovecot.conf").string()}, r / "master.out");
  if (m_pid <= 0) {
    m_why = "dovecot cannot be started (is dovecot-imapd installed?)";
    return false;
  }
  bool alive = true;
  // Either event ends the wait, so a master that dies early does not cost the full limit; alive
  // tells the two apart.
  if (!Eventually([&] { return !(alive = Alive(m_pid)) || Accepts("127.0.0.1", m_imapPort); }) || !alive) {
    if (!alive) m_pid = -1;
    m_why = "dovecot does not answer: " + ReadWholeFile((r / "master.out").string()) +
            ReadWholeFile((r / "dovecot.log").string());
    return false;
  }
  return true;
}

// Can be called again, as the destructor does after an explicit stop. Before Start has chosen a
// port, m_imapPort is 0, so the probe fails and the wait ends at once.
void CDovecot::Stop() {
  StopChild(m_pid);
  // Its processes leave with the master; wait until the ports are free.
  Eventually([&] { return !Accepts("127.0.0.1", m_imapPort); }, std::chrono::seconds(5));
}

Outcome CDovecot::Doveadm(const std::string& args, const std::string& inputFile) const {
  // args reaches the shell as it is, so callers quote folder names themselves; only the two paths
  // are quoted here.
  std::string command = "/usr/bin/doveadm -c " + Quote((m_root / "dovecot.conf").string()) + " " + args;
  if (!inputFile.empty()) command += " < " + Quote(inputFile);
  return Shell(command);
}

bool CDovecot::Deliver(const std::string& bytes) const {
  const fs::path file = m_root / ("delivery-" + std::to_string(++m_nDelivered) + ".eml");
  WriteWholeFile(file.string(), bytes);
  const bool saved = Doveadm("save -u " + std::string(kUser), file.string()).status == 0;
  fs::remove(file);
  return saved;
}

std::map<unsigned, std::string> CDovecot::Messages(const std::string& folder) const {
  std::map<unsigned, std::string> messages;
  const Outcome uids = Doveadm("-f flow fetch -u " + std::string(kUser) + " uid mailbox " + Quote(folder));
  std::istringstream lines(uids.output);
  std::string line;
  while (std::getline(lines, line)) {
    // Shell's output includes standard error, so a warning line is passed over here instead of
    // reaching stoul, which would throw.
    if (line.rfind("uid=", 0) != 0) continue;
    const unsigned uid = static_cast<unsigned>(std::stoul(line.substr(4)));
    const std::string query = " mailbox " + Quote(folder) + " uid " + std::to_string(uid);
    const Outcome flags = Doveadm("-f flow fetch -u " + std::string(kUser) + " flags" + query);
    const Outcome text = Doveadm("-f pager fetch -u " + std::string(kUser) + " text" + query);
    std::string body = text.output;
    // The pager format puts a heading before the text and a form feed line after it:
    // "text:\nHi\n\f\n" becomes "Hi\n".
    if (body.rfind("text:\n", 0) == 0) body.erase(0, 6);
    if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\f\n") == 0) body.erase(body.size() - 2);
    // From "flags=\Seen" the part after the sign is kept with its line end. Without a sign, find
    // gives npos, npos + 1 is 0, and the whole output is kept.
    messages[uid] = flags.output.substr(flags.output.find('=') + 1) + body;
  }
  return messages;
}

unsigned CDovecot::UidValidity(const std::string& folder) const {
  const Outcome status = Doveadm("-f flow mailbox status -u " + std::string(kUser) + " uidvalidity " + Quote(folder));
  const std::size_t at = status.output.find("uidvalidity=");
  // The searched name with its sign is 12 characters long, so "uidvalidity=42" gives 42. IMAP
  // requires a nonzero value, so 0 can only mean that none was found.
  return at == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(status.output.substr(at + 12)));
}

CSmtpSink::CSmtpSink(const std::string& certFile, const std::string& keyFile, bool implicitTls) {
  m_root = ServerFolder("smtp", m_why);
  if (m_root.empty()) return;
  // As for the server: a sink that could not listen is tried on a new port.
  for (int attempt = 0; attempt < 3; ++attempt) {
    m_port = FreeLoopbackPort();
    std::vector<std::string> command = {"/usr/bin/python3", KD_SMTP_SINK_SCRIPT, std::to_string(m_port),
                                        (m_root / "received").string()};
    // The script's arguments go by position: port, mail folder, certificate, key, then the word
    // implicit. That word is therefore added only when the files are given.
    if (!certFile.empty()) command.insert(command.end(), {certFile, keyFile});
    if (!certFile.empty() && implicitTls) command.push_back("implicit");
    m_pid = Spawn(command, m_root / "sink.out");
    bool alive = true;
    if (m_pid > 0 && Eventually([&] { return !(alive = Alive(m_pid)) || Accepts("127.0.0.1", m_port); }) && alive) return;
    if (!alive) m_pid = -1;
    m_why = "the SMTP sink does not answer (is python3-aiosmtpd installed?): " +
            ReadWholeFile((m_root / "sink.out").string());
    StopChild(m_pid);
    // A sink still running at the limit is given up. alive also stays true after a failed fork,
    // which ends the attempts too.
    if (alive) return;
  }
}

CSmtpSink::~CSmtpSink() {
  StopChild(m_pid);
  RemoveFolder(m_root);
}

std::vector<std::string> CSmtpSink::Logins() const {
  std::vector<std::string> users;
  std::istringstream lines(ReadWholeFile((m_root / "logins").string()));
  for (std::string line; std::getline(lines, line);) users.push_back(line);
  return users;
}

std::vector<std::string> CSmtpSink::Received() const {
  // Pairs compare the file time first, which gives the order of writing; equal times fall back to
  // comparing the text.
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code ec;
  // Both message folders of the Maildir are read; one that cannot be opened sets ec and is
  // skipped.
  for (const char* sub : {"new", "cur"})
    for (fs::directory_iterator it(m_root / "received" / sub, ec), end; !ec && it != end; it.increment(ec))
      found.emplace_back(fs::last_write_time(it->path(), ec), ReadWholeFile(it->path().string()));
  std::sort(found.begin(), found.end());
  std::vector<std::string> messages;
  for (auto& [when, text] : found) messages.push_back(std::move(text));
  return messages;
}
