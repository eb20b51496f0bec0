// Loading and saving the conduit settings in sync.ini.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "kvlog20.h"
#include "settings/mail_settings.h"
#include "test_support/temp_dir.h"

namespace {

// A user folder "U" with its conduit folder "U/mail/", and a sync log.
class MailSettingsFile : public ::testing::Test {
 protected:
  // The log file is set for the whole process, so each test points it at a file in its own folder
  // and TearDown passes null again before that folder goes away.
  void SetUp() override {
    std::filesystem::create_directories(m_dir.Root() / "U" / "mail");
    KvSetLogFile(m_dir.Path("log.txt").c_str());
  }
  void TearDown() override { KvSetLogFile(nullptr); }

  // The trailing slash names the conduit's own folder. Load and Save climb one level from it, so
  // "U/mail/" leads to "U/sync.ini", the file that SyncIni and WriteSyncIni work on.
  std::string ConduitDir() const { return m_dir.Path("U") + "/mail/"; }
  std::string SyncIni() const { return m_dir.Read("U/sync.ini"); }
  void WriteSyncIni(const std::string& text) const { m_dir.Write("U/sync.ini", text); }
  // Only the permission bits are kept. When stat fails the result is 0, so a missing file cannot
  // pass for one with mode 0600.
  unsigned Mode() const {
    struct stat st {};
    return stat(m_dir.Path("U/sync.ini").c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }

  TestDir m_dir;
};

TEST_F(MailSettingsFile, MissingFileIsLoggedAndCreatedInactive) {
  CMailSettings settings;
  settings.SetInterface("mapi32");
  settings.SetActivate(1);
  // Load gives -1 for a missing file and also for an inactive conduit. The return value cannot
  // tell the two apart, so the test looks at the log and at the values left in memory.
  EXPECT_EQ(settings.Load(ConduitDir().c_str()), -1);
  EXPECT_EQ(settings.GetInterface(), "mapi32") << "values of an earlier load stay";
  EXPECT_EQ(settings.GetActivate(), 1);
  EXPECT_EQ(m_dir.Read("log.txt"),
            "-1\t--Correo\n"
            "-1\t\tEl conducto de Mail no est\xE1 configurado correctamente.  Utilice la opci\xF3n Personalizar del "
            "Administrador de Kelvane para configurar el conducto de Mail.\n");
  // The new file does not take its content from the object: Activate is 1 and the interface is
  // "mapi32" in memory, yet the file says 0 and has no Interface key.
  EXPECT_EQ(SyncIni(), "[Mail]\r\nActivate=0\r\n");
  EXPECT_EQ(Mode(), 0600u) << "sync.ini may hold a password";

  // Now that it exists, the next load reads it and finds the conduit inactive.
  EXPECT_EQ(settings.Load(ConduitDir().c_str()), -1);
  // Once the file exists, a key it lacks reads as empty and replaces the earlier value.
  EXPECT_EQ(settings.GetInterface(), "");
  EXPECT_EQ(settings.GetActivate(), 0);
}

TEST_F(MailSettingsFile, LoadReadsEveryValueAndReportsAnInactiveConduit) {
  const std::string longValue(300, 'x');
  // The lines end in a bare LF and Password comes before PostOffice, while Save writes CRLF and
  // puts Password last. Loading must depend on neither the line ends nor the order of the keys.
  WriteSyncIni("[Mail]\nActivate=0\nDesktopToHandheld=1\nSystem=Microsoft Exchange\nInterface=MAPI32\n"
               "UserAccount=ana\nProfile=Perfil de Ana\nPassword=" +
               std::string(ScramblePassword("s3creto")) + "\nPostOffice=" + longValue + "\nGateway=smtp\n");
  CMailSettings settings;
  // The -1 only tells that the conduit is inactive. All the values are still filled in, as the
  // checks below show.
  EXPECT_EQ(settings.Load(ConduitDir().c_str()), -1);
  EXPECT_EQ(settings.GetActivate(), 0);
  EXPECT_EQ(settings.GetDesktopToHandheld(), 1);
  EXPECT_EQ(settings.GetSystem(), "Microsoft Exchange");
  EXPECT_EQ(settings.GetInterface(), "MAPI32");
  EXPECT_EQ(settings.GetUserAccount(), "ana");
  EXPECT_EQ(settings.GetProfile(), "Perfil de Ana");
  EXPECT_EQ(settings.GetPassword(), "s3creto");
  EXPECT_EQ(settings.GetPostOffice(), CString(longValue.substr(0, 255).c_str())) << "cut to 255 characters";
  EXPECT_EQ(settings.GetGateway(), "smtp");

  // A stored password must start with a "#" group. This one does not, so it reads as empty, but
  // the load itself still succeeds because Activate is 1.
  WriteSyncIni("[Mail]\nActivate=1\nPassword=typed by hand\n");
  EXPECT_EQ(settings.Load(ConduitDir().c_str()), 0);
  EXPECT_EQ(settings.GetPassword(), "");
  EXPECT_EQ(m_dir.Read("log.txt"), "") << "an existing file logs nothing";
}

TEST_F(MailSettingsFile, SaveWritesEveryKeyInOrderAndLoadGivesThemBack) {
  CMailSettings saved;
  saved.SetActivate(1);
  saved.SetDesktopToHandheld(0);
  saved.SetSystem("Microsoft Exchange");
  saved.SetInterface("mapi32");
  // "No corresponde" is the text of string 5002, which marks a field that does not apply. Save
  // turns it into an empty value both in the file and in the object.
  saved.SetProfile("No corresponde");
  saved.SetUserAccount("ana");
  saved.SetPostOffice("No corresponde");
  saved.SetGateway("No corresponde");
  // The literal is split after \xF1 because "a" is a hex digit and would otherwise be taken as
  // part of the escape.
  saved.SetPassword("Contrase\xF1" "a");
  ASSERT_EQ(saved.Save(ConduitDir().c_str()), 0);
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_EQ(saved.GetProfile(), "") << "the marker is dropped from memory as well";
  EXPECT_EQ(saved.GetPostOffice(), "");
  EXPECT_EQ(saved.GetGateway(), "");

  const std::string text = SyncIni();
  EXPECT_EQ(text.find("Contrase"), std::string::npos) << "the password is never stored in clear";
  // The whole text is compared, which fixes the key order and the CRLF line ends. This works
  // because scrambling has no random part: the same password and key give the same groups again.
  EXPECT_EQ(text,
            "[Mail]\r\nActivate=1\r\nDesktopToHandheld=0\r\nSystem=Microsoft Exchange\r\nInterface=mapi32\r\n"
            "Profile=\r\nUserAccount=ana\r\nPostOffice=\r\nGateway=\r\nPassword=" +
                std::string(ScramblePassword("Contrase\xF1" "a")) + "\r\n");

  // A second object is used so that its values can only come from the file.
  CMailSettings loaded;
  EXPECT_EQ(loaded.Load(ConduitDir().c_str()), 0);
  EXPECT_EQ(loaded.GetPassword(), "Contrase\xF1" "a");
  EXPECT_EQ(loaded.GetSystem(), "Microsoft Exchange");
  EXPECT_EQ(loaded.GetUserAccount(), "ana");
}

TEST_F(MailSettingsFile, ScrambleKeyOfTheSettingsIsUsedBothWays) {
  CScrambleKey key = CScrambleKey::BuiltIn();
  // Only the seed differs from the built-in key (1234 instead of 0x5A17); the position table stays
  // as it was.
  key.m_nSeed = 1234;
  CMailSettings saved;
  saved.SetActivate(1);
  saved.SetScrambleKey(key);
  saved.SetPassword("clave");
  ASSERT_EQ(saved.Save(ConduitDir().c_str()), 0);
  EXPECT_NE(SyncIni().find(std::string(ScramblePassword("clave", key))), std::string::npos);

  CMailSettings loaded;
  // The loading object needs the same key, and it is set before Load. With the default key the
  // stored groups would not give "clave" back.
  loaded.SetScrambleKey(key);
  ASSERT_EQ(loaded.Load(ConduitDir().c_str()), 0);
  EXPECT_EQ(loaded.GetPassword(), "clave");
}

TEST_F(MailSettingsFile, SaveReportsAWriteThatFailed) {
  // A folder can be neither opened for writing nor replaced by a plain file, so the save fails
  // whatever rights the test runs with.
  std::filesystem::create_directories(m_dir.Root() / "U" / "sync.ini");  // a folder where the file should be
  CMailSettings settings;
  settings.SetActivate(1);
  EXPECT_EQ(settings.Save(ConduitDir().c_str()), -1);
}

}  // namespace
