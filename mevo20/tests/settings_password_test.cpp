// The scrambled form of the stored password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "settings/password_scrambler.h"
#include "test_support/temp_dir.h"

namespace {

// Each group starts with one "#", so counting that character counts the groups. The comparison
// adds 0 or 1.
int Groups(const CString& text) {
  int n = 0;
  for (char c : text.str()) n += c == '#';
  return n;
}

TEST(PasswordScrambling, TheBuiltInKeyGivesTheStoredFormThatSettingsFilesHold) {
  // Worked out by hand from the generator (214013, 2531011), seed 0x5A17 and
  // the built-in position table: stored files depend on these values.
  EXPECT_EQ(ScramblePassword("Secreto1"),
            "#81#81#54#3#149#12#229#6#23#3#4#50#196#106#8#237#42#110#14#137#237#193#218#147#73#153#31#172#53#194#113#4");
  // This text and the one above differ in just eight of their 32 groups, which fits one group for
  // each of the eight bytes of "Secreto1", spread out by the position table. A round trip alone
  // would not notice a change made to both directions at once, so fixed texts are needed.
  EXPECT_EQ(UnscramblePassword("#98#81#54#3#149#58#145#6#23#3#4#50#178#106#8#237#42#110#105#232#237#193#218#147#73"
                               "#254#31#172#53#194#113#97"),
            "a");
}

TEST(PasswordScrambling, RoundTripsEveryLengthUpTo32Bytes) {
  // The bytes 0xF1, 0x80 and 0xFF are negative where char is signed, so they show whether values
  // above 127 survive the trip through decimal numbers. They lie within the first 13 bytes, so
  // most lengths include them.
  const std::string source = "Contrase\xF1" "a-\x80\xFF" "0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t n = 1; n <= 32; ++n) {
    const CString plain(source.substr(0, n).c_str());
    const CString stored = ScramblePassword(plain);
    // The number of groups is 32 even for a single byte, so it does not depend on the password's
    // length.
    EXPECT_EQ(Groups(stored), 32) << n;
    EXPECT_EQ(stored.Find(plain), -1) << n;
    EXPECT_EQ(UnscramblePassword(stored), plain) << "length " << n;
  }
  const CString longer(source.substr(0, 40).c_str());
  EXPECT_EQ(UnscramblePassword(ScramblePassword(longer)), CString(source.substr(0, 32).c_str()))
      << "a longer password comes back cut to 32 bytes";
}

TEST(PasswordScrambling, TextsNotStartingWithAGroupReadAsEmpty) {
  // An empty password is stored as an empty text, not as 32 groups of filler.
  EXPECT_EQ(ScramblePassword(""), "");
  // The very first character decides: " #98#81" holds groups, but its leading space makes it read
  // as empty.
  const char* cases[] = {"", "secreto", " #98#81", "98#81"};
  for (const char* stored : cases) EXPECT_EQ(UnscramblePassword(stored), "") << '"' << stored << '"';
}

TEST(PasswordScrambling, GroupsAreReadAsTheRunTimeConvertsNumbers) {
  // Each group counts by its leading decimal number, kept to its low 8 bits:
  // trailing junk and values past 255 read the same as the plain values.
  const CString stored = ScramblePassword("clave");
  CString noisy;
  // The search starts at 1 to step over the first "#". Each round takes the digits up to the next
  // "#"; the last group has none after it, so Mid takes the rest of the text.
  int start = 1;
  for (int g = 0; g < 32; ++g) {
    const int next = stored.Find('#', start);
    const CString number = next < 0 ? stored.Mid(start) : stored.Mid(start, next - start);
    CString group;
    // Odd groups get 256 added and every third one a trailing "x", so group 3 gets both. A value
    // of 81 would become 337, whose low 8 bits are 81 again.
    group.Format("#%d%s", atoi(number) + (g % 2 ? 256 : 0), g % 3 ? "" : "x");
    noisy += group;
    start = next + 1;
  }
  EXPECT_EQ(UnscramblePassword(noisy), "clave");
}

TEST(PasswordScrambling, KeyIsASettingWithTheBuiltInValuesAsDefaults) {
  TestDir dir;
  const std::string profile = dir.Path("mevo20.ini");
  EXPECT_EQ(ReadScrambleKey(profile.c_str()), CScrambleKey::BuiltIn()) << "no file";

  dir.Write("mevo20.ini",
            "[Scramble]\r\nSeed=4711\r\nTable=31,30,29,28,27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,"
            "6,5,4,3,2,1,0\r\n");
  const CScrambleKey key = ReadScrambleKey(profile.c_str());
  EXPECT_EQ(key.m_nSeed, 4711);
  // This table holds each position from 0 to 31 once, in reverse. A usable table must be such a
  // permutation, or two bytes would share one place.
  EXPECT_EQ(key.m_Table[0], 31);
  EXPECT_NE(ScramblePassword("clave", key), ScramblePassword("clave"));
  EXPECT_EQ(UnscramblePassword(ScramblePassword("clave", key), key), "clave");

  struct Case {
    const char* what;
    const char* content;
  } unusable[] = {
      {"seed out of range", "[Scramble]\nSeed=70000\nTable=1,2\n"},
      {"too few positions", "[Scramble]\nSeed=-1\nTable=0 1 2 3\n"},
      {"a position twice", "[Scramble]\nTable=0,0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,"
                           "27,28,29,30,31\n"},
      {"a position out of range", "[Scramble]\nTable=32,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,"
                                  "24,25,26,27,28,29,30,31\n"},
      {"not a number", "[Scramble]\nTable=x\n"},
  };
  for (const Case& c : unusable) {
    dir.Write("mevo20.ini", c.content);
    // The whole key is compared, so one unusable value brings back the built-in seed and table
    // together, never a mix of file and default values.
    EXPECT_EQ(ReadScrambleKey(profile.c_str()), CScrambleKey::BuiltIn()) << c.what;
  }
}

}  // namespace
