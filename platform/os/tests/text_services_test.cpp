// Code page 1252 case rules, locale collation and the run-time generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/host_ext.h"
#include "os/win32.h"
#include "test_support/wine.h"

namespace {

TEST(CodePage1252, CaseChangesCoverAccentedLetters) {
  // FF turns into 9F, which no fixed distance between the cases would give. F7 is the division
  // sign amid the lower-case letters, and DF has no capital in this code page, so both stay as
  // they are.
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
  // The multibyte form folds the letters of the ANSI code page, 1252 here.
  // Wine's folds only ASCII in a single-byte code page (it falls back to
  // _stricmp in the C locale).
  EXPECT_EQ(_mbsicmp(reinterpret_cast<const unsigned char*>("\xC1rbol"),
                     reinterpret_cast<const unsigned char*>("\xE1RBOL")) == 0,
            !RunningUnderWine());
  EXPECT_GT(_mbscmp(reinterpret_cast<const unsigned char*>("\xE1"), reinterpret_cast<const unsigned char*>("z")), 0);
}

TEST(CodePage1252, ConvertsToAndFromUtf8) {
  // The literal is split after \xF1 because the 'a' that follows is itself a hex digit.
  EXPECT_EQ(cp1252::ToUtf8("Espa\xF1" "a \x80"), "España €");
  // A character outside the code page gives one '?', however many UTF-8 bytes it has.
  EXPECT_EQ(cp1252::FromUtf8("España € 日本"), "Espa\xF1" "a \x80 ??");
  EXPECT_EQ(cp1252::FromUtf8("\xC3"), "?");  // cut sequence
}

int Compare(const char* a, const char* b, DWORD flags = SORT_STRINGSORT) {
  // A length of -1 means the text runs to its zero.
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, flags, a, -1, b, -1);
}

TEST(Collation, SortsSpanishWords) {
  std::vector<std::string> words = {"zorro", "\xF1u", "nube", "\xE1rbol", "Arbol", "casa", "chico", "oso"};
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return Compare(a.c_str(), b.c_str()) == CSTR_LESS_THAN; });
  // An accent only decides between words otherwise alike, so both forms of "arbol" come before
  // "casa". The letter F1 is one of its own after n, hence its place between "nube" and "oso".
  EXPECT_EQ(words, (std::vector<std::string>{"Arbol", "\xE1rbol", "casa", "chico", "nube", "\xF1u", "oso", "zorro"}));
}

TEST(Collation, FlagsAndCountsAreHonoured) {
  EXPECT_EQ(Compare("abc", "abc"), CSTR_EQUAL);
  EXPECT_NE(Compare("abc", "ABC"), CSTR_EQUAL);
  EXPECT_EQ(Compare("abc", "ABC", NORM_IGNORECASE), CSTR_EQUAL);
  // Ignoring case alone keeps the accent; only NORM_IGNORENONSPACE as well makes the two equal.
  EXPECT_NE(Compare("\xE1", "a", NORM_IGNORECASE), CSTR_EQUAL);
  EXPECT_EQ(Compare("\xE1", "A", NORM_IGNORECASE | NORM_IGNORENONSPACE), CSTR_EQUAL);
  EXPECT_EQ(Compare("a-b", "ab", NORM_IGNORESYMBOLS), CSTR_EQUAL);
  // The counts stop the comparison before X and Y.
  EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, 0, "abcX", 3, "abcY", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, 0, "ab", 2, "abc", 3), CSTR_LESS_THAN);
  // Zero is the failure result, distinct from the three orderings, which are 1 to 3.
  EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, 0, nullptr, 2, "abc", 3), 0);
}

// The word sort leaves hyphens out, so that a hyphenated word stays beside
// its plain spelling (after it); the string sort takes the hyphen for a
// symbol, before every letter.
TEST(Collation, TheWordSortKeepsAHyphenatedWordBesideItsPlainSpelling) {
  auto sorted = [](DWORD flags) {
    std::vector<std::string> words = {"cop", "co-op", "coop", "coo"};
    std::sort(words.begin(), words.end(), [flags](const std::string& a, const std::string& b) {
      return Compare(a.c_str(), b.c_str(), flags) == CSTR_LESS_THAN;
    });
    return words;
  };
  EXPECT_EQ(sorted(0), (std::vector<std::string>{"coo", "coop", "co-op", "cop"}));
  EXPECT_EQ(sorted(SORT_STRINGSORT), (std::vector<std::string>{"co-op", "coo", "coop", "cop"}));
  EXPECT_EQ(Compare("co-op", "coop", NORM_IGNORESYMBOLS), CSTR_EQUAL);
}

// Sort keys order as the comparisons do, under the same flags.
TEST(Collation, SortKeysOrderAsCompareStringDoes) {
  auto key = [](const char* text, DWORD flags) {
    const int length = LCMapStringA(LOCALE_SYSTEM_DEFAULT, LCMAP_SORTKEY | flags, text, -1, nullptr, 0);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    EXPECT_EQ(LCMapStringA(LOCALE_SYSTEM_DEFAULT, LCMAP_SORTKEY | flags, text, -1, bytes.data(), length), length);
    EXPECT_EQ(bytes.find('\0'), bytes.size() - 1) << text;  // the zero ends the key and is its only one
    return bytes;
  };
  const char* const words[] = {"", "a", "A", "\xE1", "ab", "a b", "a-b", "Arbol", "\xE1rbol", "\xF1u", "nube",
                               "chico", "casa", "\x7F", "1", "\x80"};
  for (DWORD flags : {DWORD{SORT_STRINGSORT}, DWORD{0}, DWORD{NORM_IGNORECASE}, DWORD{NORM_IGNORESYMBOLS}}) {
    for (const char* a : words) {
      for (const char* b : words) {
        const int order = key(a, flags).compare(key(b, flags));
        const int expected = Compare(a, b, flags) - CSTR_EQUAL;
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, expected) << a << " / " << b << " flags " << flags;
      }
    }
  }
  char small[2];
  EXPECT_EQ(LCMapStringA(LOCALE_SYSTEM_DEFAULT, LCMAP_SORTKEY, "abc", -1, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(LCMapStringA(LOCALE_SYSTEM_DEFAULT, 0, "abc", -1, small, sizeof small), 0);
}

TEST(RunTimeGenerator, DrawsTheRunTimeSequence) {
  crt::srand(1);
  // These are the well-known first numbers of Microsoft's C run-time after seed 1, so constants
  // and output range must both match it.
  const int first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int want : first) EXPECT_EQ(crt::rand(), want);
  crt::srand(12345);
  const int a = crt::rand();
  // The same seed starts the same sequence again.
  crt::srand(12345);
  EXPECT_EQ(crt::rand(), a);
}

}  // namespace
