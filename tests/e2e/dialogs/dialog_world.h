// The world of the dialog tests: Ana's user folder, her desktop mail (a copy
// of the sample Maildir behind the build's Simple MAPI library), the sync
// manager's folder with its "mail.inf", a post office folder to browse to,
// and a handheld with its mail database; syncmgr configures and runs the
// built conduit there.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "background.h"
#include "test_support/project_dirs.h"
#include "test_support/shell.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;


// The systems the setup dialog lists: the Simple MAPI one enables the
// system, profile, user name, password and overwrite fields; the VIM one all
// but the profile.
inline const char* const kMailInf =
    "[MailSystem0]\r\nSystem=Correo de Internet\r\nInterface=mapi32\r\nWin95=1\r\nWinNT=1\r\nEnabledFields=143\r\n"
    "[MailSystem1]\r\nSystem=Oficina postal VIM\r\nInterface=vim32\r\nWin95=1\r\nWinNT=1\r\nEnabledFields=253\r\n";

inline const std::string kPassword = "secreto";

// How long a test waits for a window, a screen or a program to end.
inline constexpr std::chrono::seconds kPatience{20};

class DialogWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"U/mail", "Kelvane", "po/Oficina", "tmp"}) fs::create_directories(m_dir.Root() / folder);
    fs::copy(SourceDir() / "examples" / "maildir", m_dir.Root() / "desktop", fs::copy_options::recursive);
    m_dir.Write("Kelvane/mail.inf", kMailInf);
    m_dir.Write("app.ini", "[Core]\r\nKelvanePath=" + m_dir.Path("Kelvane/kelvane.exe") + "\r\n");
    ASSERT_EQ(Syncmgr({"new-handheld", Handheld()}).status, 0);
    ASSERT_EQ(Syncmgr({"create-db", Handheld(), "MailDB", "--creator", "mail", "--type", "DATA"}).status, 0);
  }

  // The environment of every syncmgr: the desktop's mail profiles, its
  // temporary folder and time zone; the libraries of the build only. Leaks
  // of the toolkits, which keep their caches until the process ends, are no
  // leaks of ours.
  std::vector<std::string> Environment() const {
    return {"-" + std::string("KD_MODULE_PATH"), "KD_MAPI_PROFILES=" + m_dir.Path("desktop/mapi32.ini"),
            "TMPDIR=" + m_dir.Path("tmp"), "TZ=Europe/Madrid", "NO_AT_BRIDGE=1",
            "LSAN_OPTIONS=suppressions=" + (SourceDir() / "tests" / "e2e" / "dialogs" / "toolkit_leaks.supp").string()};
  }

  std::vector<std::string> ConfigureArguments() const {
    return {BuildPath("bin/syncmgr"), "configure", "--conduit", Conduit(), "--user", User(),
            "--app-profile", m_dir.Path("app.ini")};
  }

  Outcome Syncmgr(const std::vector<std::string>& args) const {
    std::string command = "env";
    for (const std::string& change : Environment())
      command += change[0] == '-' ? " -u " + Quote(change.substr(1)) : " " + Quote(change);
    command += " " + Quote(BuildPath("bin/syncmgr"));
    for (const std::string& arg : args) command += " " + Quote(arg);
    return Shell(command + " </dev/null");
  }

  // One sync with what the dialog saved; the handheld's records afterwards,
  // as `syncmgr list` gives them.
  std::string SyncAndList() const {
    const Outcome run = Syncmgr({"run", "--conduit", Conduit(), "--user", User(), "--handheld", Handheld()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "OpenConduit: 0\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "[20] Correo")) << "the run succeeded\n" << run.output;
    EXPECT_FALSE(Contains(run.output, "[13]")) << "no failure of the mail system\n" << run.output;
    const Outcome list = Syncmgr({"list", Handheld(), "MailDB"});
    EXPECT_EQ(list.status, 0) << list.output;
    return list.output;
  }

  // Whether the handheld's records hold the text (records are listed in hex).
  static bool HoldsText(const std::string& list, const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) hex += std::string{digits[c >> 4], digits[c & 15]};
    return Contains(list, hex);
  }

  // Where the pictures of the dialogs are kept for people to look at.
  static fs::path ScreenshotFolder() {
    const fs::path folder = BuildDir() / "screenshots";
    fs::create_directories(folder);
    return folder;
  }

  std::string Conduit() const { return BuildPath("lib/libMevo20.so"); }
  std::string User() const { return m_dir.Path("U"); }
  std::string Handheld() const { return m_dir.Path("U/handheld.db"); }
  std::string PostOfficeParent() const { return m_dir.Path("po"); }
  std::string Output() const { return m_dir.Read("configure.txt"); }
  std::string OutputPath() const { return m_dir.Path("configure.txt"); }

  TestDir m_dir;
};
