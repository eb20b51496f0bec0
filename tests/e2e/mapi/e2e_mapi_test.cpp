// A mail sync as a person runs it: syncmgr loading the built Mevo20, which
// loads the Simple MAPI library of the build ("Mapi32.dll") over a copy of
// the sample Maildir, against a handheld file, over several runs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mail_world.h"

namespace {

using namespace mail_e2e;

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

// On a terminal, a run keeps one line with the records sent to the handheld
// and received from it so far; into a pipe it adds nothing.
TEST_F(MailSync, RunProgressShowsOnATerminalOnly) {
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
  const std::vector<std::string> run = {"run", "--conduit", BuildDir() + "/lib/libMevo20.so", "--user", User(),
                                        "--handheld", Handheld()};
  const Outcome piped = Syncmgr(run);
  EXPECT_EQ(piped.status, 0) << piped.output;
  EXPECT_FALSE(Contains(piped.output, "registros enviados")) << piped.output;
  EXPECT_FALSE(Contains(piped.output, "\r")) << piped.output;

  // The first run wrote the five inbox messages and read the outbox record.
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Adi\xF3s", "luis@ejemplo.es"));
  const Outcome terminal = Shell("script -qec " + Quote(SyncmgrCommand(run)) + " /dev/null");
  EXPECT_EQ(terminal.status, 0) << terminal.output;
  EXPECT_TRUE(Contains(terminal.output, "\r\033[KHandheld: 0 registros enviados, 1 recibidos")) << terminal.output;
  EXPECT_TRUE(Contains(terminal.output, "OpenConduit: 0")) << terminal.output;
}

}  // namespace
