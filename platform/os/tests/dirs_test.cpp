// Directory enumeration as a Windows program sees it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "os/host_ext.h"
#include "os/win32.h"
#include "test_support/temp_dir.h"
#include "test_support/wine.h"

namespace {

namespace fs = std::filesystem;

// Every entry the pattern gives, by name, with its attributes.
std::map<std::string, DWORD> Enumerate(const std::string& pattern) {
  // Keyed by name, so the order of enumeration does not matter to the comparisons. A failed search
  // gives an empty map.
  std::map<std::string, DWORD> found;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return found;
  // FindFirstFileA has already filled in the first entry, so it is stored before FindNextFileA
  // overwrites the data.
  do found[data.cFileName] = data.dwFileAttributes;
  while (FindNextFileA(h, &data));
  // The last error tells a finished listing from one that broke off, and is read before FindClose
  // can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(h);
  return found;
}

std::set<std::string> Names(const std::map<std::string, DWORD>& entries) {
  std::set<std::string> names;
  for (const auto& [name, attrs] : entries) names.insert(name);
  return names;
}

// The links of the fixture, where it makes them.
#if defined(_WIN32)
constexpr bool kLinks = false;
#else
constexpr bool kLinks = true;
#endif

template <class Entries>
Entries WithoutLinksUnlessMade(Entries entries) {
  if (!kLinks) {
    entries.erase("linkdir");
    entries.erase("linkfile");
  }
  return entries;
}

class Enumeration : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(m_dir.Path("sub"));
    m_dir.Write("a.txt", "12345");
    m_dir.Write("B.TXT", "");
    m_dir.Write("readme", "");
    m_dir.Write(".hidden", "");
    chmod(m_dir.Path("readme").c_str(), 0444);
#if defined(_WIN32)
    // On Windows a file is hidden when it is marked so; making links takes
    // a privilege a test does not have.
    SetFileAttributesA(m_dir.Path(".hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
    // On this host a name that starts with a dot is hidden, and links are
    // the host's own.
    fs::create_directory_symlink(m_dir.Path("sub"), m_dir.Path("linkdir"));
    fs::create_symlink(m_dir.Path("a.txt"), m_dir.Path("linkfile"));
#endif
  }
  std::string Pattern(const std::string& name) const { return m_dir.Path(name); }
  TestDir m_dir;
};

TEST_F(Enumeration, StarDotStarListsEveryEntryWithItsAttributes) {
  const std::map<std::string, DWORD> expected = WithoutLinksUnlessMade(std::map<std::string, DWORD>{
      {".", FILE_ATTRIBUTE_DIRECTORY},
      {"..", FILE_ATTRIBUTE_DIRECTORY},
      {"sub", FILE_ATTRIBUTE_DIRECTORY},
      {"a.txt", FILE_ATTRIBUTE_ARCHIVE},
      {"B.TXT", FILE_ATTRIBUTE_ARCHIVE},
      {"readme", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
      {".hidden", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
      {"linkdir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
      {"linkfile", FILE_ATTRIBUTE_REPARSE_POINT},
  });
  EXPECT_EQ(Enumerate(Pattern("*.*")), expected);
  // The Windows spelling, with a backslash before the pattern.
  EXPECT_EQ(Enumerate(m_dir.Root().string() + "\\*.*"), expected);
}

TEST_F(Enumeration, PatternsMatchNamesWhateverTheirCase) {
  struct Case {
    const char* pattern;
    std::set<std::string> names;
  } cases[] = {
      {"*.txt", {"a.txt", "B.TXT"}},
      {"?.TxT", {"a.txt", "B.TXT"}},
      {"b*", {"B.TXT"}},
      {"*e*", {"readme", ".hidden", "linkfile"}},
      {"README", {"readme"}},
      {"*", {".", "..", "sub", "a.txt", "B.TXT", "readme", ".hidden", "linkdir", "linkfile"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(Enumerate(Pattern(c.pattern))), WithoutLinksUnlessMade(c.names)) << c.pattern;
}

// Dates the file as accessed 1970-01-02 and written 1970-01-01 + 500 ns,
// through the host's own call (the OS layer sets no file times).
void SetTestTimes(const std::string& path) {
#if defined(_WIN32)
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const FILETIME accessed{0xFFA84000u, 0x019DB2A7u}, written{0xD53E8005u, 0x019DB1DEu};
  EXPECT_TRUE(SetFileTime(h, nullptr, &accessed, &written));
  CloseHandle(h);
#else
  const timespec times[2] = {{86400, 0}, {0, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
#endif
}

TEST_F(Enumeration, SizesAndTimesAreThoseOfWindows) {
  SetTestTimes(m_dir.Path("a.txt"));
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(Pattern("a.txt").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FindClose(h);
  EXPECT_STREQ(data.cFileName, "a.txt");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  // 1601 to 1970 is 116444736000000000 ticks of 100 ns = 0x019DB1DE'D53E8000.
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0x019DB1DEu);
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 0xD53E8005u);
  // One day later: + 864000000000 = 0x000000C9'2A69C000.
  EXPECT_EQ(data.ftLastAccessTime.dwHighDateTime, 0x019DB2A7u);
  EXPECT_EQ(data.ftLastAccessTime.dwLowDateTime, 0xFFA84000u);
}

TEST_F(Enumeration, FailuresSayWhatWentWrong) {
  struct Case {
    std::string pattern;
    DWORD error;
  } cases[] = {
      {Pattern("missing/*.*"), ERROR_PATH_NOT_FOUND},
      // Under a file rather than a folder. Wine calls the name invalid; what
      // Windows itself says is not settled by these tests.
      {Pattern("a.txt/*.*"), RunningUnderWine() ? DWORD{ERROR_INVALID_NAME} : DWORD{ERROR_PATH_NOT_FOUND}},
      {Pattern("*.doc"), ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
  }
  WIN32_FIND_DATAA data;
  EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

}  // namespace

namespace {

// A full path in the host's spelling: its separator, and on Windows the
// drive of the current folder before a rooted path.
std::string HostPath(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '/') c = os_paths::kHostSeparator;
#if defined(_WIN32)
  if (!path.empty() && path[0] == '/') out = fs::current_path().string().substr(0, 2) + out;
#endif
  return out;
}

TEST(FullPathName, DotsAreTakenOutByTheLettersAlone) {
  const std::string cwd = fs::current_path().string();
  const std::string cwdName = fs::path(cwd).filename().string();
  struct Case {
    std::string path;
    std::string full;
    const char* filePart;  // null: none
  };
  std::vector<Case> cases = {
      {"/a/b/../c", HostPath("/a/c"), "c"},
      {"\\a\\.\\b\\", HostPath("/a/b/"), nullptr},
      {"/a/b/../../..", HostPath("/"), nullptr},
      {"/", HostPath("/"), nullptr},
      {"x/y", cwd + os_paths::kHostSeparator + "x" + os_paths::kHostSeparator + "y", "y"},
      {".", cwd, cwdName.c_str()},
  };
#if !defined(_WIN32)
  cases.push_back({"\\\\", "/", nullptr});  // on Windows the start of a network name
#endif
  for (const Case& c : cases) {
    char buffer[4096];
    LPSTR filePart = buffer;
    EXPECT_EQ(GetFullPathNameA(c.path.c_str(), sizeof buffer, buffer, &filePart), c.full.size()) << c.path;
    EXPECT_EQ(std::string(buffer), c.full) << c.path;
    if (c.filePart) EXPECT_STREQ(filePart, c.filePart) << c.path;
    else EXPECT_EQ(filePart, nullptr) << c.path;
  }
}

TEST(FullPathName, ASmallBufferGetsTheSizeNeeded) {
  char buffer[4] = "abc";
  EXPECT_EQ(GetFullPathNameA("/abcd", sizeof buffer, buffer, nullptr), HostPath("/abcd").size() + 1);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
}

}  // namespace
