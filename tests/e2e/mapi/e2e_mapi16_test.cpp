// Mail syncs through the 16-bit thunk, as a person runs them: syncmgr loads
// the built Mevo20, which registers the Universal Thunk of the build's
// "Kernel32.Dll" with "MAPITH16.DLL", which serves every request through the
// Simple MAPI library of the build over a copy of the sample Maildir.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mail_world.h"

namespace {

using namespace mail_e2e;

const std::string kStaysLoaded = "El conducto sigue cargado (NoUnload).";

// What a series of runs leaves behind, everything the two paths must agree
// on: the sync log of each run, the handheld, the message store, and the
// desktop's folders (outgoing mail by subject: its file names are made at
// delivery).
struct CAfterRuns {
  std::vector<std::string> logs;
  std::string handheld;
  std::string store;
  std::vector<std::string> inbox, trash, outboxSubjects;
  std::vector<bool> stayedLoaded;
};

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, text] : files) names.push_back(name);
  return names;
}

// The demonstration's story: three messages in the handheld's outbox (one
// for an unknown "pepe"); a run; the handheld user reads, files and deletes
// one message each while new mail reaches the desktop; two more runs.
CAfterRuns PlayThreeRuns(const char* interface) {
  CMailWorld world;
  world.Prepare();
  world.WriteSettings(interface, "Ana", "secreto");
  CAfterRuns after;
  const auto sync = [&] {
    after.logs.push_back(world.Sync());
    after.stayedLoaded.push_back(Contains(world.m_lastRun, kStaysLoaded));
  };

  world.AddDemoOutbox();
  sync();

  const std::vector<HhRecord> inbox = world.Records(CAT_INBOX);
  EXPECT_EQ(inbox.size(), 5u) << interface;
  world.ReadFileAndDeleteOnTheHandheld(inbox);
  world.NewDesktopMail();
  sync();
  sync();

  after.handheld = world.Syncmgr({"list", world.Handheld(), "MailDB"}).output;
  // Without its first line, which names the file.
  const std::string store = world.Syncmgr({"dump-store", world.m_dir.Path("U/mail/mail.dat")}).output;
  after.store = store.substr(store.find('\n') + 1);
  after.inbox = Names(world.Desktop(""));
  after.trash = Names(world.Desktop(".Trash"));
  for (const auto& [name, text] : world.Desktop(".Outbox")) after.outboxSubjects.push_back(SubjectOf(text));
  std::sort(after.outboxSubjects.begin(), after.outboxSubjects.end());
  return after;
}

TEST(MailSyncThroughTheThunk, GivesTheHandheldAndDesktopOfTheSimpleMapiPath) {
  ASSERT_FALSE(BuildDir().empty()) << "the build folder is unknown";
  const CAfterRuns direct = PlayThreeRuns("mapi32");
  const CAfterRuns thunk = PlayThreeRuns("mapi");

  // The runs did their work: each sent what it could and ended well.
  EXPECT_EQ(thunk.logs, std::vector<std::string>(3, "19\t\n" + kPepeRefused + kRunOk));
  EXPECT_EQ(thunk.outboxSubjects.size(), 2u);
  EXPECT_TRUE(Contains(thunk.handheld, "\t3\t")) << "a filed message\n" << thunk.handheld;

  EXPECT_EQ(thunk.logs, direct.logs);
  EXPECT_EQ(thunk.handheld, direct.handheld);
  EXPECT_EQ(thunk.store, direct.store);
  EXPECT_EQ(thunk.inbox, direct.inbox);
  EXPECT_EQ(thunk.trash, direct.trash);
  EXPECT_EQ(thunk.outboxSubjects, direct.outboxSubjects);

  EXPECT_EQ(thunk.stayedLoaded, std::vector<bool>(3, true)) << "\"mapi\" asks the host to keep the conduit";
  EXPECT_EQ(direct.stayedLoaded, std::vector<bool>(3, false));
}

TEST_F(MailSync, FailedLogonThroughTheThunkEndsTheRunBeforeAnyMail) {
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
  struct Case {
    const char* password;
    std::string log;
  } cases[] = {
      {"Secreto", "19\t\n" + kHeader + kLogonFailed + kRunFailed},
      {"", "19\t\n" + kHeader + kLogonFailed + kUserMissing + kRunFailed},
  };
  for (const Case& c : cases) {
    WriteSettings("mapi", "", c.password);  // no profile: the thunk logs on with the user account
    ExpectRunWithoutMail(c.log, c.password);
    EXPECT_TRUE(Contains(m_lastRun, kStaysLoaded)) << m_lastRun;
  }
}

// The conduit looks for "Kernel32.Dll" in its own folder first, and the
// build keeps it there: these runs use a copy of the conduit alone in a
// folder of its own.
TEST_F(MailSync, WithoutTheThunkTheRunEndsAndTheLogSaysWhy) {
  const std::string conduit = LoneConduit();
  WriteSettings("mapi", "", "secreto");
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
  const std::string notRegistered =
      "13\t-- Correo: No se ha podido conectar con el Simple MAPI de 16 bits (MAPITH16.DLL): ";
  struct Case {
    const char* name;
    std::string environment;
    std::string log;
  } cases[] = {
      {"no kernel", "", notRegistered + "no se encuentra Kernel32.Dll.\n"},
      {"a kernel of the NT family", "KD_MODULE_PATH=" + Quote(BuildPath("lib/kernel32-without-ut")),
       notRegistered + "Kernel32.Dll no ofrece UTRegister.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sync(conduit, c.environment), c.log) << c.name;
    EXPECT_FALSE(Contains(m_lastRun, kStaysLoaded)) << c.name << ": nothing to keep loaded\n" << m_lastRun;
    EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola"}) << c.name;
  }

  // The kernel, the 16-bit side and the Simple MAPI library on the module path.
  EXPECT_EQ(Sync(conduit, "KD_MODULE_PATH=" + Quote(BuildPath("lib"))), "19\t\n" + kRunOk);
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{});
  EXPECT_EQ(Records(CAT_INBOX).size(), 5u);
}

}  // namespace
