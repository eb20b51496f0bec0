// unlaunch run as a program, with the organizer and the sync manager as real
// processes owning their windows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "os/win32/messages.h"
#include "test_support/env_guard.h"
#include "test_support/temp_dir.h"
#include "test_support/window_registry.h"

namespace {

namespace fs = std::filesystem;

// The uninstall command stand-in: writes its arguments, one a line, to the
// file named by $KD_RECORD (whole, by renaming, so a reader never sees half).
constexpr char kRecorder[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$KD_RECORD.part\"\n"
    "mv \"$KD_RECORD.part\" \"$KD_RECORD\"\n";

class UnlaunchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(m_dir.Path("my tools"));
    m_dir.Write("my tools/record", kRecorder);
    chmod(m_dir.Path("my tools/record").c_str(), 0755);
    m_env.Set("KD_RECORD", m_dir.Path("record"));
  }

  std::string Recorder() const { return m_dir.Path("my tools/record"); }
  // What the command was given, once it has run.
  std::string Recorded() const {
    if (!Eventually([&] { return fs::exists(m_dir.Path("record")); })) return "(the command never ran)";
    return m_dir.Read("record");
  }
  std::string Output(const std::string& name) const { return m_dir.Read(name); }
  std::string OutputPath(const std::string& name) const { return m_dir.Path(name); }

  ScopedWindowRegistry m_registry;
  TestDir m_dir;
  EnvGuard m_env;
};

TEST_F(UnlaunchRun, WithNeitherProgramOpenNoBoxAppearsAndTheCommandStarts) {
  ChildProcess unlaunch({KD_UNLAUNCH, Recorder(), "one arg", "two"}, OutputPath("unlaunch.out"));
  EXPECT_EQ(unlaunch.ExitCode(), 0);
  EXPECT_EQ(Output("unlaunch.out"), "");
  EXPECT_EQ(Recorded(), "one arg\ntwo\n");
}

TEST_F(UnlaunchRun, WithOnlyItsOwnNameItStartsNothingAndEndsWell) {
  ChildProcess unlaunch({KD_UNLAUNCH}, OutputPath("unlaunch.out"));
  EXPECT_EQ(unlaunch.ExitCode(), 0);
  EXPECT_EQ(Output("unlaunch.out"), "");
}

TEST_F(UnlaunchRun, WithBothOpenBothAreToldAboutAskedToCloseAndTheCommandStarts) {
  ChildProcess organizer({KD_ORGANIZER}, OutputPath("organizer.out"));
  ChildProcess manager({KD_SYNCMGR_WINDOW}, OutputPath("manager.out"));
  ASSERT_TRUE(Eventually([] { return FindWindowA("Corvan QX-4", nullptr) && FindWindowA("Marlowind", nullptr); }));

  ChildProcess unlaunch({KD_UNLAUNCH, Recorder(), "/u"}, OutputPath("unlaunch.out"));
  EXPECT_EQ(unlaunch.ExitCode(), 0);
  // Without a terminal each box is printed and dismissed at once.
  EXPECT_EQ(Output("unlaunch.out"),
            "\n*** Desinstalar Tavix Desktop ***\n"
            "Tavix Desktop está abierto, es necesario cerrarlo.\n"
            "[Aceptar]\n"
            "\n*** Kelvane Manager ***\n"
            "El Administrador de Kelvane está abierto, es necesario cerrarlo.\n"
            "[Aceptar]\n");
  EXPECT_EQ(Recorded(), "/u\n");

  EXPECT_EQ(organizer.ExitCode(), 0);
  EXPECT_EQ(Output("organizer.out"), "message 0x0010 wParam 0 lParam 0\nmessage 0x0002 wParam 0 lParam 0\n");
  EXPECT_EQ(manager.ExitCode(), 0);
  EXPECT_EQ(Output("manager.out"), "message 0xBEC5 wParam 1 lParam 0\nmessage 0x0002 wParam 0 lParam 0\n");
  EXPECT_EQ(FindWindowA("Corvan QX-4", nullptr), nullptr);
  EXPECT_EQ(FindWindowA("Marlowind", nullptr), nullptr);
}

TEST_F(UnlaunchRun, TheSyncManagerProgramQuitsWhenAsked) {
  ChildProcess manager({KD_SYNCMGR, "wait"}, OutputPath("syncmgr.out"));
  ASSERT_TRUE(Eventually([] { return FindWindowA("Marlowind", nullptr) != nullptr; }));
  ChildProcess unlaunch({KD_UNLAUNCH, Recorder()}, OutputPath("unlaunch.out"));
  EXPECT_EQ(unlaunch.ExitCode(), 0);
  EXPECT_EQ(manager.ExitCode(), 0);
  EXPECT_EQ(Output("syncmgr.out"), "El Administrador de Kelvane espera.\nEl Administrador de Kelvane se cierra.\n");
  EXPECT_EQ(Recorded(), "");
  EXPECT_EQ(FindWindowA("Marlowind", nullptr), nullptr);
}

TEST_F(UnlaunchRun, AQuotedProgramNameWithSpacesIsSkippedWholeAndTheCommandKeepsItsQuotes) {
  fs::create_directory(m_dir.Path("Tavix Desktop"));
  const std::string launcher = m_dir.Path("Tavix Desktop/unlaunch");
  fs::create_symlink(KD_UNLAUNCH, launcher);
  // The launcher's own name needs quotes, and so do the command's program
  // and its first argument; the command gets its arguments back intact.
  ChildProcess unlaunch({launcher, Recorder(), "quoted \"arg\"", "C:\\x y\\", "plain"}, OutputPath("unlaunch.out"));
  EXPECT_EQ(unlaunch.ExitCode(), 0);
  EXPECT_EQ(Recorded(), "quoted \"arg\"\nC:\\x y\\\nplain\n");
}

TEST_F(UnlaunchRun, ACommandNamedWithoutAFolderIsFoundBesideTheLauncher) {
  // As installed: the launcher and the uninstaller in one folder.
  fs::create_directory(m_dir.Path("Tavix Desktop"));
  fs::copy_file(KD_UNLAUNCH, m_dir.Path("Tavix Desktop/unlaunch"));
  fs::copy_file(Recorder(), m_dir.Path("Tavix Desktop/uninst"));
  ChildProcess unlaunch({m_dir.Path("Tavix Desktop/unlaunch"), "uninst", "-y"}, OutputPath("unlaunch.out"),
                        m_dir.Root().string());
  EXPECT_EQ(unlaunch.ExitCode(), 0);
  EXPECT_EQ(Recorded(), "-y\n");
}

}  // namespace
