// The replacement file: a save that never writes through a link, never lets
// a link take the finished file's place, and makes private files private.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "classlib/replacement_file.h"
#include "test_support/temp_dir.h"

namespace {

unsigned Mode(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

void Save(const std::string& path, const std::string& text, UINT flags) {
  CReplacementFile replacement(path.c_str(), ".tmp", flags);
  replacement.Begin();
  replacement.File().Write(text.data(), static_cast<UINT>(text.size()));
  replacement.Commit();
}

// A link planted where the replacement is written (or a piece of a save that
// was cut off) is taken away, never followed; the save goes on.
TEST(ReplacementFile, ALinkAtTheReplacementsNameIsRemovedNotFollowed) {
  TestDir dir;
  dir.Write("victim", "untouched");
  dir.Write("mail.dat", "old");
  ASSERT_EQ(symlink(dir.Path("victim").c_str(), dir.Path("mail.dat.tmp").c_str()), 0);
  Save(dir.Path("mail.dat"), "new", 0);
  EXPECT_EQ(dir.Read("mail.dat"), "new");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path("mail.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("mail.dat.tmp")));
  EXPECT_EQ(dir.Read("victim"), "untouched");
}

// A link planted at the target fails the save; the link and what it names
// stay as they were and no piece of the save is left.
TEST(ReplacementFile, ALinkAtTheTargetFailsTheSaveAndStays) {
  TestDir dir;
  dir.Write("victim", "untouched");
  ASSERT_EQ(symlink(dir.Path("victim").c_str(), dir.Path("mail.dat").c_str()), 0);
  for (UINT flags : {0u, static_cast<UINT>(CReplacementFile::holdTarget)}) {
    EXPECT_THROW(Save(dir.Path("mail.dat"), "new", flags), CFileException) << flags;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("mail.dat")));
    EXPECT_EQ(dir.Read("victim"), "untouched");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("mail.dat.tmp")));
  }
}

TEST(ReplacementFile, APrivateFileIsTheOwnersAloneWhateverTheUmask) {
  TestDir dir;
  const mode_t old = umask(0022);
  Save(dir.Path("private"), "mail", CReplacementFile::privateFile);
  Save(dir.Path("shared"), "table", 0);
  umask(old);
  EXPECT_EQ(Mode(dir.Path("private")), 0600u);
  EXPECT_EQ(Mode(dir.Path("shared")), 0644u);
}

}  // namespace
