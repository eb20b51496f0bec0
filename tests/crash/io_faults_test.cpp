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

}  // namespace
