// A disk that refuses the run's writes (full, or failing): the run fails and
// says why in the sync log and on the error stream, the last good files
// stay, and the next run ends where a run that never met the fault ends.
// The faults are injected by the file-call shim, one kind of call on one
// file at a time.
#include <gtest/gtest.h>

#include <string>

#include "crash_world.h"

namespace {

using namespace crash;

constexpr int kEio = 5;
constexpr int kEnospc = 28;

struct Case {
  const char* name;
  std::string failure;  // KD_SHIM_FAIL: call, text of the path, errno
  bool bOldStoreKept;   // the fault came before the new mail.dat took its name
};

TEST(DiskFaults, TheRunFailsWithItsReasonKeepsTheLastGoodStoreAndTheNextRunRecovers) {
  const Case cases[] = {
      {"mail.dat cannot be written (disk full)", "write:/mail.dat.tmp:" + std::to_string(kEnospc), true},
      {"mail.dat cannot be synced (I/O error)", "fsync:/mail.dat.tmp:" + std::to_string(kEio), true},
      {"mail.dat cannot take its name (I/O error)", "rename:/mail.dat.tmp:" + std::to_string(kEio), true},
      {"the conduit's folder cannot be synced", "fsyncdir:/U/mail:" + std::to_string(kEio), false},
  };
  CCrashWorld world;
  world.PrepareStory();
  const std::string oldStore = world.m_dir.Read("U/mail/mail.dat");
  world.Sync();
  world.Sync();
  const CSyncResult reference = world.Result();

  for (const Case& c : cases) {
    world.Restore();
    const std::string logBefore = world.m_dir.Read("U/sync.log");
    const Outcome failed = world.ShimmedRun("KD_SHIM_FAIL=" + Quote(c.failure));
    EXPECT_EQ(failed.status, 5) << c.name << "\n" << failed.output;
    EXPECT_TRUE(Contains(failed.output, "syncmgr: la sincronizaci\xC3\xB3n ha fallado: No se ha podido guardar el archivo "
                                        "del PC.\n"))
        << c.name << "\n" << failed.output;
    const std::string log = world.m_dir.Read("U/sync.log").substr(logBefore.size());
    EXPECT_TRUE(Contains(log, "   - No se ha podido guardar el archivo del PC.\n")) << c.name << "\n" << log;
    EXPECT_TRUE(log.ends_with(kRunFailed)) << c.name << "\n" << log;
    if (c.bOldStoreKept) {
      EXPECT_EQ(world.m_dir.Read("U/mail/mail.dat"), oldStore) << c.name;
    }
    EXPECT_FALSE(fs::exists(world.m_dir.Path("U/mail/mail.dat.tmp"))) << c.name;

    world.Sync();
    EXPECT_EQ(world.Result(), reference) << c.name;
  }
}

// The same faults met by the mail library in the desktop Maildir: each
// operation that meets one fails as the mail system's operation does, and
// the adapter logs it (a message that could not be sent stays on the
// handheld); nothing is lost, and the next run ends where a run that never
// met the fault ends. A message that took its new name counts as moved even
// when its folder could not be synced. Where the desktop could not take a message out of its
// inbox, the handheld's filing of it is undone instead: the record goes back
// to the handheld inbox, the message stays in the desktop inbox, and the
// user can file it again.
TEST(DiskFaults, TheMailSystemsFaultsAreLoggedAndNothingIsLost) {
  struct MailCase {
    const char* name;
    std::string failure;
    const char* logged;
    bool bFilingUndone;
  } const cases[] = {
      {"a delivery cannot be written", "write:/Maildir/.Outbox/tmp/:" + std::to_string(kEnospc),
       "   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:\n", false},
      {"a delivery cannot be synced", "fsync:/Maildir/.Outbox/tmp/:" + std::to_string(kEio),
       "   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:\n", false},
      {"no message can be renamed", "rename:/Maildir/:" + std::to_string(kEio),
       "   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:\n", true},
      // A message renamed is where it was sent, folder synced or not.
      {"no Maildir folder can be synced", "fsyncdir:/Maildir/:" + std::to_string(kEio), "", false},
  };
  CCrashWorld world;
  world.PrepareStory();
  world.Sync();
  world.Sync();
  const CSyncResult reference = world.Result();
  const std::string filed = "Fotos y plan de la excursi\xF3n";
  const std::string kFiledFile = "1741194175.M000003P4242Q3.escritorio";

  for (const MailCase& c : cases) {
    world.Restore();
    const std::string logBefore = world.m_dir.Read("U/sync.log");
    const Outcome failed = world.ShimmedRun("KD_SHIM_FAIL=" + Quote(c.failure));
    EXPECT_TRUE(failed.status == 0 || failed.status == 5) << c.name << "\n" << failed.output;
    const std::string log = world.m_dir.Read("U/sync.log").substr(logBefore.size());
    EXPECT_TRUE(Contains(log, c.logged)) << c.name << "\n" << log;
    if (!*c.logged) {
      EXPECT_EQ(failed.status, 0) << c.name << "\n" << failed.output;
    }

    world.Sync();
    if (!c.bFilingUndone) {
      EXPECT_EQ(world.Result(), reference) << c.name;
      continue;
    }
    EXPECT_EQ(world.SentCount(), 2u) << c.name;
    EXPECT_EQ(world.Records(CAT_OUTBOX).size(), 0u) << c.name;
    EXPECT_EQ(world.Records(CAT_FILED).size(), 0u) << c.name;
    std::size_t nInHandheldInbox = 0;
    for (const HhRecord& r : world.Records(CAT_INBOX)) nInHandheldInbox += r.Subject() == filed;
    EXPECT_EQ(nInHandheldInbox, 1u) << c.name;
    std::size_t nInDesktopInbox = 0;
    for (const auto& [name, text] : world.Desktop("")) nInDesktopInbox += Contains(name, kFiledFile);
    EXPECT_EQ(nInDesktopInbox, 1u) << c.name;
  }
}

}  // namespace
