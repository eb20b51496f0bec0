// The replacement file: a save that never writes through a link, never lets
// a link take the finished file's place, never mixes with another save of
// the same file, and makes private files private.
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

// Two writers of one table file: while the first save is under way the
// second fails with a sharing violation, whether or not the file existed,
// and takes nothing of the first's; a save begun once the first is in place
// replaces it whole.
TEST(ReplacementFile, ASecondSaveOfTheSameTargetFailsWhileTheFirstIsUnderWay) {
  for (const bool bTargetExists : {false, true}) {
    for (const UINT flags : {0u, static_cast<UINT>(CReplacementFile::holdTarget)}) {
      const std::string name = std::string(bTargetExists ? "existing" : "new") + " target, flags " + std::to_string(flags);
      TestDir dir;
      const std::string path = dir.Path("memo.dat");
      if (bTargetExists) dir.Write("memo.dat", "old");
      CReplacementFile first(path.c_str(), ".~sav", flags);
      first.Begin();
      first.File().Write("first", 5);
      {
        CReplacementFile second(path.c_str(), ".~sav", flags);
        try {
          second.Begin();
          ADD_FAILURE() << name << ": the second save began";
        } catch (const CFileException& e) {
          EXPECT_EQ(e.m_cause, CFileException::sharingViolation) << name;
        }
      }
      first.File().Write(" whole", 6);
      first.Commit();
      EXPECT_EQ(dir.Read("memo.dat"), "first whole") << name;

      CReplacementFile later(path.c_str(), ".~sav", flags);
      later.Begin();
      later.File().Write("later", 5);
      later.Commit();
      EXPECT_EQ(dir.Read("memo.dat"), "later") << name;
      EXPECT_FALSE(std::filesystem::exists(path + ".~sav")) << name;
    }
  }
}

// A piece left by a save that was cut off holds nobody's save: it is taken
// away and the save goes on.
TEST(ReplacementFile, APieceOfASaveThatWasCutOffIsTakenAway) {
  TestDir dir;
  dir.Write("memo.dat", "old");
  dir.Write("memo.dat.~sav", "half a t");
  CReplacementFile replacement(dir.Path("memo.dat").c_str(), ".~sav", CReplacementFile::holdTarget);
  replacement.Begin();
  replacement.File().Write("new", 3);
  replacement.Commit();
  EXPECT_EQ(dir.Read("memo.dat"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("memo.dat.~sav")));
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
