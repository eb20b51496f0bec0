// Directory enumeration as a Windows program sees it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>

#include "os/dirs.h"
#include "os/files.h"
#include "test_support/temp_dir.h"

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

class Enumeration : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(m_dir.Path("sub"));
    m_dir.Write("a.txt", "12345");
    m_dir.Write("B.TXT", "");
    m_dir.Write("readme", "");
    m_dir.Write(".hidden", "");
    // With no write permission for anybody the file must show as read-only.
    chmod(m_dir.Path("readme").c_str(), 0444);
    fs::create_directory_symlink(m_dir.Path("sub"), m_dir.Path("linkdir"));
    fs::create_symlink(m_dir.Path("a.txt"), m_dir.Path("linkfile"));
  }
  std::string Pattern(const std::string& name) const { return m_dir.Path(name); }
  TestDir m_dir;
};

TEST_F(Enumeration, StarDotStarListsEveryEntryWithItsAttributes) {
  // A link to a folder carries the directory bit beside the link bit. FILE_ATTRIBUTE_NORMAL is
  // valid only alone, so the link to a file has the link bit and nothing else.
  const std::map<std::string, DWORD> expected = {
      {".", FILE_ATTRIBUTE_DIRECTORY},
      {"..", FILE_ATTRIBUTE_DIRECTORY},
      {"sub", FILE_ATTRIBUTE_DIRECTORY},
      {"a.txt", FILE_ATTRIBUTE_NORMAL},
      {"B.TXT", FILE_ATTRIBUTE_NORMAL},
      {"readme", FILE_ATTRIBUTE_READONLY},
      {".hidden", FILE_ATTRIBUTE_HIDDEN},
      {"linkdir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
      {"linkfile", FILE_ATTRIBUTE_REPARSE_POINT},
  };
  // As on Windows, "*.*" also takes names without a dot, such as "sub" and "readme".
  EXPECT_EQ(Enumerate(Pattern("*.*")), expected);
  // The Windows spelling, with a backslash before the pattern.
  EXPECT_EQ(Enumerate(m_dir.Root().string() + "\\*.*"), expected);
}

TEST_F(Enumeration, PatternsMatchNamesWhateverTheirCase) {
  // "?" stands for one character here, so "?.TxT" takes "a.txt" and "B.TXT". "*e*" leaves out
  // "linkdir", which has no e, while "*" takes the two dot entries as well.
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
  for (const Case& c : cases) EXPECT_EQ(Names(Enumerate(Pattern(c.pattern))), c.names) << c.pattern;
}

TEST_F(Enumeration, SizesAndTimesAreThoseOfWindows) {
  // utimensat takes the access time first and the write time second.
  const timespec times[2] = {{86400, 0}, {0, 500}};  // accessed 1970-01-02, written 1970-01-01 + 500 ns
  utimensat(AT_FDCWD, m_dir.Path("a.txt").c_str(), times, 0);
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(Pattern("a.txt").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The entry was copied into the caller's data, so it can be read after the search is closed.
  FindClose(h);
  EXPECT_STREQ(data.cFileName, "a.txt");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  // 1601 to 1970 is 116444736000000000 ticks of 100 ns = 0x019DB1DE'D53E8000.
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0x019DB1DEu);
  // 500 ns are 5 ticks of 100 ns, so the low half is 0xD53E8000 + 5.
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 0xD53E8005u);
  // One day later: + 864000000000 = 0x000000C9'2A69C000.
  EXPECT_EQ(data.ftLastAccessTime.dwHighDateTime, 0x019DB2A7u);
  // The halves add separately: 0xD53E8000 + 0x2A69C000 = 0xFFA84000 without a carry, and
  // 0x019DB1DE + 0xC9 = 0x019DB2A7.
  EXPECT_EQ(data.ftLastAccessTime.dwLowDateTime, 0xFFA84000u);
}

TEST_F(Enumeration, FailuresSayWhatWentWrong) {
  // A folder that is missing, or is really a file, is a path error; an existing folder in which
  // nothing matches is a file error.
  struct Case {
    std::string pattern;
    DWORD error;
  } cases[] = {
      {Pattern("missing/*.*"), ERROR_PATH_NOT_FOUND},
      {Pattern("a.txt/*.*"), ERROR_PATH_NOT_FOUND},
      {Pattern("*.doc"), ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
  }
  WIN32_FIND_DATAA data;
  // This is the handle a failed FindFirstFileA gives, so passing it on must fail and not be taken
  // for an open search.
  EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

}  // namespace

namespace {

// The paths under "/a" need not exist: the result is worked out from the text and, for relative
// paths, the current directory.
TEST(FullPathName, DotsAreTakenOutByTheLettersAlone) {
  const std::string cwd = fs::current_path().string();
  const std::string cwdName = fs::path(cwd).filename().string();
  // In "/a/b/../../.." the first two steps up remove b and a, and the third stays at the root. A
  // closing separator is kept as "/" and means there is no file part, while "." takes the current
  // directory's own name as its file part.
  struct Case {
    std::string path;
    std::string full;
    const char* filePart;  // null: none
  } cases[] = {
      {"/a/b/../c", "/a/c", "c"},
      {"\\a\\.\\b\\", "/a/b/", nullptr},
      {"/a/b/../../..", "/", nullptr},
      {"/", "/", nullptr},
      {"\\\\", "/", nullptr},
      {"x/y", cwd + "/x/y", "y"},
      {".", cwd, cwdName.c_str()},
  };
  for (const Case& c : cases) {
    char buffer[4096];
    // Starts as something other than null, so a null afterwards must have been stored by the call.
    LPSTR filePart = buffer;
    EXPECT_EQ(GetFullPathNameA(c.path.c_str(), sizeof buffer, buffer, &filePart), c.full.size()) << c.path;
    EXPECT_EQ(std::string(buffer), c.full) << c.path;
    if (c.filePart) EXPECT_STREQ(filePart, c.filePart) << c.path;
    else EXPECT_EQ(filePart, nullptr) << c.path;
  }
}

TEST(FullPathName, ASmallBufferGetsTheSizeNeeded) {
  char buffer[4] = "abc";
  // The text has 5 characters and needs 6 with its terminator. When the buffer is too small the
  // terminator is counted in the result, unlike on success, and the buffer keeps its old text.
  EXPECT_EQ(GetFullPathNameA("/abcd", sizeof buffer, buffer, nullptr), 6u);
  EXPECT_STREQ(buffer, "abc");
  // An empty path is a failure, told by 0.
  EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
}

}  // namespace
