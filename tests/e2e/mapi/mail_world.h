// The world of a mail sync as a person runs it: a user folder with
// sync.ini, a copy of the sample Maildir behind the Simple MAPI library of
// the build, and a handheld file; syncmgr loads the built Mevo20 for each
// run. Handheld records are assembled by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "settings/password_scrambler.h"
#include "test_support/shell.h"
#include "test_support/files.h"
#include "test_support/project_dirs.h"
#include "test_support/temp_dir.h"

namespace mail_e2e {

namespace fs = std::filesystem;

inline const fs::path kExampleMaildir = SourceDir() / "examples" / "maildir";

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
  std::string bytes;  // the record as the handheld keeps it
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

inline const std::string kRunOk = "20\tCorreo\n";
inline const std::string kRunFailed = "21\tCorreo\n";
inline const std::string kHeader = "-1\t-- Correo\n";
inline const std::string kLogonFailed = "13\t   - Fallo al intentar conectarse al Desktop Mail System.\n";
inline const std::string kUserMissing =
    "13\t   -  Debe introducir la informaci\xF3n sobre el usuario del Desktop Mail System en el archivo sync.ini "
    "file.\n";
inline const std::string kNotFound = "13\t   - Fallo al intentar recuperar el mensaje siguiente del Desktop Mail System.\n";
inline const std::string kNotSent = "13\t   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:\n";
// "pepe", the third message of the demonstration's outbox, is neither an
// address nor known to any mail system: refused at every run.
inline const std::string kPepeRefused = kHeader + kNotSent + "-1\t\tA:pepe, Hola Pepe\n";

// --- The user's world: a user folder, a desktop Maildir, a handheld ----------

class CMailWorld {
 public:
  // The user's folder, a copy of the sample Maildir, an empty handheld mail
  // database, and settings for the 32-bit Simple MAPI system.
  void Prepare() {
    PrepareUserAndHandheld();
    fs::copy(kExampleMaildir, m_dir.Root() / "desktop", fs::copy_options::recursive);
    WriteSettings("mapi32", "Ana", "secreto");
  }

  // The user's folder, the temporary folder and an empty handheld mail
  // database: what every mail system's world starts with.
  void PrepareUserAndHandheld() {
    fs::create_directories(m_dir.Root() / "U" / "mail");
    fs::create_directories(m_dir.Root() / "tmp");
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
                          environment + " " + Quote(BuildPath("bin/syncmgr"));
    for (const std::string& arg : args) command += " " + Quote(arg);
    if (!folder.empty()) command = "cd " + Quote(folder) + " && " + command;
    return command;
  }

  // One sync run with the given conduit; gives the sync log entries it wrote.
  std::string Sync(const std::string& conduit = "", const std::string& environment = "",
                   const std::string& folder = "") {
    const std::string before = ReadWholeFile(m_dir.Path("U/sync.log"));
    const Outcome run = Syncmgr({"run", "--conduit", conduit.empty() ? BuildPath("lib/libMevo20.so") : conduit,
                                 "--user", User(), "--handheld", Handheld()},
                                environment, folder);
    m_lastRun = run.output;
    // syncmgr exits 0 after a run that succeeded, 5 after one that failed
    // and 3 when the conduit made none, each failure with its reason.
    const std::string log = ReadWholeFile(m_dir.Path("U/sync.log")).substr(before.size());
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

  // The records of the handheld mail database, in its order.
  std::vector<HhRecord> AllRecords() const {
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
      HhRecord record = ParseRecord(Unhex(data));
      record.id = id;
      record.category = std::stoi(cat);
      record.marks = marks;
      record.bytes = Unhex(data);
      records.push_back(record);
    }
    return records;
  }

  std::vector<HhRecord> Records(int category) const {
    std::vector<HhRecord> records;
    for (HhRecord& r : AllRecords())
      if (r.category == category) records.push_back(std::move(r));
    return records;
  }

  // The sample desktop inbox as every mail system puts it on the handheld:
  // five records in the desktop's order, the first read there already. Call
  // through ASSERT_NO_FATAL_FAILURE: a wrong count stops the test.
  static void ExpectSampleInbox(const std::vector<HhRecord>& inbox) {
    ASSERT_EQ(inbox.size(), 5u);
    EXPECT_EQ(inbox[0].Subject(), "Factura de febrero");
    EXPECT_TRUE(inbox[0].Read()) << "read on the desktop already";
    EXPECT_EQ(inbox[1].Subject(), "Reuni\xF3n del lunes");
    EXPECT_EQ(inbox[1].From(), "luis@ejemplo.es (Luis P\xE9rez)");
    EXPECT_FALSE(inbox[1].Read());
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
      const fs::path path = m_dir.Root() / m_maildir / folder / sub;
      if (!fs::exists(path)) continue;
      for (const auto& entry : fs::directory_iterator(path))
        files[std::string(sub) + "/" + entry.path().filename().string()] = ReadWholeFile(entry.path());
    }
    return files;
  }

  // A copy of the built conduit alone in a folder of its own. The conduit
  // looks for the mail library in its own folder first, and the build keeps
  // both there.
  std::string LoneConduit() const {
    fs::create_directories(m_dir.Root() / "conduit");
    const std::string conduit = m_dir.Path("conduit/libMevo20.so");
    fs::copy_file(BuildPath("lib/libMevo20.so"), conduit, fs::copy_options::overwrite_existing);
    return conduit;
  }

  // Runs of a lone conduit with an outgoing message "Hola": the mail library
  // missing (not beside the conduit, not on the module path, even when the
  // current directory holds it), then the library of the build's folder
  // lib/<withoutFolder> that lacks the function the inbox pass needs (the
  // open and the outbox work, the inbox fails with the log line given),
  // then the whole library.
  void ExpectMissingLibraryThenFunction(const std::string& withoutFolder, const std::string& inboxFailure) {
    const std::string conduit = LoneConduit();
    AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
    const std::string libraries = BuildPath("lib");
    for (const char* environment : {"", "KD_MODULE_PATH=."})
      EXPECT_EQ(Sync(conduit, environment, libraries), "19\t\n" + kHeader + kLogonFailed + kRunFailed) << environment;
    EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola"});

    EXPECT_EQ(Sync(conduit, "KD_MODULE_PATH=" + Quote(libraries + "/" + withoutFolder)),
              "19\t\n" + kHeader + inboxFailure + kRunFailed);
    EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{});
    EXPECT_EQ(Desktop(".Outbox").size(), 1u);
    EXPECT_EQ(Records(CAT_INBOX).size(), 0u);

    EXPECT_EQ(Sync(conduit, "KD_MODULE_PATH=" + Quote(libraries)), "19\t\n" + kRunOk);
    EXPECT_EQ(Records(CAT_INBOX).size(), 5u);
  }

  // --- The demonstration's story, which every mail system plays -------------

  // The signature, and three messages in the handheld's outbox: "Hola", of
  // high priority with the signature, to Luis with a copy to "marta"; one
  // whose subject (returned) has 300 characters, to an unknown address; and
  // "Hola Pepe" to "pepe".
  std::string AddDemoOutbox() const {
    EXPECT_EQ(Syncmgr({"set-pref", Handheld(), "mail", "3", "--hex", Hex(std::string("Ana, desde el Tavix") + '\0')})
                  .status,
              0);
    std::string longSubject;
    for (int i = 0; i < 30; ++i) longSubject += "abcdefghi ";
    AddRecord(CAT_OUTBOX, Outgoing(HH_HIGH | HH_SIGNATURE, "Hola", "luis@ejemplo.es (Luis P\xE9rez)", "marta",
                                   "Nos vemos a las diez."));
    AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, longSubject, "desconocido@otro.es", "", "Texto"));
    AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola Pepe", "pepe"));
    return longSubject;
  }

  // The sample's unread messages stay unread on the desktop after a run.
  void ExpectSampleStillUnread() const {
    for (const char* q : {"Q2", "Q3", "Q4", "Q5"}) {
      bool unread = false;
      for (const auto& [name, text] : Desktop("")) unread |= Contains(name, q) && name.rfind("new/", 0) == 0;
      EXPECT_TRUE(unread) << q << ": copying to the handheld marks nothing read";
    }
  }

  // The handheld user reads the second message of the inbox given, files
  // the third and deletes the fourth.
  void ReadFileAndDeleteOnTheHandheld(const std::vector<HhRecord>& inbox) const {
    ASSERT_GE(inbox.size(), 4u);
    const Outcome got = Syncmgr({"get", Handheld(), "MailDB", inbox[1].id});
    std::string bytes = Unhex(got.output.substr(0, got.output.find('\n')));
    bytes[4] = static_cast<char>(bytes[4] | 0x80);
    EXPECT_EQ(Syncmgr({"change", Handheld(), "MailDB", inbox[1].id, "--hex", Hex(bytes)}).status, 0);
    EXPECT_EQ(Syncmgr({"move", Handheld(), "MailDB", inbox[2].id, std::to_string(CAT_FILED)}).status, 0);
    EXPECT_EQ(Syncmgr({"delete", Handheld(), "MailDB", inbox[3].id}).status, 0);
  }

  // "Nueva cita" reaches the desktop inbox, with these headers besides.
  void NewDesktopMail(const std::string& headers = "") const {
    m_dir.Write(m_maildir + "/new/1741500000.M000006P4242Q6.escritorio",
                "From: Luis <luis@ejemplo.es>\nTo: ana@ejemplo.es\nSubject: Nueva cita\n"
                "Date: Sun, 9 Mar 2025 12:00:00 +0100\nMessage-ID: <cita@ejemplo.es>\n" +
                    headers + "\nEl martes a las once.\n");
  }

  // The sample's last message leaves the desktop inbox.
  void ArchiveDesktopMail() const {
    fs::rename(m_dir.Root() / m_maildir / "new" / "1741360841.M000005P4242Q5.escritorio",
               m_dir.Root() / "archived.eml");
  }

  // The desktop after the run that followed those changes.
  void ExpectDesktopAfterTheChanges() const {
    const auto desktop = Desktop("");
    EXPECT_EQ(desktop.size(), 3u);
    EXPECT_EQ(desktop.count("cur/1741080672.M000002P4242Q2.escritorio:2,S"), 1u) << "read on the handheld";
    EXPECT_EQ(desktop.count("new/1741500000.M000006P4242Q6.escritorio"), 1u);
    const auto trash = Desktop(".Trash");
    EXPECT_EQ(trash.size(), 2u) << "filed and deleted on the handheld";
    EXPECT_EQ(trash.count("cur/1741194175.M000003P4242Q3.escritorio:2,S"), 1u);
    EXPECT_EQ(trash.count("cur/1741247223.M000004P4242Q4.escritorio:2,S"), 1u);
  }

  // A run that ends before any mail moves, with the log given: the outgoing
  // "Hola" stays on the handheld, nothing reaches its inbox.
  void ExpectRunWithoutMail(const std::string& log, const std::string& why) {
    EXPECT_EQ(Sync(), log) << why;
    EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola"}) << why << ": nothing was sent";
    EXPECT_EQ(Records(CAT_INBOX).size(), 0u) << why;
  }

  // A run after those changes had reached both sides: nothing moves.
  void ExpectQuietRun(std::size_t nSent) {
    const auto handheldBefore = Syncmgr({"list", Handheld(), "MailDB"}).output;
    EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
    EXPECT_EQ(Syncmgr({"list", Handheld(), "MailDB"}).output, handheldBefore);
    EXPECT_EQ(Desktop("").size(), 3u);
    EXPECT_EQ(Desktop(".Outbox").size(), nSent);
    EXPECT_EQ(Desktop(".Trash").size(), 2u);
  }

  std::string User() const { return m_dir.Path("U"); }
  std::string Handheld() const { return m_dir.Path("U/handheld.db"); }

  TestDir m_dir;
  // The desktop Maildir, in m_dir.
  std::string m_maildir = "desktop/Maildir";
  // What syncmgr said during the last sync run.
  std::string m_lastRun;
};

class MailSync : public ::testing::Test, public CMailWorld {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BuildDir().empty()) << "the build folder is unknown";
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

}  // namespace mail_e2e
