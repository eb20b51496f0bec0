// Where sync.ini and mail.inf are found.
#include <gtest/gtest.h>

#include "os/internal/paths.h"
#include "settings/settings_paths.h"

namespace {

// Compares paths as the host spells them (either separator stands for the other).
std::string Host(const CString& path) { return os_paths::ToHost(path); }

TEST(SyncIniLocation, ClimbsFromTheConduitFolderToTheUsersFolder) {
  struct Case {
    const char* directory;
    const char* path;
  } cases[] = {
      {"C:\\U\\mail\\", "C:\\U\\sync.ini"},
      {"C:\\U\\mail", "C:\\U\\sync.ini"},
      {"mail", "mail\\sync.ini"},
      {"", "sync.ini"},
      {"/home/ana/Kelvane/AnaG/mail/", "/home/ana/Kelvane/AnaG/sync.ini"},
      {"C:\\U\\sync.ini", "C:\\U\\sync.ini"},        // already names the file
      {"C:\\sync.ini.d\\mail", "C:\\sync.ini.d\\mail\\sync.ini"},  // names it in a folder: no climb
  };
  for (const Case& c : cases) EXPECT_EQ(Host(SyncIniPath(c.directory)), Host(c.path)) << '"' << c.directory << '"';
}

TEST(SyncIniLocation, SetupDialogUsesTheUsersFolderItself) {
  EXPECT_EQ(Host(UserSyncIniPath("C:\\U")), Host("C:\\U\\sync.ini"));
  EXPECT_EQ(Host(UserSyncIniPath("C:\\U\\")), Host("C:\\U\\sync.ini"));
  EXPECT_EQ(Host(UserSyncIniPath("")), "sync.ini");
}

TEST(MailInfLocation, IsBesideTheSyncManagersProgram) {
  EXPECT_EQ(Host(MailInfPath("C:\\Kelvane\\kelvane.exe")), Host("C:\\Kelvane\\mail.inf"));
  EXPECT_EQ(Host(MailInfPath("/opt/kelvane/bin/syncmgr")), "/opt/kelvane/bin/mail.inf");
  EXPECT_EQ(Host(MailInfPath("kelvane.exe")), "mail.inf");
}

}  // namespace
