// The helper of the whole-sync benchmark (whole_sync.sh): it makes the
// users' mail, changes it between runs, measures the floor a sync is held
// to and times whole processes.
//
//   bench_whole_sync inbox MAILDIR N              N messages of 2 KB bodies, a third of them read
//   bench_whole_sync change MAILDIR               about 1% of the inbox changes (new, read, gone)
//   bench_whole_sync contacts FILE PROFILE C      appends C contacts to a profile file
//   bench_whole_sync floor MAILDIR DB             reads every message file and writes a record of
//                                                 each into SQLite in one transaction; prints seconds
//   bench_whole_sync measure COMMAND...           runs the command (its output dropped); prints its
//                                                 seconds and peak resident kB
//
// Without a command (as ./run bench starts it) it runs whole_sync.sh.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBodyBytes = 2048;
// Deliveries a minute apart from a fixed day, so that ids sort in arrival order.
constexpr long long kFirstDelivery = 1735689600;

int Fail(const std::string& why) {
  std::fprintf(stderr, "bench_whole_sync: %s\n", why.c_str());
  return 1;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

std::string Body(long long n) {
  static const char* const kWords[] = {"reunión", "informe", "cifras", "lunes", "proyecto", "sala",
                                       "equipo", "plan", "fechas", "presupuesto", "entrega", "revisión"};
  std::string body;
  body.reserve(kBodyBytes + 80);
  std::size_t column = 0;
  for (long long w = n; body.size() < kBodyBytes; ++w) {
    const char* word = kWords[static_cast<std::size_t>(w * 7 + n) % std::size(kWords)];
    body += word;
    column += std::strlen(word) + 1;
    if (column > 66) {
      body += "\n";
      column = 0;
    } else {
      body += ' ';
    }
  }
  return body + "\n";
}

std::string Message(long long n) {
  const std::time_t when = static_cast<std::time_t>(kFirstDelivery + n * 60);
  char date[64];
  std::tm tm{};
  gmtime_r(&when, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  std::string m;
  m += "From: Remitente " + std::to_string(n % 97) + " <remite" + std::to_string(n % 97) + "@ejemplo.es>\n";
  m += "To: =?UTF-8?Q?Ana_Garc=C3=ADa?= <ana@ejemplo.es>\n";
  m += "Subject: =?UTF-8?Q?Reuni=C3=B3n_n=C3=BAmero_" + std::to_string(n) + "?=\n";
  m += std::string("Date: ") + date + "\n";
  m += "Message-ID: <m" + std::to_string(n) + "@ejemplo.es>\n";
  m += "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n";
  return m + Body(n);
}

std::string Id(long long n) {
  char id[80];
  std::snprintf(id, sizeof id, "%lld.M%06lldP4242Q%lld.escritorio", kFirstDelivery + n * 60, n % 1000000, n);
  return id;
}

bool Deliver(const fs::path& maildir, long long n, bool read) {
  const fs::path file = read ? maildir / "cur" / (Id(n) + ":2,S") : maildir / "new" / Id(n);
  return WriteFile(file, Message(n));
}

int MakeInbox(const fs::path& maildir, long long count) {
  for (const char* sub : {"tmp", "new", "cur"}) fs::create_directories(maildir / sub);
  for (long long n = 0; n < count; ++n)
    if (!Deliver(maildir, n, n % 3 == 0)) return Fail("cannot write a message in " + maildir.string());
  return 0;
}

std::vector<fs::path> MessageFiles(const fs::path& maildir) {
  std::vector<fs::path> files;
  for (const char* sub : {"new", "cur"})
    for (const auto& entry : fs::directory_iterator(maildir / sub))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// About 1% of the inbox: a third of it new mail, a third read on the desktop,
// a third gone from the inbox.
int Change(const fs::path& maildir) {
  const std::vector<fs::path> files = MessageFiles(maildir);
  const long long share = std::max<long long>(1, static_cast<long long>(files.size()) / 300);
  long long next = static_cast<long long>(files.size()) + 1000000;
  for (long long i = 0; i < share; ++i)
    if (!Deliver(maildir, next++, false)) return Fail("cannot write a message in " + maildir.string());
  long long read = 0, gone = 0;
  for (std::size_t i = 0; i < files.size() && (read < share || gone < share); i += 37) {
    const std::string name = files[i].filename().string();
    if (files[i].parent_path().filename() == "new" && read < share) {
      fs::rename(files[i], maildir / "cur" / (name + ":2,S"));
      ++read;
    } else if (gone < share) {
      fs::remove(files[i]);
      ++gone;
    }
  }
  return 0;
}

int AddContacts(const fs::path& file, const std::string& profile, long long count) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << "\n[Contacts:" << profile << "]\n";
  for (long long n = 0; n < count; ++n) out << "Contacto " << n << "=contacto" << n << "@ejemplo.es\n";
  return out.flush() ? 0 : Fail("cannot write " + file.string());
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Floor(const fs::path& maildir, const std::string& dbFile) {
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open(dbFile.c_str(), &db) != SQLITE_OK) return Fail("cannot open " + dbFile);
  bool ok = sqlite3_exec(db, "CREATE TABLE records(id INTEGER PRIMARY KEY, data BLOB NOT NULL); BEGIN", nullptr,
                         nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO records(data) VALUES(?)", -1, &insert, nullptr) == SQLITE_OK;
  for (const fs::path& file : MessageFiles(maildir)) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = ok && sqlite3_bind_blob(insert, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (!ok) return Fail("cannot write the floor's records into " + dbFile);
  std::printf("%.4f\n", Seconds(start));
  return 0;
}

int Measure(char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return Fail("cannot start a process");
  if (child == 0) {
    // What the command prints is not the measure's.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);
    execvp(argv[0], argv);
    std::fprintf(stderr, "bench_whole_sync: cannot run %s\n", argv[0]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return Fail("lost the process it started");
  const double seconds = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail(std::string(argv[0]) + " failed");
  std::printf("%.4f %ld\n", seconds, usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "inbox" && argc == 4) return MakeInbox(argv[2], std::atoll(argv[3]));
  if (command == "change" && argc == 3) return Change(argv[2]);
  if (command == "contacts" && argc == 5) return AddContacts(argv[2], argv[3], std::atoll(argv[4]));
  if (command == "floor" && argc == 4) return Floor(argv[2], argv[3]);
  if (command == "measure" && argc > 2) return Measure(argv + 2);
  if (command.empty() || command.rfind("--benchmark", 0) == 0) {
    // ./run bench passes Google Benchmark's options to every program; they mean nothing here.
    const std::string script = KD_WHOLE_SYNC_SCRIPT;
    const std::string bin = fs::path(fs::read_symlink("/proc/self/exe")).parent_path().string();
    execl("/bin/bash", "bash", script.c_str(), bin.c_str(), static_cast<char*>(nullptr));
    return Fail("cannot run " + script);
  }
  return Fail("usage: bench_whole_sync [inbox MAILDIR N | change MAILDIR | contacts FILE PROFILE C | "
              "floor MAILDIR DB | measure COMMAND...]");
}
