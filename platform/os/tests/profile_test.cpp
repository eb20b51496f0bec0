// Profile files, stated as the Win32 profile functions behave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/win32.h"
#include "test_support/temp_dir.h"
#include "test_support/wine.h"

namespace {

std::string ReadString(const char* section, const char* key, const char* def, const std::string& file, DWORD size = 256,
                       DWORD* count = nullptr) {
  // Filled with '#' rather than zeros, so that a missing ending zero or a wrong count shows in the
  // result.
  std::string buffer(size, '#');
  const DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), size, file.c_str());
  if (count) *count = n;
  return std::string(buffer.c_str(), n);
}

TEST(ProfileRead, MissingFileOrKeyGivesTheDefault) {
  TestDir dir;
  dir.Write("sync.ini", "[Mail]\r\nProfile=MS Exchange\r\n");
  const std::string ini = dir.Path("sync.ini");
  EXPECT_EQ(ReadString("Mail", "Profile", "x", dir.Path("absent.ini")), "x");
  EXPECT_EQ(ReadString("Mail", "Missing", "def  ", ini), "def");  // trailing blanks of the default go
  EXPECT_EQ(ReadString("Other", "Profile", "", ini), "");
  // A null default is accepted; the key exists, so it is not needed.
  EXPECT_EQ(ReadString("Mail", "Profile", nullptr, ini), "MS Exchange");
  EXPECT_EQ(GetPrivateProfileIntA("Mail", "Activate", 7, dir.Path("absent.ini").c_str()), 7u);
}

TEST(ProfileRead, NamesCompareWithoutCaseAndValuesAreTrimmed) {
  TestDir dir;
  // Blanks around names and values go first, then one pair of quotes, so blanks inside the quotes
  // survive. Of two sections with the same name the first one counts.
  dir.Write("a.ini",
            "; comment\n[mail]\n  interface = mapi32  \nQuoted=\" spaced \"\nSingle='x'\nEmpty=\n"
            "[Mail]\nInterface=second section ignored\n");
  const std::string ini = dir.Path("a.ini");
  EXPECT_EQ(ReadString("MAIL", "INTERFACE", "", ini), "mapi32");
  EXPECT_EQ(ReadString("Mail", "quoted", "", ini), " spaced ");
  EXPECT_EQ(ReadString("Mail", "Single", "", ini), "x");
  // A key that is present with no value gives the empty string, not the default.
  EXPECT_EQ(ReadString("Mail", "Empty", "d", ini), "");
}

TEST(ProfileRead, ValueIsCutToTheBuffer) {
  TestDir dir;
  dir.Write("a.ini", "[S]\nK=abcdefgh\n");
  DWORD n = 0;
  // Five bytes hold four characters and the zero, and the count is 4. Nine bytes are just enough
  // for all eight characters.
  EXPECT_EQ(ReadString("S", "K", "", dir.Path("a.ini"), 5, &n), "abcd");
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(ReadString("S", "K", "", dir.Path("a.ini"), 9, &n), "abcdefgh");
  EXPECT_EQ(n, 8u);
  // The default is cut by the same rule as a value found in the file.
  EXPECT_EQ(ReadString("S", "none", "default", dir.Path("a.ini"), 4, &n), "def");
}

TEST(ProfileRead, NullNamesListSectionsAndKeys) {
  TestDir dir;
  dir.Write("a.ini", "[One]\na=1\nb=2\n[Two]\n");
  char buffer[64];
  DWORD n = GetPrivateProfileStringA("One", nullptr, "", buffer, sizeof buffer, dir.Path("a.ini").c_str());
  EXPECT_EQ(std::string(buffer, n + 1), std::string("a\0b\0\0", 5));
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, dir.Path("a.ini").c_str());
  EXPECT_EQ(std::string(buffer, n + 1), std::string("One\0Two\0\0", 9));
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 6, dir.Path("a.ini").c_str());
  EXPECT_EQ(n, 4u);
  // Cut, then two zeros. Wine ends a cut list with one zero (its own
  // conformance tests mark the second as not done).
  EXPECT_EQ(std::string(buffer, RunningUnderWine() ? 5 : 6), std::string("One\0\0\0", RunningUnderWine() ? 5 : 6));
}

TEST(ProfileRead, KeyListSkipsLinesWithoutEqualsSign) {
  TestDir dir;
  dir.Write("a.ini", "[s]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n");
  char buffer[64];
  const DWORD n = GetPrivateProfileStringA("s", nullptr, "", buffer, sizeof buffer, dir.Path("a.ini").c_str());
  // Three names of five letters, each with its zero, make 18; the closing zero is the 19th byte.
  // name2 is listed although its value is empty, and name3 is not.
  EXPECT_EQ(n, 18u);
  EXPECT_EQ(std::string(buffer, n + 1), std::string("name1\0name2\0name4\0\0", 19));
}

// Every buffer size around a list's full length: the cut list always ends in
// two zeros inside the buffer, reports nSize - 2, and nothing past nSize is
// touched (a list that fills the buffer to one byte short used to underflow
// the room left for the next text).
TEST(ProfileRead, ListCutAtEveryBufferSizeStaysInsideTheBuffer) {
  TestDir dir;
  dir.Write("a.ini", "[s]\na=1\nbb=2\nccc=3\n");
  const std::string full("a\0bb\0ccc\0\0", 10);
  for (DWORD size = 0; size <= full.size() + 2; ++size) {
    std::string buffer(full.size() + 8, '#');
    const DWORD n = GetPrivateProfileStringA("s", nullptr, "", buffer.data(), size, dir.Path("a.ini").c_str());
    EXPECT_EQ(buffer.substr(size), std::string(buffer.size() - size, '#')) << "size " << size;
    if (RunningUnderWine()) {
      // Wine takes a list that just fits for a cut one, and ends a cut list
      // with one zero (its own conformance tests mark both as not done):
      // there only the bounds and the text are compared.
      EXPECT_EQ(buffer.substr(0, n), full.substr(0, n)) << "size " << size;
      continue;
    }
    if (size >= full.size()) {
      EXPECT_EQ(n, full.size() - 1) << "size " << size;
      EXPECT_EQ(buffer.substr(0, full.size()), full) << "size " << size;
    } else if (size >= 2) {
      EXPECT_EQ(n, size - 2) << "size " << size;
      EXPECT_EQ(buffer.substr(0, size - 2), full.substr(0, size - 2)) << "size " << size;
      EXPECT_EQ(buffer.substr(size - 2, 2), std::string("\0\0", 2)) << "size " << size;
    } else {
      EXPECT_EQ(n, 0u) << "size " << size;
    }
  }
}

TEST(ProfileReadInt, ParsesLeadingDigits) {
  TestDir dir;
  dir.Write("a.ini", "[S]\nplus=+1\nminus=-1\nmixed=42A9\nhex=0x1F\nword=abc\nblank=\nspaced=  12  \n");
  struct Case {
    const char* key;
    int def;
    int want;
  } cases[] = {
      {"plus", -1, 1},  {"minus", 5, -1}, {"mixed", 0, 42}, {"hex", 0, 31},
      {"word", 9, 0},   {"blank", 9, 9},  {"spaced", 0, 12}, {"absent", -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("S", c.key, c.def, dir.Path("a.ini").c_str())), c.want) << c.key;
}

TEST(ProfileWrite, CreatesTheFileAndSection) {
  TestDir dir;
  const std::string ini = dir.Path("sync.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Mail", "Activate", "0", ini.c_str()));
  // A new file gets CR LF line ends, and the next key goes into the existing section.
  EXPECT_EQ(dir.Read("sync.ini"), "[Mail]\r\nActivate=0\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("Mail", "Interface", "mapi32", ini.c_str()));
  EXPECT_EQ(dir.Read("sync.ini"), "[Mail]\r\nActivate=0\r\nInterface=mapi32\r\n");
  // Missing folders are not created; the write fails instead.
  EXPECT_FALSE(WritePrivateProfileStringA("Mail", "x", "y", dir.Path("no/such/dir.ini").c_str()));
}

TEST(ProfileWrite, KeepsOtherSectionsCommentsAndLineEndings) {
  TestDir dir;
  dir.Write("a.ini", "; keep me\n[Other]\nx = 1\n\n[Mail]\nactivate=1\n; inner comment\n\n[Tail]\nz=9");
  const std::string ini = dir.Path("a.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("MAIL", "Activate", "0", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Mail", "New", "v", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Tail", "w", "8", ini.c_str()));
  // Wine writes a profile anew from what it parsed (CR LF line ends, no
  // blank lines, no blanks around '=', the key's old spelling), where
  // Windows changes the lines concerned in the file's own text; under Wine
  // only what reads back is compared.
  const bool bytesKept = !RunningUnderWine();
  if (bytesKept) {
    EXPECT_EQ(dir.Read("a.ini"),
              "; keep me\n[Other]\nx = 1\n\n[Mail]\nActivate=0\n; inner comment\nNew=v\n\n[Tail]\nz=9\nw=8\n");
  }
  EXPECT_EQ(ReadString("Mail", "activate", "", ini), "0");
  EXPECT_EQ(ReadString("Tail", "w", "", ini), "8");
  ASSERT_TRUE(WritePrivateProfileStringA("Other", "x", nullptr, ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Tail", nullptr, nullptr, ini.c_str()));
  if (bytesKept) {
    EXPECT_EQ(dir.Read("a.ini"), "; keep me\n[Other]\n\n[Mail]\nActivate=0\n; inner comment\nNew=v\n\n");
  }
  EXPECT_EQ(ReadString("Other", "x", "gone", ini), "gone");
  EXPECT_EQ(ReadString("Tail", "z", "gone", ini), "gone");
  EXPECT_EQ(ReadString("Mail", "New", "", ini), "v");
  EXPECT_TRUE(dir.Read("a.ini").starts_with("; keep me"));
}

}  // namespace
