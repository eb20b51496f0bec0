// The helpers every test leans on: what they change comes back as it was,
// and what they make goes away.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "test_support/bytes.h"
#include "test_support/current_dir.h"
#include "test_support/env_guard.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"
#include "test_support/window_registry.h"

namespace {

namespace fs = std::filesystem;

// Unset and set to empty stay apart: the first gives nullopt, the second an empty string. The
// value is copied at once, since a later setenv may invalidate the pointer from getenv.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(EnvGuard, EveryVariableGetsItsOldValueOrNoneBack) {
  setenv("KD_SUPPORT_SET", "antes", 1);
  unsetenv("KD_SUPPORT_UNSET");
  {
    EnvGuard env;
    env.Set("KD_SUPPORT_SET", "uno");
    env.Set("KD_SUPPORT_SET", "dos");  // the first old value is the one kept
    env.Set("KD_SUPPORT_UNSET", "nuevo");
    EXPECT_EQ(Env("KD_SUPPORT_SET"), "dos");
    EXPECT_EQ(Env("KD_SUPPORT_UNSET"), "nuevo");
  }
  EXPECT_EQ(Env("KD_SUPPORT_SET"), "antes");
  EXPECT_EQ(Env("KD_SUPPORT_UNSET"), std::nullopt);
  {
    EnvGuard env;
    env.Unset("KD_SUPPORT_SET");
    EXPECT_EQ(Env("KD_SUPPORT_SET"), std::nullopt);
  }
  EXPECT_EQ(Env("KD_SUPPORT_SET"), "antes");
  // The first setenv was made outside any guard, so nothing else would remove this variable for
  // the tests that follow.
  unsetenv("KD_SUPPORT_SET");
}

// The local hour of 2023-07-22 04:26:40 UTC.
int LocalHour() {
  const std::time_t t = 1690000000;
  std::tm local{};
  // localtime_r need not read TZ again, so the hour shows whether tzset ran after the variable
  // changed.
  localtime_r(&t, &local);
  return local.tm_hour;
}

TEST(TimeZoneGuard, LocalTimeFollowsTheZoneAndTheOldZoneComesBack) {
  // Pins the zone that the inner guard must bring back, so the last two checks hold whatever the
  // machine's own zone is.
  const TimeZoneGuard outer("UTC");
  {
    const TimeZoneGuard zone("Europe/Madrid");
    EXPECT_EQ(LocalHour(), 6);  // summer time, UTC+2
  }
  EXPECT_EQ(Env("TZ"), "UTC");
  // TZ alone could be right while the C library still used Madrid; that would give 6 here, not 4.
  EXPECT_EQ(LocalHour(), 4);
}

TEST(TestDir, IsPrivateAndGoesAwayWithEverythingInIt) {
  fs::path root;
  {
    TestDir dir;
    // Copied, because Root() returns a reference into dir, which is gone by the last check.
    root = dir.Root();
    EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::create_directories(dir.Path("a/b"));
    // The length is given because a plain C string would end at the zero byte and leave only "x".
    dir.Write("a/b/c.txt", std::string("x\0y", 3));
    EXPECT_EQ(dir.Read("a/b/c.txt"), std::string("x\0y", 3));
    EXPECT_EQ(dir.Read("missing"), "");
    // Without write permission on a, an ordinary user cannot remove b from it, so a plain
    // recursive delete would leave the tree behind.
    chmod(dir.Path("a").c_str(), 0500);  // a folder the test made read-only
  }
  EXPECT_FALSE(fs::exists(root));
}

TEST(TestDir, AFileThatCannotBeWrittenIsAnError) {
  TestDir dir;
  EXPECT_THROW(dir.Write("no/such/folder/x", "x"), std::system_error);
}

TEST(CurrentDirGuard, TheCurrentFolderComesBack) {
  const fs::path before = fs::current_path();
  TestDir dir;
  {
    // The guard is made before the folder changes and ends before dir does, so the process has
    // left the scratch folder by the time it is removed.
    const CurrentDirGuard cwd;
    fs::current_path(dir.Root());
  }
  EXPECT_EQ(fs::current_path(), before);
}

TEST(ScopedWindowRegistry, NamesItsFolderWhileItLives) {
  const std::optional<std::string> before = Env(ScopedWindowRegistry::kVariable);
  {
    const ScopedWindowRegistry registry;
    EXPECT_EQ(Env(ScopedWindowRegistry::kVariable), registry.Path());
    EXPECT_EQ(fs::path(registry.Path()).parent_path(), registry.Scratch().Root());
  }
  EXPECT_EQ(Env(ScopedWindowRegistry::kVariable), before);
}

TEST(Bytes, NumbersInBothByteOrdersAndArchiveTexts) {
  EXPECT_EQ(Le16(0x1234), "\x34\x12");
  EXPECT_EQ(Le32(0x12345678), "\x78\x56\x34\x12");
  EXPECT_EQ(Le64(0x0102030405060708), "\x08\x07\x06\x05\x04\x03\x02\x01");
  EXPECT_EQ(Be16(0x1234), "\x12\x34");
  // Text puts a one-byte length before its characters and Raw adds nothing: 1 + 2 + 4 + (1 + 2) +
  // 1 = 11 bytes. The literal is split before "abz" because a and b are hex digits and would be
  // read as part of \x02.
  EXPECT_EQ(Bytes().U8(0xAB).U16(1).U32(2).Text("ab").Raw("z").str(),
            std::string("\xAB\x01\x00\x02\x00\x00\x00\x02" "abz", 11));
}

}  // namespace
