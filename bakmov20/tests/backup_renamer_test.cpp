// The backup folder walk on scratch trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "backup_renamer.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Builds a tree from paths relative to the scratch folder: a path ending in
// '/' is a folder, any other a file holding its own name.
void Build(const TestDir& dir, const std::set<std::string>& paths) {
  // A parent needs no path of its own and may exist already, since create_directories makes what
  // is missing and accepts the rest.
  for (const std::string& path : paths) {
    const fs::path full = dir.Root() / path;
    if (path.back() == '/') {
      fs::create_directories(full);
    } else {
      fs::create_directories(full.parent_path());
      // The content records where the file was built, so after a rename it still tells the old
      // place: "BakOld.V10/old.txt" holds "backup/old.txt".
      dir.Write(path, path);
    }
  }
}

// The tree as the same kind of paths, with each file's content checked.
std::set<std::string> Tree(const TestDir& dir) {
  std::set<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(dir.Root()); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), dir.Root()).generic_string();
    if (it->is_symlink()) paths.insert(relative + "@");
    else if (it->is_directory()) paths.insert(relative + "/");
    else paths.insert(relative + "=" + dir.Read(relative));
  }
  return paths;
}

// The names inside a renamed folder stay, even "backup/backup/", as the walk does not enter it.
// "backups/" and "my backup/" show that the whole name must match.
TEST(BackupRenamer, BackupFoldersAtEveryDepthAndInAnyCaseAreRenamedTheirInsidesUntouched) {
  TestDir dir;
  Build(dir, {"backup/old.txt", "backup/backup/", "backup/sub/backup/deep.txt", "a/BACKUP/x.txt", "a/b/BackUp/",
              "a/b/c/bAcKuP/y.txt", "a/b/c/keep/", "Docs/notes.txt", "backups/", "my backup/"});
  RenameBackupFolders(CString(dir.Root().string()));
  // Tree lists each folder on its own, so "a/" and "a/b/" appear here although Build was given
  // only deeper paths.
  const std::set<std::string> expected = {
      "BakOld.V10/",         "BakOld.V10/old.txt=backup/old.txt",
      "BakOld.V10/backup/",  "BakOld.V10/sub/",
      "BakOld.V10/sub/backup/",
      "BakOld.V10/sub/backup/deep.txt=backup/sub/backup/deep.txt",
      "a/",                  "a/BakOld.V10/",
      "a/BakOld.V10/x.txt=a/BACKUP/x.txt",
      "a/b/",                "a/b/BakOld.V10/",
      "a/b/c/",              "a/b/c/BakOld.V10/",
      "a/b/c/BakOld.V10/y.txt=a/b/c/bAcKuP/y.txt",
      "a/b/c/keep/",         "Docs/",
      "Docs/notes.txt=Docs/notes.txt",
      "backups/",            "my backup/",
  };
  EXPECT_EQ(Tree(dir), expected);
}

TEST(BackupRenamer, AnExistingBakOldGivesWayOnlyWhenEmpty) {
  TestDir dir;
  // The file in "BakOld.V10" keeps that folder from being removed, so the rename finds the name
  // taken and both folders stay.
  Build(dir, {"full/BakOld.V10/kept.txt", "full/backup/mine.txt"});
  // Every letter case of "backup" beside an empty "BakOld.V10": the file
  // system lists some of them before "BakOld.V10" and some after, and the
  // renamed folder must not be entered either way.
  std::set<std::string> expected = {"full/", "full/BakOld.V10/", "full/BakOld.V10/kept.txt=full/BakOld.V10/kept.txt",
                                    "full/backup/", "full/backup/mine.txt=full/backup/mine.txt"};
  // Each of the six low bits of upper stands for one letter: 0 gives "backup", 5 (bits 0 and 2)
  // gives "BaCkup" and 63 gives "BACKUP".
  for (unsigned upper = 0; upper < 64; ++upper) {
    std::string name = "backup";
    for (int i = 0; i < 6; ++i)
      if (upper & (1u << i)) name[i] = static_cast<char>(name[i] - 'a' + 'A');
    const std::string folder = "empty" + std::to_string(upper) + "/";
    // The inner "backup/" is the probe: if the walk entered the renamed folder, it would turn into
    // a second "BakOld.V10".
    Build(dir, {folder + "BakOld.V10/", folder + name + "/backup/"});
    expected.insert({folder, folder + "BakOld.V10/", folder + "BakOld.V10/backup/"});
  }
  RenameBackupFolders(CString(dir.Root().string()));
  EXPECT_EQ(Tree(dir), expected);
}

TEST(BackupRenamer, FilesNamedBackupAreLeftAlone) {
  TestDir dir;
  Build(dir, {"backup", "sub/BACKUP", "sub/Backup.txt"});
  RenameBackupFolders(CString(dir.Root().string()));
  EXPECT_EQ(Tree(dir), (std::set<std::string>{"backup=backup", "sub/", "sub/BACKUP=sub/BACKUP",
                                              "sub/Backup.txt=sub/Backup.txt"}));
}

TEST(BackupRenamer, LinksToFoldersAreNotFollowed) {
#if defined(_WIN32)
  GTEST_SKIP() << "making a link on Windows takes a privilege the tests do not have";
#endif
  TestDir outside;
  Build(outside, {"backup/"});
  TestDir dir;
  Build(dir, {"tree/"});
  fs::create_directory_symlink(outside.Root(), dir.Path("tree/elsewhere"));
  RenameBackupFolders(CString(dir.Root().string()));
  EXPECT_EQ(Tree(outside), std::set<std::string>{"backup/"});
}

TEST(BackupRenamer, AFolderThatCannotBeListedEndsNothing) {
  TestDir dir;
  Build(dir, {"a/backup/", "b/"});
  // Neither start exists, so the listing is empty and the walk returns at once; "a/backup" must
  // keep its name.
  RenameBackupFolders(CString(dir.Path("missing")));
  RenameBackupFolders(CString(dir.Path("a/backup/nothing-here")));
  EXPECT_TRUE(fs::exists(dir.Path("a/backup")));
}

// The slash-only starts and the long run of ".." all resolve to the root, which shows only in the
// full path. The last two are refused by their attributes: none for "missing", no directory bit
// for "file".
TEST(BackupRenamer, AWalkStartsOnlyAtANamedFolderThatIsNotTheRoot) {
  TestDir dir;
  Build(dir, {"sub/", "file"});
  struct Case {
    std::string start;
    bool walkable;
  } cases[] = {
      {dir.Root().string(), true},
      {dir.Path("sub") + "\\..\\sub\\", true},
      {"", false},
      {"\\", false},
      {"/", false},
      {"//", false},
      {dir.Path("sub") + "/../../../../../../../../../../..", false},
      {dir.Path("missing"), false},
      {dir.Path("file"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWalkableStart(CString(c.start.c_str())), c.walkable) << c.start;
}

}  // namespace
