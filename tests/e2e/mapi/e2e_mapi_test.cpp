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
  const std::string longSubject = AddDemoOutbox();

  // Run 1: the outbox goes to the desktop, the desktop inbox to the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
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
  ASSERT_NO_FATAL_FAILURE(ExpectSampleInbox(inbox));
  const std::string attached = "* Hay archivos 2 adjuntos a este mensaje en el Desktop.\n\n\xA1Hola a los dos!\n\nOs mando";
  EXPECT_EQ(inbox[2].Body().substr(0, attached.size()), attached);
  EXPECT_EQ(inbox[3].Subject(), "URGENTE: cambio de sala para hoy");
  EXPECT_EQ(inbox[4].Subject().size(), 286u) << "a long desktop subject arrives whole";
  EXPECT_EQ(Desktop("").size(), 5u);
  EXPECT_EQ(Desktop("").count("cur/1740989520.M000001P4242Q1.escritorio:2,S"), 1u);
  ExpectSampleStillUnread();

  // The handheld user reads one, files one and deletes one; on the desktop
  // one message goes away and a new one arrives.
  ReadFileAndDeleteOnTheHandheld(inbox);
  ArchiveDesktopMail();
  NewDesktopMail();

  // Run 2: the handheld's changes reach the desktop, the desktop's the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
  EXPECT_EQ(Subjects(CAT_INBOX), (std::vector<std::string>{"Factura de febrero", "Reuni\xF3n del lunes", "Nueva cita"}));
  EXPECT_EQ(Subjects(CAT_FILED), std::vector<std::string>{"Fotos y plan de la excursi\xF3n"});
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola Pepe"});
  ExpectDesktopAfterTheChanges();

  // Run 3: nothing changed, nothing moves.
  ExpectQuietRun(2u);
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
    ExpectRunWithoutMail(c.log, std::string(c.profile) + "/" + c.password);
  }
  EXPECT_EQ(Desktop(".Outbox").size(), 0u);
}

TEST_F(MailSync, MissingLibraryOrEntryPointEndsTheRun) {
  ExpectMissingLibraryThenFunction("mapi32-without-findnext", kNotFound);
}

// On a terminal, a run keeps one line with the records sent to the handheld
// and received from it so far; into a pipe it adds nothing.
TEST_F(MailSync, RunProgressShowsOnATerminalOnly) {
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
  const std::vector<std::string> run = {"run", "--conduit", BuildPath("lib/libMevo20.so"), "--user", User(),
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
