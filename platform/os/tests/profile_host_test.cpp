// What the profile writer keeps on this host: the file's permissions, a new
// file private to its user, and no writing through a symbolic link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "os/win32.h"
#include "test_support/temp_dir.h"

namespace {

TEST(ProfileWrite, KeepsTheFilePermissions) {
  TestDir dir;
  dir.Write("s.ini", "[Mail]\n");
  chmod(dir.Path("s.ini").c_str(), 0600);
  ASSERT_TRUE(WritePrivateProfileStringA("Mail", "Password", "#abc", dir.Path("s.ini").c_str()));
  struct stat st {};
  ASSERT_EQ(stat(dir.Path("s.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A profile may hold a password: a new one is the user's alone, and a link
// planted at the profile or at its temporary file is never written through
// (nor is the profile replaced while it is a link).
TEST(ProfileWrite, IsPrivateAndNeverGoesThroughALink) {
  TestDir dir;
  const mode_t oldMask = umask(022);
  ASSERT_TRUE(WritePrivateProfileStringA("Mail", "Activate", "0", dir.Path("new.ini").c_str()));
  umask(oldMask);
  struct stat st {};
  ASSERT_EQ(stat(dir.Path("new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  dir.Write("victim", "untouched");
  ASSERT_EQ(symlink(dir.Path("victim").c_str(), dir.Path("linked.ini").c_str()), 0);
  ASSERT_EQ(symlink(dir.Path("absent").c_str(), dir.Path("dangling.ini").c_str()), 0);
  for (const char* name : {"linked.ini", "dangling.ini"}) {
    EXPECT_FALSE(WritePrivateProfileStringA("Mail", "Password", "x", dir.Path(name).c_str())) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(name))) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("absent")));

  // A link where the temporary file goes is taken away, not written through.
  const std::string temp = dir.Path("sync.ini") + ".tmp" + std::to_string(getpid());
  ASSERT_EQ(symlink(dir.Path("victim").c_str(), temp.c_str()), 0);
  EXPECT_TRUE(WritePrivateProfileStringA("Mail", "Activate", "1", dir.Path("sync.ini").c_str()));
  EXPECT_EQ(dir.Read("sync.ini"), "[Mail]\r\nActivate=1\r\n");
  EXPECT_EQ(dir.Read("victim"), "untouched");
  EXPECT_FALSE(std::filesystem::exists(temp));
}

}  // namespace
