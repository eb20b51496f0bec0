// A mail sync as a person runs it over an IMAP account: syncmgr loading the
// built Mevo20, which loads the Simple MAPI library of the build, whose
// profile names an account on a private Dovecot and an SMTP sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "imap_world.h"
#include "test_support/cutting_proxy.h"

namespace {

using namespace mail_e2e;

using Texts = std::vector<std::string>;
const Texts kSample = {"*Factura de febrero", "Reunión del lunes", "Fotos y plan de la excursión",
                          "URGENTE: cambio de sala para hoy"};

// The lines that start with the text.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  return lines;
}

TEST_F(ImapMailSync, MailFlowsBothWaysOverSeveralRuns) {
  const std::string longSubject = AddDemoOutbox();

  // Run 1: the outbox goes out by SMTP and into Sent, the inbox to the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola Pepe"});
  const auto sent = m_sink.Received();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(SubjectOf(sent[0]), "(Alta prioridad) Hola");
  EXPECT_TRUE(Contains(sent[0], "X-RcptTo: luis@ejemplo.es, marta@ejemplo.es")) << sent[0];
  EXPECT_TRUE(Contains(sent[0], "Nos vemos a las diez.\r\nAna, desde el Tavix") ||
              Contains(sent[0], "Nos vemos a las diez.\nAna, desde el Tavix"))
      << sent[0];
  EXPECT_EQ(SubjectOf(sent[1]), longSubject.substr(0, 256));
  EXPECT_EQ(Folder("Sent"), (std::vector<std::string>{"*(Alta prioridad) Hola", "*" + longSubject.substr(0, 256)}));

  auto inbox = Records(CAT_INBOX);
  ASSERT_NO_FATAL_FAILURE(ExpectSampleInbox(inbox));
  const std::string attached = "* Hay archivos 2 adjuntos a este mensaje en el Desktop.\n\n\xA1Hola a los dos!\n\nOs mando";
  EXPECT_EQ(inbox[2].Body().substr(0, attached.size()), attached);
  EXPECT_EQ(inbox[4].Subject().size(), 286u) << "a long desktop subject arrives whole";
  auto desktop = Folder("INBOX");
  ASSERT_EQ(desktop.size(), 5u);
  EXPECT_EQ(Texts(desktop.begin(), desktop.begin() + 4), kSample) << "copying to the handheld marks nothing read";

  // The handheld user reads one, files one and deletes one; on the server
  // one message goes away and a new one arrives.
  ReadFileAndDeleteOnTheHandheld(inbox);
  ASSERT_EQ(m_server.Doveadm("expunge -u ana mailbox INBOX uid 5").status, 0);
  ASSERT_TRUE(m_server.Deliver("From: Luis <luis@ejemplo.es>\nTo: ana@ejemplo.es\nSubject: Nueva cita\n"
                               "Date: Sun, 9 Mar 2025 12:00:00 +0100\nMessage-ID: <cita@ejemplo.es>\n\nEl martes a las once.\n"));

  // Run 2: the handheld's changes reach the server, the server's the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
  EXPECT_EQ(Subjects(CAT_INBOX), (std::vector<std::string>{"Factura de febrero", "Reuni\xF3n del lunes", "Nueva cita"}));
  EXPECT_EQ(Subjects(CAT_FILED), std::vector<std::string>{"Fotos y plan de la excursi\xF3n"});
  EXPECT_EQ(Folder("INBOX"), (Texts{"*Factura de febrero", "*Reunión del lunes", "Nueva cita"}));
  EXPECT_EQ(Folder("Trash"), (Texts{"*Fotos y plan de la excursión", "*URGENTE: cambio de sala para hoy"}));

  // Run 3: nothing changed, nothing moves.
  const auto handheldBefore = Syncmgr({"list", Handheld(), "MailDB"}).output;
  EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
  EXPECT_EQ(Syncmgr({"list", Handheld(), "MailDB"}).output, handheldBefore);
  EXPECT_EQ(Folder("INBOX").size(), 3u);
  EXPECT_EQ(Folder("Trash").size(), 2u);
  EXPECT_EQ(m_sink.Received().size(), 2u);
}

// The 16-bit system logs on with the user's mailbox address, which names the
// same profile and so the same account.
TEST_F(ImapMailSync, TheSixteenBitThunkReachesTheSameAccount) {
  WriteSettings("mapi", "", CDovecot::kPassword);
  EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
  const auto inbox = Records(CAT_INBOX);
  ASSERT_EQ(inbox.size(), 5u);
  EXPECT_EQ(inbox[1].Subject(), "Reuni\xF3n del lunes");
  EXPECT_EQ(Folder("INBOX").size(), 5u);
}

// The messages of every shape the MIME tests know reach the handheld exactly
// as they do through a Maildir: the same records, byte for byte, but for the
// date of a message that carries none (the Maildir's file time, the
// server's arrival time).
TEST(MailOverImapAndMaildir, ReachesTheHandheldAlike) {
  ASSERT_FALSE(BuildDir().empty()) << "KD_BUILD_DIR names the build folder (set by CTest)";
  const fs::path data = SourceDir() / "peers" / "mailbox" / "tests" / "data";
  std::vector<fs::path> messages;
  for (const fs::path& folder : {data, data / "corpus"})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".eml") messages.push_back(entry.path());
  std::sort(messages.begin(), messages.end());
  ASSERT_GE(messages.size(), 10u);

  CMailWorld maildir;
  maildir.PrepareUserAndHandheld();
  fs::create_directories(maildir.m_dir.Root() / "desktop");
  fs::copy_file(kExampleMaildir / "mapi32.ini", maildir.m_dir.Root() / "desktop" / "mapi32.ini");
  for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(maildir.m_dir.Root() / "desktop" / "Maildir" / sub);
  maildir.WriteSettings("mapi32", "Ana", "secreto");
  CImapWorld imap;
  ASSERT_TRUE(imap.m_server.Running()) << imap.m_server.Why();
  imap.PrepareUserAndHandheld();
  imap.WriteProfile();
  imap.WriteSettings("mapi32", "Ana", CDovecot::kPassword);
  int n = 0;
  for (const fs::path& message : messages) {
    char name[64];
    std::snprintf(name, sizeof name, "desktop/Maildir/new/17000000%02d.M1P1Q%d.corpus", n, n);
    ++n;
    maildir.m_dir.Write(name, ReadWholeFile(message));
    ASSERT_TRUE(imap.m_server.Deliver(ReadWholeFile(message))) << message;
  }
  EXPECT_EQ(maildir.Sync(), "19\t\n" + kRunOk);
  EXPECT_EQ(imap.Sync(), "19\t\n" + kRunOk);

  const std::vector<HhRecord> byMaildir = maildir.AllRecords(), byImap = imap.AllRecords();
  ASSERT_EQ(byImap.size(), messages.size());
  ASSERT_EQ(byMaildir.size(), messages.size());
  for (std::size_t i = 0; i < byImap.size(); ++i) {
    const std::string name = messages[i].filename().string();
    const bool dated = Contains(ReadWholeFile(messages[i]), "\nDate:") || ReadWholeFile(messages[i]).rfind("Date:", 0) == 0;
    if (dated) EXPECT_EQ(byImap[i].bytes, byMaildir[i].bytes) << name;
    else EXPECT_EQ(byImap[i].bytes.substr(4), byMaildir[i].bytes.substr(4)) << name;
    EXPECT_EQ(byImap[i].category, byMaildir[i].category) << name;
  }
}

// A new UIDVALIDITY renames every message: the conduit finds its mail again
// by what it is, so nothing is deleted on either side and nothing doubles,
// and what the handheld does next still reaches the server.
TEST_F(ImapMailSync, ANewUidValidityDeletesNothingAndDoublesNothing) {
  EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
  const auto inbox = Records(CAT_INBOX);
  ASSERT_EQ(inbox.size(), 5u);
  const unsigned validity = m_server.UidValidity("INBOX");
  ASSERT_EQ(m_server.Doveadm("mailbox update -u ana --uid-validity " + std::to_string(validity + 1000) + " INBOX").status, 0);
  const Outcome got = Syncmgr({"get", Handheld(), "MailDB", inbox[1].id});
  std::string bytes = Unhex(got.output.substr(0, got.output.find('\n')));
  bytes[4] = static_cast<char>(bytes[4] | 0x80);
  ASSERT_EQ(Syncmgr({"change", Handheld(), "MailDB", inbox[1].id, "--hex", Hex(bytes)}).status, 0);

  EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
  EXPECT_EQ(Records(CAT_INBOX).size(), 5u) << "nothing doubled on the handheld";
  const auto desktop = Folder("INBOX");
  ASSERT_EQ(desktop.size(), 5u) << "nothing deleted on the server";
  EXPECT_EQ(desktop[1], "*Reunión del lunes") << "the handheld's read mark found its message";
  EXPECT_EQ(Folder("Trash").size(), 0u);
  EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
  EXPECT_EQ(Records(CAT_INBOX).size(), 5u);
}

// A cache smaller than the inbox keeps the newest mail within its size; the
// runs' outcome is the same as with every message cached.
TEST_F(ImapMailSync, TheCacheKeepsWithinTheProfilesSize) {
  WriteProfile("ImapCacheSize=3K\n");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Sync(), "19\t\n" + kRunOk) << run;
    EXPECT_EQ(Records(CAT_INBOX).size(), 5u) << run;
    std::uintmax_t bytes = 0;
    std::vector<std::string> uids;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Root() / "desktop" / "cache")) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name.find_first_not_of("0123456789") == std::string::npos) {
        bytes += entry.file_size();
        uids.push_back(name);
      }
    }
    EXPECT_GT(bytes, 0u) << run;
    EXPECT_LE(bytes, 3072u) << run;
    EXPECT_NE(std::find(uids.begin(), uids.end(), "5"), uids.end()) << "the newest message is kept";
    EXPECT_EQ(std::find(uids.begin(), uids.end(), "1"), uids.end()) << "the oldest is not";
  }
}

// A logon that fails (the password refused, the certificate not trusted,
// nobody listening) ends the run before any mail moves: the conduit's own
// account of it in the log, with the library's reason beside it, and one
// line on the error stream that gives both. The password is nowhere.
TEST_F(ImapMailSync, AFailedLogonFailsTheRunWithItsReason) {
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
  enum class eProfile { AsIs, WithoutCaFile, ClosedPort, BadCacheSize };
  struct Case {
    const char* what;
    const char* password;
    eProfile profile;
    const char* reason;
  } cases[] = {
      {"wrong password", "equivocada", eProfile::AsIs, "ha rechazado el usuario ana o su clave"},
      {"untrusted certificate", CDovecot::kPassword, eProfile::WithoutCaFile, "no es de confianza"},
      {"server unreachable", CDovecot::kPassword, eProfile::ClosedPort, "no se puede conectar con imaps://127.0.0.1:"},
      {"a cache size that is none", CDovecot::kPassword, eProfile::BadCacheSize, "ImapCacheSize=mucho: hace falta"},
  };
  for (const Case& c : cases) {
    WriteSettings("mapi32", "Ana", c.password);
    WriteProfile(c.profile == eProfile::BadCacheSize ? "ImapCacheSize=mucho\n" : "");
    std::string profile = ReadWholeFile(m_dir.Path("desktop/mapi32.ini"));
    if (c.profile == eProfile::WithoutCaFile) {
      const std::size_t at = profile.find("CaFile=");
      profile.erase(at, profile.find('\n', at) + 1 - at);
    } else if (c.profile == eProfile::ClosedPort) {
      const std::string port = ":" + std::to_string(m_server.ImapsPort()) + "/";
      profile.replace(profile.find(port), port.size(), ":" + std::to_string(FreeLoopbackPort()) + "/");
    }
    m_dir.Write("desktop/mapi32.ini", profile);
    const std::string log = Sync();
    const auto details = LinesStartingWith(log, "22\t");
    ASSERT_EQ(details.size(), 1u) << c.what << ": " << log;
    EXPECT_EQ(log, "19\t\n" + details[0] + "\n" + kHeader + kLogonFailed + kRunFailed) << c.what;
    EXPECT_TRUE(details[0].rfind("22\tMapi32: ", 0) == 0) << details[0];
    EXPECT_TRUE(Contains(details[0], c.reason)) << c.what << ": " << details[0];
    const auto said = LinesStartingWith(m_lastRun, "syncmgr: ");
    ASSERT_EQ(said.size(), 1u) << c.what << ": " << m_lastRun;
    EXPECT_TRUE(Contains(said[0], c.reason)) << c.what << ": " << said[0];
    EXPECT_FALSE(Contains(m_lastRun + ReadWholeFile(m_dir.Path("U/sync.log")), c.password)) << c.what;
    EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola"}) << c.what << ": nothing was sent";
    EXPECT_EQ(Records(CAT_INBOX).size(), 0u) << c.what;
  }
  EXPECT_EQ(m_sink.Received().size(), 0u);
}

// The link to the server drops at some point of a run (after a given number
// of the server's bytes): that run fails or ends, and the next one, over a
// good link, leaves both sides as a run without trouble would have: each
// message once on the handheld, the handheld's changes on the server, the
// outgoing message sent once.
class ImapLinkDrops : public ImapMailSync, public ::testing::WithParamInterface<std::size_t> {
 public:
  // The moment of every case: the sample on the handheld, then a message
  // read, one filed and one deleted there, one written, one new on the
  // server.
  void ChangeBothSides() {
    EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
    ReadFileAndDeleteOnTheHandheld(Records(CAT_INBOX));
    AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
    ASSERT_TRUE(
        m_server.Deliver("From: luis@ejemplo.es\nSubject: Nueva cita\nDate: Sun, 9 Mar 2025 12:00:00 +0100\n\nOnce.\n"));
  }

 protected:
  // The profile names the relay instead of the server.
  void ThroughProxy(const CCuttingProxy& proxy) const {
    WriteProfile();
    std::string profile = ReadWholeFile(m_dir.Path("desktop/mapi32.ini"));
    const std::string port = ":" + std::to_string(m_server.ImapsPort()) + "/";
    profile.replace(profile.find(port), port.size(), ":" + std::to_string(proxy.Port()) + "/");
    m_dir.Write("desktop/mapi32.ini", profile);
  }
};

TEST_P(ImapLinkDrops, LosesAndDoublesNothing) {
  ChangeBothSides();
  {
    CCuttingProxy proxy(m_server.ImapsPort(), GetParam());
    ThroughProxy(proxy);
    Sync();
    EXPECT_TRUE(proxy.Cut()) << "the run went on for " << proxy.FromServer() << " bytes only";
  }
  WriteProfile();
  EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
  // A deletion that the cut kept from the server is undone on the handheld
  // too (the record comes back), or stays undone on the server alone (the
  // message waits in the inbox, unread): the conduit's own rules for a
  // mail system that could not delete. Either way each message is once on
  // each side.
  const std::string urgent = "URGENTE: cambio de sala para hoy";
  auto handheld = Subjects(CAT_INBOX);
  const bool undone = handheld.size() == 5 && handheld.back() == urgent;
  if (undone) handheld.pop_back();
  ASSERT_EQ(handheld.size(), 4u);
  EXPECT_EQ(handheld[2].size(), 286u);
  EXPECT_EQ(handheld, (std::vector<std::string>{"Factura de febrero", "Reuni\xF3n del lunes", handheld[2], "Nueva cita"}));
  EXPECT_EQ(Subjects(CAT_FILED), std::vector<std::string>{"Fotos y plan de la excursi\xF3n"});
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{});
  // Every message is on the server once, in the inbox or in the trash.
  auto inbox = Folder("INBOX");
  const auto trash = Folder("Trash");
  ASSERT_GE(inbox.size(), 4u);
  EXPECT_EQ(inbox[1], "*Reunión del lunes") << "the read mark reached the server";
  std::vector<std::string> everywhere = inbox;
  everywhere.insert(everywhere.end(), trash.begin(), trash.end());
  for (std::string& subject : everywhere)
    if (subject.rfind('*', 0) == 0) subject.erase(0, 1);
  std::sort(everywhere.begin(), everywhere.end());
  EXPECT_EQ(std::adjacent_find(everywhere.begin(), everywhere.end()), everywhere.end()) << "nothing doubled";
  EXPECT_EQ(everywhere.size(), 6u) << "nothing lost";
  EXPECT_TRUE(std::find(trash.begin(), trash.end(), "*Fotos y plan de la excursión") != trash.end());
  if (undone) {
    EXPECT_TRUE(std::find(inbox.begin(), inbox.end(), urgent) != inbox.end()) << "a record has its message";
  }
  EXPECT_EQ(m_sink.Received().size(), 1u) << "sent once";
  EXPECT_LE(Folder("Sent").size(), 1u);
}

// A link that drops once and can be made again costs the run nothing: it
// ends as a run without trouble does.
TEST_P(ImapLinkDrops, OnceIsMadeAgainWithinTheRun) {
  ChangeBothSides();
  {
    CCuttingProxy proxy(m_server.ImapsPort(), GetParam(), true);
    ThroughProxy(proxy);
    EXPECT_EQ(Sync(), "19\t\n" + kRunOk);
    EXPECT_TRUE(proxy.Cut()) << "the run went on for " << proxy.FromServer() << " bytes only";
  }
  auto handheld = Subjects(CAT_INBOX);
  ASSERT_EQ(handheld.size(), 4u);
  EXPECT_EQ(handheld, (std::vector<std::string>{"Factura de febrero", "Reuni\xF3n del lunes", handheld[2], "Nueva cita"}));
  EXPECT_EQ(Subjects(CAT_FILED), std::vector<std::string>{"Fotos y plan de la excursi\xF3n"});
  EXPECT_EQ(Folder("Trash"), (Texts{"*Fotos y plan de la excursión", "*URGENTE: cambio de sala para hoy"}));
  EXPECT_EQ(Folder("INBOX").size(), 4u);
  EXPECT_EQ(m_sink.Received().size(), 1u);
}

// From the TLS handshake, through the logon, the outbox, the listing, the
// bodies, to the read marks and moves near the end.
INSTANTIATE_TEST_SUITE_P(AtPointsOfARun, ImapLinkDrops, ::testing::Values(300u, 2000u, 3500u, 5000u, 6500u, 8000u, 9000u));

}  // namespace
