// A sync killed at each of its file-changing calls in turn, then a clean
// sync: the user ends exactly where a sync that was never killed ends. The
// one exception is the moment after the mail system took an outbox message
// and before the conduit's record of it is on the disk: a kill there sends
// that message once more. The test checks that every such point lies in that
// window, and prints how many points it tried.
//
// CTest tries a sample of the points; KD_CRASH_ALL=1 (./run crash) every one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "crash_world.h"

namespace {

using namespace crash;

// The call numbers (1-based) at which a kill leaves a message sent whose
// sending the conduit has not yet recorded: after the mail system put it in
// its outbox folder, up to the sync that puts the conduit's record of it on
// the disk (or the rename that puts a rewritten record file in place).
std::set<long> SendWindow(const std::vector<std::string>& calls) {
  std::set<long> window;
  long open = 0;
  for (long n = 1; n <= static_cast<long>(calls.size()); ++n) {
    const std::string& call = calls[n - 1];
    if (Contains(call, " rename ") && Contains(call, "/.Outbox/new/")) open = n;
    if (open && (Contains(call, " rename ") || Contains(call, " fsync ")) && call.ends_with("/mail.dat.sent")) {
      for (long k = open + 1; k <= n; ++k) window.insert(k);
      open = 0;
    }
  }
  return window;
}

std::vector<long> PointsToTry(long nCalls) {
  std::vector<long> points;
  const char* all = std::getenv("KD_CRASH_ALL");
  const long step = all && std::string(all) == "1" ? 1 : std::max(1L, nCalls / 12);
  for (long k = 1; k <= nCalls; k += step) points.push_back(k);
  if (points.back() != nCalls) points.push_back(nCalls);
  return points;
}

TEST(KilledAtEveryStep, ACleanSyncEndsAsTheSyncNeverKilledExceptInTheSendWindow) {
  CCrashWorld world;
  world.PrepareStory();

  // The sync never killed, and the clean sync after it.
  const std::vector<std::string> calls = world.TracedRun();
  ASSERT_GT(calls.size(), 20u) << "the story changes files on both sides";
  world.Sync();
  const CSyncResult reference = world.Result();
  const std::size_t nSent = world.SentCount();
  ASSERT_EQ(nSent, 2u) << reference;
  const std::set<long> window = SendWindow(calls);
  ASSERT_FALSE(window.empty()) << "the trace shows both sendings:\n" << Lines(calls);

  long nTried = 0, nEqual = 0, nSentAgain = 0;
  for (const long k : PointsToTry(static_cast<long>(calls.size()))) {
    world.Restore();
    const Outcome killed = world.ShimmedRun("KD_SHIM_KILL_AT=" + std::to_string(k));
    EXPECT_NE(killed.status, 0) << "call " << k << " of " << calls.size() << " was not reached: " << killed.output;
    // A killed process leaves its temporary attachment files behind.
    for (const auto& entry : fs::directory_iterator(world.m_dir.Root() / "tmp")) fs::remove_all(entry.path());
    world.Sync();
    const CSyncResult result = world.Result();
    ++nTried;
    if (result == reference) {
      ++nEqual;
      continue;
    }
    const bool bSentAgain = world.SentCount() == nSent + 1 && result.handheld == reference.handheld &&
                            result.store == reference.store;
    if (bSentAgain) ++nSentAgain;
    EXPECT_TRUE(bSentAgain && window.count(k)) << "killed at call " << k << " (" << calls[k - 1] << ")\n"
                                               << result << "\nwhere the sync never killed ends with\n"
                                               << reference;
  }
  std::cout << "crash points: " << nTried << " tried of " << calls.size() << ", " << nEqual
            << " end as the sync never killed, " << nSentAgain << " send a message again (send window: "
            << window.size() << " calls)\n";
}

}  // namespace
