// A mail sync as a person runs it: syncmgr loading the built Mevo20, which
// loads the Simple MAPI library of the build ("Mapi32.dll") over a copy of
// the sample Maildir, against a handheld file, over several runs.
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

namespace {

namespace fs = std::filesystem;

const fs::path kExampleMaildir = fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "examples" / "maildir";

std::string ReadFile(const fs::path& path) {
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
HhMail Outgoing(std::uint16_t flags, const std::string& subject, const std::string& to, const std::string& cc = "",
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
std::string RecordBytes(const HhMail& m) {
  std::string bytes(4, '\0');
  bytes += static_cast<char>(m.flags >> 8);
  bytes += static_cast<char>(m.flags & 0xFF);
  for (const std::string* text : {&m.subject, &m.from, &m.to, &m.cc, &m.bcc, &m.replyTo, &m.sentTo, &m.body})
    bytes += *text + '\0';
  return bytes + '\0';
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += std::string{digits[c >> 4], digits[c & 15]};
  return hex;
}

std::string Unhex(const std::string& hex) {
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

HhRecord ParseRecord(const std::string& bytes) {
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

class MailSync : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BuildDir().empty()) << "KD_BUILD_DIR names the build folder (set by CTest)";
    fs::create_directories(m_dir.Root() / "U" / "mail");
    fs::create_directories(m_dir.Root() / "tmp");
    fs::copy(kExampleMaildir, m_dir.Root() / "desktop", fs::copy_options::recursive);
    WriteSettings("mapi32", "Ana", "secreto");
    ASSERT_EQ(Syncmgr({"new-handheld", Handheld()}).status, 0);
    ASSERT_EQ(Syncmgr({"create-db", Handheld(), "MailDB", "--creator", "mail", "--type", "DATA"}).status, 0);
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
    std::string command = "env -u KD_MODULE_PATH TZ=Europe/Madrid KD_MAPI_PROFILES=" +
                          Quote(m_dir.Path("desktop/mapi32.ini")) + " TMPDIR=" + Quote(m_dir.Path("tmp")) + " " +
                          environment + " " + Quote(BuildDir() + "/bin/syncmgr");
    for (const std::string& arg : args) command += " " + Quote(arg);
    if (!folder.empty()) command = "cd " + Quote(folder) + " && " + command;
    return Shell(command);
  }

  // One sync run with the given conduit; gives the sync log entries it wrote.
  // syncmgr exits 0 after a run that succeeded, 5 with a reason after one
  // that failed.
  std::string Sync(const std::string& conduit = "", const std::string& environment = "",
                   const std::string& folder = "") {
    const std::string before = ReadFile(m_dir.Path("U/sync.log"));
    const Outcome run = Syncmgr({"run", "--conduit", conduit.empty() ? BuildDir() + "/lib/libMevo20.so" : conduit,
                                 "--user", User(), "--handheld", Handheld()},
                                environment, folder);
    const std::string log = ReadFile(m_dir.Path("U/sync.log")).substr(before.size());
    const bool bFailed = log.ends_with("21\tCorreo\n");
    EXPECT_EQ(run.status, bFailed ? 5 : 0) << run.output;
    EXPECT_EQ(Contains(run.output, "syncmgr: la sincronización ha fallado: "), bFailed) << run.output;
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
};

// The Subject header of a message file, unfolded.
std::string SubjectOf(const std::string& message) {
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

const std::string kRunOk = "20\tCorreo\n";
const std::string kRunFailed = "21\tCorreo\n";
const std::string kHeader = "-1\t-- Correo\n";
const std::string kLogonFailed = "13\t   - Fallo al intentar conectarse al Desktop Mail System.\n";
const std::string kUserMissing =
    "13\t   -  Debe introducir la informaci\xF3n sobre el usuario del Desktop Mail System en el archivo sync.ini "
    "file.\n";
const std::string kNotFound = "13\t   - Fallo al intentar recuperar el mensaje siguiente del Desktop Mail System.\n";
const std::string kNotSent = "13\t   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:\n";

TEST_F(MailSync, MailFlowsBothWaysOverSeveralRuns) {
  ASSERT_EQ(Syncmgr({"set-pref", Handheld(), "mail", "3", "--hex", Hex(std::string("Ana, desde el Tavix") + '\0')})
                .status,
            0);
  std::string longSubject;
  for (int i = 0; i < 30; ++i) longSubject += "abcdefghi ";  // 300 characters
  AddRecord(CAT_OUTBOX,
            Outgoing(HH_HIGH | HH_SIGNATURE, "Hola", "luis@ejemplo.es (Luis P\xE9rez)", "marta", "Nos vemos a las diez."));
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, longSubject, "desconocido@otro.es", "", "Texto"));
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola Pepe", "pepe"));
  // "pepe" is neither an address nor a contact: the mail system refuses it
  // at every run, and the record stays on the handheld.
  const std::string pepeRefused = kHeader + kNotSent + "-1\t\tA:pepe, Hola Pepe\n";

  // Run 1: the outbox goes to the desktop, the desktop inbox to the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + pepeRefused + kRunOk);
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola Pepe"});
  const auto outbox = Desktop(".Outbox");
  ASSERT_EQ(outbox.size(), 2u);
  std::vector<std::string> sent;
  for (const auto& [name, text] : outbox) sent.push_back(text);
  if (!Contains(sent[0], "Hola")) std::swap(sent[0], sent[1]);
  EXPECT_EQ(SubjectOf(sent[0]), "(Alta prioridad) Hola");
  EXPECT_TRUE(Contains(sent[0], "luis@ejemplo.es>")) << sent[0];
  EXPECT_TRUE(Contains(sent[0], "Cc: Marta Ruiz <marta@ejemplo.es>")) << sent[0];
  EXPECT_TRUE(Contains(sent[0], "Nos vemos a las diez.\nAna, desde el Tavix")) << sent[0];
  EXPECT_EQ(SubjectOf(sent[1]), longSubject.substr(0, 256));
  EXPECT_TRUE(Contains(sent[1], "To: desconocido@otro.es")) << sent[1];
  EXPECT_FALSE(Contains(sent[1], "Ana, desde el Tavix")) << "no signature asked for";

  auto inbox = Records(CAT_INBOX);
  ASSERT_EQ(inbox.size(), 5u);
  EXPECT_EQ(inbox[0].Subject(), "Factura de febrero");
  EXPECT_TRUE(inbox[0].Read()) << "read on the desktop already";
  EXPECT_EQ(inbox[1].Subject(), "Reuni\xF3n del lunes");
  EXPECT_EQ(inbox[1].From(), "luis@ejemplo.es (Luis P\xE9rez)");
  EXPECT_FALSE(inbox[1].Read());
  const std::string attached = "* Hay archivos 2 adjuntos a este mensaje en el Desktop.\n\n\xA1Hola a los dos!\n\nOs mando";
  EXPECT_EQ(inbox[2].Body().substr(0, attached.size()), attached);
  EXPECT_EQ(inbox[3].Subject(), "URGENTE: cambio de sala para hoy");
  EXPECT_EQ(inbox[4].Subject().size(), 286u) << "a long desktop subject arrives whole";
  EXPECT_EQ(Desktop("").size(), 5u);
  EXPECT_EQ(Desktop("").count("cur/1740989520.M000001P4242Q1.escritorio:2,S"), 1u);
  for (const char* q : {"Q2", "Q3", "Q4", "Q5"}) {
    bool unread = false;
    for (const auto& [name, text] : Desktop("")) unread |= Contains(name, q) && name.rfind("new/", 0) == 0;
    EXPECT_TRUE(unread) << q << ": copying to the handheld marks nothing read";
  }

  // The handheld user reads one, files one and deletes one; on the desktop
  // one message goes away and a new one arrives.
  HhRecord reunion = inbox[1];
  const Outcome got = Syncmgr({"get", Handheld(), "MailDB", reunion.id});
  std::string bytes = Unhex(got.output.substr(0, got.output.find('\n')));
  bytes[4] = static_cast<char>(bytes[4] | 0x80);
  ASSERT_EQ(Syncmgr({"change", Handheld(), "MailDB", reunion.id, "--hex", Hex(bytes)}).status, 0);
  ASSERT_EQ(Syncmgr({"move", Handheld(), "MailDB", inbox[2].id, std::to_string(CAT_FILED)}).status, 0);
  ASSERT_EQ(Syncmgr({"delete", Handheld(), "MailDB", inbox[3].id}).status, 0);
  const fs::path maildir = m_dir.Root() / "desktop" / "Maildir";
  fs::rename(maildir / "new" / "1741360841.M000005P4242Q5.escritorio", m_dir.Root() / "archived.eml");
  m_dir.Write("desktop/Maildir/new/1741500000.M000006P4242Q6.escritorio",
              "From: Luis <luis@ejemplo.es>\nTo: ana@ejemplo.es\nSubject: Nueva cita\n"
              "Date: Sun, 9 Mar 2025 12:00:00 +0100\nMessage-ID: <cita@ejemplo.es>\n\nEl martes a las once.\n");

  // Run 2: the handheld's changes reach the desktop, the desktop's the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + pepeRefused + kRunOk);
  EXPECT_EQ(Subjects(CAT_INBOX), (std::vector<std::string>{"Factura de febrero", "Reuni\xF3n del lunes", "Nueva cita"}));
  EXPECT_EQ(Subjects(CAT_FILED), std::vector<std::string>{"Fotos y plan de la excursi\xF3n"});
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola Pepe"});
  const auto desktop = Desktop("");
  EXPECT_EQ(desktop.size(), 3u);
  EXPECT_EQ(desktop.count("cur/1741080672.M000002P4242Q2.escritorio:2,S"), 1u) << "read on the handheld";
  EXPECT_EQ(desktop.count("new/1741500000.M000006P4242Q6.escritorio"), 1u);
  const auto trash = Desktop(".Trash");
  EXPECT_EQ(trash.size(), 2u) << "filed and deleted on the handheld";
  EXPECT_EQ(trash.count("cur/1741194175.M000003P4242Q3.escritorio:2,S"), 1u);
  EXPECT_EQ(trash.count("cur/1741247223.M000004P4242Q4.escritorio:2,S"), 1u);

  // Run 3: nothing changed, nothing moves.
  const auto handheldBefore = Syncmgr({"list", Handheld(), "MailDB"}).output;
  EXPECT_EQ(Sync(), "19\t\n" + pepeRefused + kRunOk);
  EXPECT_EQ(Syncmgr({"list", Handheld(), "MailDB"}).output, handheldBefore);
  EXPECT_EQ(Desktop("").size(), 3u);
  EXPECT_EQ(Desktop(".Outbox").size(), 2u);
  EXPECT_EQ(Desktop(".Trash").size(), 2u);
}

TEST_F(MailSync, FailedLogonEndsTheRunBeforeAnyMail) {
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
  struct Case {
    const char* profile;
    const char* password;
    std::string log;
  } cases[] = {
      {"Ana", "Secreto", "19\t\n" + kHeader + kLogonFailed + kRunFailed},
      {"Ana", "", "19\t\n" + kHeader + kLogonFailed + kUserMissing + kRunFailed},
      {"", "mal", "19\t\n" + kHeader + kLogonFailed + kUserMissing + kRunFailed},
  };
  for (const Case& c : cases) {
    WriteSettings("MAPI32", c.profile, c.password);  // the name in any letter case
    EXPECT_EQ(Sync(), c.log) << c.profile << "/" << c.password;
    EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola"}) << "nothing was sent";
    EXPECT_EQ(Records(CAT_INBOX).size(), 0u);
  }
  EXPECT_EQ(Desktop(".Outbox").size(), 0u);
}

// The conduit looks for the mail library in its own folder first, and the
// build keeps both there: these runs use a copy of the conduit alone in a
// folder of its own.
TEST_F(MailSync, MissingLibraryOrEntryPointEndsTheRun) {
  fs::create_directories(m_dir.Root() / "conduit");
  const std::string conduit = m_dir.Path("conduit/libMevo20.so");
  fs::copy_file(BuildDir() + "/lib/libMevo20.so", conduit);
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));

  // Not beside the conduit, not on the module path: missing, even when the
  // current directory holds it.
  EXPECT_EQ(Sync(conduit, "", BuildDir() + "/lib"), "19\t\n" + kHeader + kLogonFailed + kRunFailed);
  EXPECT_EQ(Sync(conduit, "KD_MODULE_PATH=.", BuildDir() + "/lib"), "19\t\n" + kHeader + kLogonFailed + kRunFailed);
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola"});

  // A library without MAPIFindNext: the logon and the outbox work, the inbox
  // cannot be read.
  EXPECT_EQ(Sync(conduit, "KD_MODULE_PATH=" + Quote(BuildDir() + "/lib/mapi32-without-findnext")),
            "19\t\n" + kHeader + kNotFound + kRunFailed);
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{});
  EXPECT_EQ(Desktop(".Outbox").size(), 1u);
  EXPECT_EQ(Records(CAT_INBOX).size(), 0u);

  // The whole library on the module path.
  EXPECT_EQ(Sync(conduit, "KD_MODULE_PATH=" + Quote(BuildDir() + "/lib")), "19\t\n" + kRunOk);
  EXPECT_EQ(Records(CAT_INBOX).size(), 5u);
}

}  // namespace
