#include <gtest/gtest.h>

#include "kvlog20.h"
#include "test_support/temp_dir.h"

namespace {

TEST(SyncLog, WritesOneEntryALineWithItsKind) {
  TestDir dir;
  KvSetLogFile(dir.Path("log.txt").c_str());
  KvAddLogLine("", KV_RUN_STARTED, 0);
  KvAddLogLine("-- Correo", KV_TEXT, 0);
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
  KvAddLogLine("Correo", KV_RUN_SUCCEEDED, 0);
  EXPECT_EQ(KvLogStarted(), 1);
  KvAddLogLine("", KV_RUN_STARTED, 0);
  EXPECT_EQ(KvLogStarted(), 0);
  KvSetLogFile(nullptr);
}

}  // namespace
