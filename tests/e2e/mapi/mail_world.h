// The world of a mail sync as a person runs it: a user folder with
// sync.ini, a copy of the sample Maildir behind the Simple MAPI library of
// the build, and a handheld file; syncmgr loads the built Mevo20 for each
// run. Handheld records are assembled by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../../platform/classlib/tests/test_dir.h"
#include "../shell.h"
#include "settings/password_scrambler.h"

namespace mail_e2e {

namespace fs = std::filesystem;

inline const fs::path kExampleMaildir = KD_EXAMPLE_MAILDIR;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// --- Handheld mail records, assembled by hand -------------------------------

// Flags word: read, append the signature; priority in bits 11-10.
enum : std::uint16_t { HH_READ = 0x8000, HH_SIGNATURE = 0x4000, HH_HIGH = 0x0000, HH_NORMAL = 0x0400 };
enum : int { CAT_INBOX = 0, CAT_OUTBOX = 1, CAT_FILED = 3 };

struct HhMail {
  std::uint16_t flags = HH_NORMAL;
  std::string subject, from, to, cc, bcc, replyTo, sentTo, body;
};

// A message the handheld user wrote: no sender, no date.
inline HhMail Outgoing(std::uint16_t flags, const std::string& subject, const std::string& to, const std::string& cc = "",
                const std::string& body = "") {
  HhMail m;
  m.flags = flags;
  m.subject = subject;
  m.to = to;
  m.cc = cc;
  m.body = body;
  return m;
}

// Date word, hour and minute (all 0: no date), the flags (big-endian), the
// eight texts each with its terminator, and one zero byte more.
inline std::string RecordBytes(const HhMail& m) {
  std::string bytes(4, '\0');
  bytes += static_cast<char>(m.flags >> 8);
  bytes += static_cast<char>(m.flags & 0xFF);
  for (const std::string* text : {&m.subject, &m.from, &m.to, &m.cc, &m.bcc, &m.replyTo, &m.sentTo, &m.body})
    bytes += *text + '\0';
  return bytes + '\0';
}

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += std::string{digits[c >> 4], digits[c & 15]};
  return hex;
}

inline std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// A record as `syncmgr list` shows it, with its texts taken apart.
struct HhRecord {
  std::string id;
  int category = -1;
  std::string marks;
  std::uint16_t flags = 0;
  std::vector<std::string> texts;  // subject, from, to, cc, bcc, reply-to, sent-to, body
  const std::string& Subject() const { return texts[0]; }
  const std::string& From() const { return texts[1]; }
  const std::string& Body() const { return texts[7]; }
  bool Read() const { return (flags & HH_READ) != 0; }
};

inline HhRecord ParseRecord(const std::string& bytes) {
  HhRecord r;
  r.flags = static_cast<std::uint16_t>((static_cast<unsigned char>(bytes.at(4)) << 8) |
                                       static_cast<unsigned char>(bytes.at(5)));
  std::size_t at = 6;
  for (int i = 0; i < 8; ++i) {
    const std::size_t end = bytes.find('\0', at);
    r.texts.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return r;
}

// --- The user's world: a user folder, a desktop Maildir, a handheld ----------

class CMailWorld {
 public:
  // The user's folder, a copy of the sample Maildir, an empty handheld mail
  // database, and settings for the 32-bit Simple MAPI system.
  void Prepare() {
    fs::create_directories(m_dir.Root() / "U" / "mail");
    fs::create_directories(m_dir.Root() / "tmp");
    fs::copy(kExampleMaildir, m_dir.Root() / "desktop", fs::copy_options::recursive);
    WriteSettings("mapi32", "Ana", "secreto");
    EXPECT_EQ(Syncmgr({"new-handheld", Handheld()}).status, 0);
    EXPECT_EQ(Syncmgr({"create-db", Handheld(), "MailDB", "--creator", "mail", "--type", "DATA"}).status, 0);
  }

  void WriteSettings(const char* interface, const char* profile, const char* password) const {
    m_dir.Write("U/sync.ini", std::string("[Mail]\r\nActivate=1\r\nSystem=Correo de Internet\r\nInterface=") +
                                  interface + "\r\nUserAccount=ana@ejemplo.es\r\nProfile=" + profile +
                                  "\r\nPassword=" + ScramblePassword(password).str() + "\r\n");
  }

  // syncmgr with the environment of the desktop: the mail profiles, the
  // temporary folder and the time zone; no module path unless given.
  Outcome Syncmgr(const std::vector<std::string>& args, const std::string& environment = "",
                  const std::string& folder = "") const {
    return Shell(SyncmgrCommand(args, environment, folder));
  }
  std::string SyncmgrCommand(const std::vector<std::string>& args, const std::string& environment = "",
                             const std::string& folder = "") const {
    std::string command = "env -u KD_MODULE_PATH TZ=Europe/Madrid KD_MAPI_PROFILES=" +
                          Quote(m_dir.Path("desktop/mapi32.ini")) + " TMPDIR=" + Quote(m_dir.Path("tmp")) + " " +
                          environment + " " + Quote(BuildDir() + "/bin/syncmgr");
    for (const std::string& arg : args) command += " " + Quote(arg);
    if (!folder.empty()) command = "cd " + Quote(folder) + " && " + command;
    return command;
  }

  // One sync run with the given conduit; gives the sync log entries it wrote.
  std::string Sync(const std::string& conduit = "", const std::string& environment = "",
                   const std::string& folder = "") {
    const std::string before = ReadFile(m_dir.Path("U/sync.log"));
    const Outcome run = Syncmgr({"run", "--conduit", conduit.empty() ? BuildDir() + "/lib/libMevo20.so" : conduit,
                                 "--user", User(), "--handheld", Handheld()},
                                environment, folder);
    m_lastRun = run.output;
    // syncmgr exits 0 after a run that succeeded, 5 after one that failed
    // and 3 when the conduit made none, each failure with its reason.
    const std::string log = ReadFile(m_dir.Path("U/sync.log")).substr(before.size());
    const bool bFailed = log.ends_with("21\tCorreo\n");
    const bool bNoRun = !bFailed && !log.ends_with("20\tCorreo\n");
    EXPECT_EQ(run.status, bFailed ? 5 : bNoRun ? 3 : 0) << run.output;
    EXPECT_EQ(Contains(run.output, "syncmgr: la sincronización ha fallado: "), bFailed) << run.output;
    EXPECT_EQ(Contains(run.output, "syncmgr: el conducto no ha sincronizado: "), bNoRun) << run.output;
    EXPECT_TRUE(Contains(run.output, "OpenConduit: 0\n")) << run.output;
    EXPECT_TRUE(fs::is_empty(m_dir.Root() / "tmp")) << "no attachment file outlives the run";
    return log;
  }

  std::string AddRecord(int category, const HhMail& mail) const {
    const Outcome add = Syncmgr({"add", Handheld(), "MailDB", std::to_string(category), "--hex", Hex(RecordBytes(mail))});
    EXPECT_EQ(add.status, 0) << add.output;
    return add.output.substr(0, add.output.find('\n'));
  }

  std::vector<HhRecord> Records(int category) const {
    const Outcome list = Syncmgr({"list", Handheld(), "MailDB"});
    EXPECT_EQ(list.status, 0) << list.output;
    std::istringstream lines(list.output);
    std::string line;
    std::getline(lines, line);  // headings
    std::vector<HhRecord> records;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string id, cat, marks, size, data;
      std::getline(fields, id, '\t');
      std::getline(fields, cat, '\t');
      std::getline(fields, marks, '\t');
      std::getline(fields, size, '\t');
      std::getline(fields, data, '\t');
      if (std::stoi(cat) != category) continue;
      HhRecord record = ParseRecord(Unhex(data));
      record.id = id;
      record.category = std::stoi(cat);
      record.marks = marks;
      records.push_back(record);
    }
    return records;
  }

  std::vector<std::string> Subjects(int category) const {
    std::vector<std::string> subjects;
    for (const HhRecord& r : Records(category)) subjects.push_back(r.Subject());
    return subjects;
  }

  // The messages of a folder of the desktop Maildir ("", ".Outbox", ".Trash"),
  // new/ and cur/ together, by file name.
  std::map<std::string, std::string> Desktop(const std::string& folder) const {
    std::map<std::string, std::string> files;
    for (const char* sub : {"new", "cur"}) {
      const fs::path path = m_dir.Root() / "desktop" / "Maildir" / folder / sub;
      if (!fs::exists(path)) continue;
      for (const auto& entry : fs::directory_iterator(path))
        files[std::string(sub) + "/" + entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  std::string User() const { return m_dir.Path("U"); }
  std::string Handheld() const { return m_dir.Path("U/handheld.db"); }

  TestDir m_dir;
  // What syncmgr said during the last sync run.
  std::string m_lastRun;
};

class MailSync : public ::testing::Test, public CMailWorld {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BuildDir().empty()) << "KD_BUILD_DIR names the build folder (set by CTest)";
    Prepare();
  }
};

// The Subject header of a message file, unfolded.
inline std::string SubjectOf(const std::string& message) {
  const std::size_t start = message.find("\nSubject: ");
  if (start == std::string::npos) return "(none)";
  std::string value;
  for (std::size_t i = start + 10; i < message.size(); ++i) {
    if (message[i] == '\r') continue;
    if (message[i] == '\n') {
      if (i + 1 < message.size() && (message[i + 1] == ' ' || message[i + 1] == '\t')) continue;
      break;
    }
    value += message[i];
  }
  return value;
}

inline const std::string kRunOk = "20\tCorreo\n";
inline const std::string kRunFailed = "21\tCorreo\n";
inline const std::string kHeader = "-1\t-- Correo\n";
inline const std::string kLogonFailed = "13\t   - Fallo al intentar conectarse al Desktop Mail System.\n";
inline const std::string kUserMissing =
    "13\t   -  Debe introducir la informaci\xF3n sobre el usuario del Desktop Mail System en el archivo sync.ini "
    "file.\n";
inline const std::string kNotFound = "13\t   - Fallo al intentar recuperar el mensaje siguiente del Desktop Mail System.\n";
inline const std::string kNotSent = "13\t   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:\n";

}  // namespace mail_e2e
