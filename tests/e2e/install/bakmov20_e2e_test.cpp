// Bakmov20 run as a program on a scratch tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(Bakmov20Run, TheTreeOnTheCommandLineHasItsBackupFoldersRenamed) {
  TestDir dir;
  for (const char* folder : {"tree/backup/backup", "tree/a/BACKUP", "tree/a/b/Backup", "tree/full/BakOld.V10/x",
                             "tree/full/backup", "tree/with space/backup"})
    fs::create_directories(dir.Path(folder));
  // A file whose name matches, beside the folder BACKUP: only the folder may be renamed. The two
  // names differ just in case, so the scratch tree needs a case-sensitive file system.
  dir.Write("tree/a/backup", "a plain file");

  ChildProcess run({KD_BAKMOV20, dir.Path("tree")}, dir.Path("out"));
  // Waits for the program to end, so the output is complete when read below.
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(dir.Read("out"), "") << "nothing is reported";
  // Of tree/backup/backup only the outer folder changes; the inner one keeps its name.
  for (const char* renamed : {"tree/BakOld.V10/backup", "tree/a/BakOld.V10", "tree/a/b/BakOld.V10",
                              "tree/with space/BakOld.V10"})
    EXPECT_TRUE(fs::is_directory(dir.Path(renamed))) << renamed;
  // The new name is already taken here, so backup stays, and x shows the existing folder was not
  // replaced.
  for (const char* kept : {"tree/full/BakOld.V10/x", "tree/full/backup"})
    EXPECT_TRUE(fs::is_directory(dir.Path(kept))) << kept;
  EXPECT_EQ(dir.Read("tree/a/backup"), "a plain file");
  EXPECT_FALSE(fs::exists(dir.Path("tree/a/BACKUP")));
}

TEST(Bakmov20Run, AFolderThatIsNotThereEndsTheProgramQuietly) {
  TestDir dir;
  fs::create_directories(dir.Path("backup"));
  // Started in the scratch root, which holds a backup folder: falling back to the current folder
  // would rename it and fail the last check.
  ChildProcess run({KD_BAKMOV20, dir.Path("missing")}, dir.Path("out"), dir.Root().string());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(dir.Read("out"), "");
  EXPECT_TRUE(fs::is_directory(dir.Path("backup")));
}

}  // namespace
