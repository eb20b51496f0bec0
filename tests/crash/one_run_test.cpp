// One sync of a user at a time: two syncs of the same user started together
// never bring a desktop message to the handheld twice nor send an outbox
// message twice; a sync that finds another still running waits for it a
// little and then refuses, saying why, with its own exit status.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>

#include "crash_world.h"
#include "os/win32.h"

namespace {

using namespace crash;

TEST(OneSyncAtATime, TwoSyncsStartedTogetherNeitherCopyNorSendTwice) {
  CCrashWorld world;
  world.PrepareStory();
  constexpr int kRounds = 6;
  int nRefused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string n = std::to_string(round);
    world.m_dir.Write(world.m_maildir + "/new/17420000" + n + "0.M00000" + n + "P4343Q" + n + ".escritorio",
                      "From: Luis <luis@ejemplo.es>\nTo: ana@ejemplo.es\nSubject: Ronda " + n + "\nMessage-ID: <ronda" +
                          n + "@ejemplo.es>\n\nTexto.\n");
    world.AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Respuesta " + n, "luis@ejemplo.es", "", "Vale."));
    const std::string run = world.SyncmgrCommand(
        {"run", "--conduit", BuildPath("lib/libMevo20.so"), "--user", world.User(), "--handheld", world.Handheld()});
    const Outcome both = Shell("(" + run + " >/dev/null 2>&1; echo $? >" + Quote(world.m_dir.Path("a")) + ") & (" +
                               run + " >/dev/null 2>&1; echo $? >" + Quote(world.m_dir.Path("b")) + "); wait");
    ASSERT_EQ(both.status, 0) << both.output;
    // Each run either synced or, finding the other, refused.
    for (const char* status : {"a", "b"}) {
      const std::string text = world.m_dir.Read(status);
      EXPECT_TRUE(text == "0\n" || text == "7\n") << "round " << round << ": " << text;
      nRefused += text == "7\n";
    }
  }
  world.Sync();

  std::multiset<std::string> subjects;
  for (const HhRecord& r : world.AllRecords()) subjects.insert(r.Subject());
  std::cout << kRounds << " rounds of two syncs at once: " << nRefused << " refused, "
            << subjects.size() - std::set<std::string>(subjects.begin(), subjects.end()).size()
            << " handheld records twice, " << world.SentCount() << " messages sent for " << 2 + kRounds
            << " outbox records\n";
  for (const std::string& subject : subjects) EXPECT_EQ(subjects.count(subject), 1u) << subject << " twice";
  for (int round = 0; round < kRounds; ++round)
    EXPECT_EQ(subjects.count("Ronda " + std::to_string(round)), 1u) << "round " << round;
  EXPECT_EQ(world.Records(CAT_OUTBOX).size(), 0u);
  EXPECT_EQ(world.SentCount(), 2u + kRounds) << "every outbox message sent once";
}

TEST(OneSyncAtATime, ASyncThatFindsTheUserSyncingWaitsThenRefusesWithItsReason) {
  CCrashWorld world;
  world.PrepareStory();
  const CSyncResult before = world.Result();
  const std::string logBefore = world.m_dir.Read("U/sync.log");
  {
    // Another run of the user holds the conduit's folder as a run does.
    const std::string lock = world.m_dir.Path("U/mail/mail.lck");
    const HANDLE hHeld = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    const Outcome refused = world.Syncmgr(
        {"run", "--conduit", BuildPath("lib/libMevo20.so"), "--user", world.User(), "--handheld", world.Handheld()});
    CloseHandle(hHeld);
    EXPECT_EQ(refused.status, 7) << refused.output;
    EXPECT_TRUE(Contains(refused.output, "syncmgr: otra sincronizaci\xC3\xB3n de este usuario sigue en curso en " +
                                             world.User() + "/mail/; no se ha hecho nada, vuelva a sincronizar "
                                                            "cuando termine\n"))
        << refused.output;
    EXPECT_EQ(world.m_dir.Read("U/sync.log"), logBefore) << "the run in progress keeps the log to itself";
    EXPECT_EQ(world.Result(), before) << "nothing moved";
  }
  // Once the other run is over, the next one syncs.
  world.Sync();
  EXPECT_EQ(world.Records(CAT_OUTBOX).size(), 0u);
  EXPECT_EQ(world.SentCount(), 2u);
}

}  // namespace
