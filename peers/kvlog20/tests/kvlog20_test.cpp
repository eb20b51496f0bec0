#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "kvlog20.h"
#include "test_support/temp_dir.h"

namespace {

TEST(SyncLog, WritesOneEntryALineWithItsKind) {
  TestDir dir;
  KvSetLogFile(dir.Path("log.txt").c_str());
  KvAddLogLine("", KV_RUN_STARTED, 0);
  KvAddLogLine("-- Correo", KV_TEXT, 0);
  // The leading tab and the byte 0xED pass unchanged, so two tabs follow the 13 in the file; only
  // the line break is turned into visible backslash pairs.
  KvAddLogLine("\tdos\r\nl\xEDneas", 13, 0);
  KvAddLogLine("Correo", KV_RUN_FAILED, 0);
  EXPECT_EQ(dir.Read("log.txt"), "19\t\n-1\t-- Correo\n13\t\tdos\\r\\nl\xEDneas\n21\tCorreo\n");
  KvSetLogFile(nullptr);
}

TEST(SyncLog, StartsOnceAProblemIsWrittenInTheRun) {
  TestDir dir;
  KvSetLogFile(dir.Path("log.txt").c_str());
  KvAddLogLine("", KV_RUN_STARTED, 0);
  EXPECT_EQ(KvLogStarted(), 0);
  KvAddLogLine("-- Correo", KV_TEXT, 0);
  EXPECT_EQ(KvLogStarted(), 1);
  // The closing entry of a run leaves the started state as it was; only the next run start clears
  // it.
  KvAddLogLine("Correo", KV_RUN_SUCCEEDED, 0);
  EXPECT_EQ(KvLogStarted(), 1);
  KvAddLogLine("", KV_RUN_STARTED, 0);
  EXPECT_EQ(KvLogStarted(), 0);
  KvSetLogFile(nullptr);
}

// A mail library's detail of a failure is written, but the conduit's own
// account of the problem still opens the run's entries.
TEST(SyncLog, ADetailIsWrittenWithoutStartingTheRun) {
  TestDir dir;
  KvSetLogFile(dir.Path("log.txt").c_str());
  KvAddLogLine("", KV_RUN_STARTED, 0);
  KvAddDetailLine("Mapi32: el servidor ha rechazado la clave");
  EXPECT_EQ(KvLogStarted(), 0);
  EXPECT_EQ(dir.Read("log.txt"), "19\t\n22\tMapi32: el servidor ha rechazado la clave\n");
  KvSetLogFile(nullptr);
}

}  // namespace

namespace {

// The log holds subjects and senders: a new log is the user's alone, and a
// link planted where the log goes is never written through.
TEST(SyncLog, IsPrivateAndNeverWrittenThroughALink) {
  TestDir dir;
  KvSetLogFile(dir.Path("log.txt").c_str());
  KvAddLogLine("", KV_RUN_STARTED, 0);
  struct stat st {};
  ASSERT_EQ(stat(dir.Path("log.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  dir.Write("victim", "untouched");
  ASSERT_EQ(symlink(dir.Path("victim").c_str(), dir.Path("linked.txt").c_str()), 0);
  ASSERT_EQ(symlink(dir.Path("absent").c_str(), dir.Path("dangling.txt").c_str()), 0);
  // The dangling link matters as well: opening through it with O_CREAT would make its target.
  for (const char* name : {"linked.txt", "dangling.txt"}) {
    KvSetLogFile(dir.Path(name).c_str());
    KvAddLogLine("Asunto secreto", KV_TEXT, 0);
  }
  EXPECT_EQ(dir.Read("victim"), "untouched");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("absent")));
  KvSetLogFile(nullptr);
}

}  // namespace
