// Code page 1252 case rules, locale collation and the run-time generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/collate.h"
#include "os/cp1252.h"
#include "os/host_ext.h"
#include "os/text.h"

namespace {

TEST(CodePage1252, CaseChangesCoverAccentedLetters) {
  char text[] = "\xE1\xF1\x9A\xFF\xF7\xDF z";
  CharUpperA(text);
  EXPECT_STREQ(text, "\xC1\xD1\x8A\x9F\xF7\xDF Z");
  CharLowerA(text);
  EXPECT_STREQ(text, "\xE1\xF1\x9A\xFF\xF7\xDF z");
  EXPECT_EQ(lstrcmpiA("\xC1rbol", "\xE1RBOL"), 0);
  EXPECT_TRUE(IsCharAlphaA('\xF1'));
  EXPECT_FALSE(IsCharAlphaA('1'));
}

TEST(CodePage1252, PlainRunTimeComparisonsFoldOnlyAscii) {
  EXPECT_EQ(_stricmp("ABC", "abc"), 0);
  EXPECT_NE(_stricmp("\xC1", "\xE1"), 0);
  EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
  EXPECT_EQ(_strnicmp("ab", "AB\0z", 4), 0);  // ends at the zero
  EXPECT_EQ(_mbsicmp(reinterpret_cast<const unsigned char*>("\xC1rbol"),
                     reinterpret_cast<const unsigned char*>("\xE1RBOL")),
            0);
  EXPECT_GT(_mbscmp(reinterpret_cast<const unsigned char*>("\xE1"), reinterpret_cast<const unsigned char*>("z")), 0);
}

TEST(CodePage1252, ConvertsToAndFromUtf8) {
  EXPECT_EQ(cp1252::ToUtf8("Espa\xF1" "a \x80"), "España €");
  EXPECT_EQ(cp1252::FromUtf8("España € 日本"), "Espa\xF1" "a \x80 ??");
  EXPECT_EQ(cp1252::FromUtf8("\xC3"), "?");  // cut sequence
}

int Compare(const char* a, const char* b, DWORD flags = SORT_STRINGSORT) {
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, flags, a, -1, b, -1);
}

TEST(Collation, SortsSpanishWords) {
  std::vector<std::string> words = {"zorro", "\xF1u", "nube", "\xE1rbol", "Arbol", "casa", "chico", "oso"};
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return Compare(a.c_str(), b.c_str()) == CSTR_LESS_THAN; });
  EXPECT_EQ(words, (std::vector<std::string>{"Arbol", "\xE1rbol", "casa", "chico", "nube", "\xF1u", "oso", "zorro"}));
}

TEST(Collation, FlagsAndCountsAreHonoured) {
  EXPECT_EQ(Compare("abc", "abc"), CSTR_EQUAL);
  EXPECT_NE(Compare("abc", "ABC"), CSTR_EQUAL);
  EXPECT_EQ(Compare("abc", "ABC", NORM_IGNORECASE), CSTR_EQUAL);
  EXPECT_NE(Compare("\xE1", "a", NORM_IGNORECASE), CSTR_EQUAL);
  EXPECT_EQ(Compare("\xE1", "A", NORM_IGNORECASE | NORM_IGNORENONSPACE), CSTR_EQUAL);
  EXPECT_EQ(Compare("a-b", "ab", NORM_IGNORESYMBOLS), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, 0, "abcX", 3, "abcY", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, 0, "ab", 2, "abc", 3), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, 0, nullptr, 2, "abc", 3), 0);
}

TEST(RunTimeGenerator, DrawsTheRunTimeSequence) {
  crt::srand(1);
  const int first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int want : first) EXPECT_EQ(crt::rand(), want);
  crt::srand(12345);
  const int a = crt::rand();
  crt::srand(12345);
  EXPECT_EQ(crt::rand(), a);
}

}  // namespace
