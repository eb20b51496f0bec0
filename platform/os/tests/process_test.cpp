// Command lines taken apart as the C run-time does, and programs started
// with WinExec.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "os/internal/command_line.h"
#include "os/win32/files.h"
#include "os/win32/process.h"
#include "test_support/current_dir.h"
#include "test_support/env_guard.h"
#include "test_support/eventually.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Command lines are first tested as plain strings, with tables for skipping the program name and
// splitting arguments and a round trip that holds quoting and splitting together. The fixture then
// writes small scripts to a scratch folder and hands them to WinExec, where a result above 31
// means started and a smaller one is an error number. WinExec does not wait for the program, so
// the tests wait for a file that it creates.
TEST(CommandLine, TheProgramNameIsSkippedAsTheStartUpCodeDoesIt) {
  struct Case {
    const char* line;
    const char* rest;
  } cases[] = {
      {"unlaunch setup.exe /u", "setup.exe /u"},
      {"\"C:\\Archivos de programa\\unlaunch.exe\" \"C:\\x y\\uninst.exe\" -a", "\"C:\\x y\\uninst.exe\" -a"},
      {"\"\"rest of it", "rest of it"},
      {"\"a\"b c", "b c"},
      {"\"never closed name", ""},
      {"unlaunch", ""},
      {"unlaunch   ", ""},
      {"unlaunch \t\x01\x1f cmd  x ", "cmd  x "},
      {"unlaunch\x01" "cmd", "cmd"},
      {"pr\xF3grama args", "args"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(os_process::SkipProgramName(c.line), c.rest) << c.line;
  EXPECT_STREQ(os_process::SkipProgramName(nullptr), "");
}

TEST(CommandLine, ArgumentsAreSplitByTheRunTimeRules) {
  using Args = std::vector<std::string>;
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"  \t ", {}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"a b\"y", {"xa by"}},
      {"a\\b c\\\\", {"a\\b", "c\\\\"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\" x", {"", "x"}},
      {"\"open to the end", {"open to the end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(os_process::SplitArguments(c.line), c.args) << c.line;
}

// The hard cases are the empty argument, which would vanish without quotes, and one with spaces
// that ends in a backslash, which would otherwise escape the closing quote.
TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
  const std::string args[] = {"plain", "", "two words", "tab\there", "quote\"inside", "ends\\", "C:\\dir with space\\",
                              "\\\\server\\share", "back\\\"slash", "\"", "a\\\\\"b"};
  for (const std::string& arg : args) {
    const std::string quoted = os_process::QuoteArgument(arg);
    EXPECT_EQ(os_process::SplitArguments(quoted.c_str()), std::vector<std::string>{arg}) << quoted;
  }
}

// Waits up to ten seconds for a file to appear.
bool Appears(const std::string& path) {
  return Eventually([&] { return fs::exists(path); });
}

class Starting : public ::testing::Test {
 protected:
  std::string Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    m_dir.Write(name, body);
    // The mode is set after writing, so the umask has no say in it.
    chmod(m_dir.Path(name).c_str(), mode);
    return m_dir.Path(name);
  }
  TestDir m_dir;
};

TEST_F(Starting, TheCommandRunsWithItsArgumentsAndIsNotWaitedFor) {
  // The space in the folder name makes the quotes around the program necessary.
  fs::create_directory(m_dir.Path("my tools"));
  const std::string program = m_dir.Path("my tools/record");
  // The script writes to a .part file and renames it when done, so the awaited file is complete as
  // soon as it exists.
  fs::copy_file(Script("record.src", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$KD_OUT.part\"\n"
                               "mv \"$KD_OUT.part\" \"$KD_OUT\"\n"),
                program);
  chmod(program.c_str(), 0755);
  // Set in this process, for the started script to inherit.
  const EnvGuard out("KD_OUT", m_dir.Path("out"));

  const std::string line = "\"" + program + "\" \"two words\" plain \"quote\\\"d\"";
  EXPECT_GT(WinExec(line.c_str(), SW_SHOW), 31u);
  ASSERT_TRUE(Appears(m_dir.Path("out")));
  EXPECT_EQ(m_dir.Read("out"), "two words\nplain\nquote\"d\n");
  // Nothing is left for the caller to wait for.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(Starting, ABareNameIsFoundOnTheSearchPathOnly) {
  const std::string marker = m_dir.Path("touched");
  EXPECT_GT(WinExec(("touch " + marker).c_str(), SW_SHOW), 31u);
  EXPECT_TRUE(Appears(marker));

  // A program of that name in the current folder is not started, even when
  // the search path names the current folder.
  Script("kd-planted", "#!/bin/sh\n");
  const CurrentDirGuard cwd;
  fs::current_path(m_dir.Root());
  const char* searchPath = std::getenv("PATH");
  // Both "." and the empty entry between the two colons mean the current folder by Unix custom.
  // The script there is executable, so only the search rule can keep it from starting.
  const EnvGuard path("PATH", ".::" + std::string(searchPath ? searchPath : "/usr/bin:/bin"));
  EXPECT_EQ(WinExec("kd-planted", SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Starting, WhatCannotStartGivesAnErrorNumber) {
  fs::create_directory(m_dir.Path("folder"));
  // A missing last part and a missing folder on the way give different errors. The garbage file
  // has its execute bit set, so it fails over its content and not its permissions.
  struct Case {
    std::string line;
    UINT result;
  } cases[] = {
      {"", ERROR_FILE_NOT_FOUND},
      {"   ", ERROR_FILE_NOT_FOUND},
      {m_dir.Path("missing") + " arg", ERROR_FILE_NOT_FOUND},
      {m_dir.Path("no/such/folder/prog"), ERROR_PATH_NOT_FOUND},
      {m_dir.Path("folder"), ERROR_ACCESS_DENIED},
      {Script("not-executable", "#!/bin/sh\n", 0644), ERROR_ACCESS_DENIED},
      {Script("garbage", "\x01\x02\x03 not a program"), ERROR_BAD_FORMAT},
  };
  for (const Case& c : cases) EXPECT_EQ(WinExec(c.line.c_str(), SW_SHOW), c.result) << c.line;
}

}  // namespace
