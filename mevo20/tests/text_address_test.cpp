// Address and text helpers, as tables of inputs and results.
#include <gtest/gtest.h>

#include "classlib/cp1252_literal.h"
#include "text/address.h"
#include "text/text_ops.h"

namespace {

// Runs the address and text helpers as plain functions over tables of input and expected result,
// and streams the row into the failure message so that a failing row names itself. This pair of
// strings serves the three tests that turn one string into another; tests that need a list, a name
// or a replacement declare their own row type. The helpers that edit a CString in place are driven
// on a copy of the row's text.
struct Case {
  const char* input;
  const char* expected;
};

TEST(AddressParts, ParseAddressAndDisplayName) {
  // The address is what stands before the parenthesis, trimmed and in lower case.
  const Case addresses[] = {
      {"Bob (Bob Smith)", "bob"},
      {"  Bob@X.org  ", "bob@x.org"},
      {CP1252("ÁNGEL@x.es (Ángel)"), CP1252("ángel@x.es")},
      {"", ""},
  };
  for (const Case& c : addresses) EXPECT_EQ(ParseAddress(c.input), c.expected) << c.input;

  // A name in parentheses wins over the text before it, even if the closing one is missing. Inside
  // parentheses an angle-bracketed address wins over the name beside it, while outside them the
  // name wins. Brackets without an at sign are no address, so "Bob <bob-at-x>" stays whole.
  const Case names[] = {
      {"Bob (Bob Smith)", "Bob Smith"},
      {"bob@x.org (Bob Smith", "Bob Smith"},
      {"x (Bob <bob@x.org>)", "bob@x.org"},
      {"Bob Smith <bob@x.org>", "Bob Smith"},
      {"<bob@x.org>", "bob@x.org"},
      {"\"Bob Smith\" <bob@x.org>", "Bob Smith"},
      {"x ('Bob')", "Bob"},
      {"  Bob Smith  ", "Bob Smith"},
      {"Bob <bob-at-x>", "Bob <bob-at-x>"},
  };
  for (const Case& c : names) EXPECT_EQ(ParseDisplayName(c.input), c.expected) << c.input;
}

TEST(AddressParts, NormalizeAddressToHandheldForm) {
  const Case cases[] = {
      {"SMTP:Bob@X.org", "bob@x.org"},
      {"Bob Smith <Bob@X.org>", "bob@x.org"},
      {"Bob Smith", "bob smith"},
      {"bob@x.org (Bob)", "bob@x.org"},
      {"bob@x.org at GATE", "bob@x.org"},
      {"bob at home@x.org", "bob at home@x.org"},
      {CP1252("  ÉL@X.ES "), CP1252("él@x.es")},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeAddress(c.input), c.expected) << c.input;
  EXPECT_TRUE(HasAtSign("a@b"));
  EXPECT_FALSE(HasAtSign("a at b"));
}

TEST(AddressParts, NameFromTypedAddress) {
  // The prefix decides where the name is. X400 joins g and s whatever their order, and either may
  // be absent. EX takes what follows the last slash, "cn=" included, and gives nothing without a
  // slash, whereas X500 gives the value of cn alone.
  const Case cases[] = {
      {"X400:c=us;s=smith;g=bob;", "bob smith"},
      {"x400:c=us;s=smith;", "smith"},
      {"x400:g=bob", "bob"},
      {"EX:/o=org/ou=site/cn=recipients/cn=bob", "cn=bob"},
      {"EX:bob", ""},
      {"MS:net/po/Bob", "bob"},
      {"SMTP:Bob Smith <bob@x.org>", "bob smith"},
      {"SMTP:bob@x.org", ""},
      {"MHS:Bob@Host", "bob"},
      {"X500:/c=us/cn=Bob Smith/o=org", "bob smith"},
      {"X500:/c=us/o=org", ""},
      {"Bob <bob@x.org> at GATE", "bob"},
      {"bob@x.org", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFromAddress(c.input), c.expected) << c.input;
}

TEST(AddressList, NextAddressTakesEachAddressOnce) {
  struct ListCase {
    const char* list;
    std::vector<std::string> addresses;
  } cases[] = {
      {"a, b;c", {"a", "b", "c"}},
      {"a\r\nb\r\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb,,;c\n", {"a", "b", "c"}},
      {",,x", {"x"}},
      {"  ", {}},
      {"", {}},
      {"bob@x.org (Bob Smith)\nana@y.es", {"bob@x.org (Bob Smith)", "ana@y.es"}},
  };
  for (const ListCase& c : cases) {
    // NextAddress shortens the list it is given, so the walk needs its own copy. An empty result
    // is the end mark, which is why empty entries between separators have to be skipped.
    CString list = c.list;
    std::vector<std::string> got;
    for (CString a = NextAddress(list); !a.IsEmpty(); a = NextAddress(list)) got.push_back(a.str());
    EXPECT_EQ(got, c.addresses) << c.list;
    EXPECT_TRUE(list.IsEmpty()) << c.list;
  }
}

TEST(AddressList, FormatAddressDropsANameThatRepeatsTheAddress) {
  struct FormatCase {
    const char* address;
    const char* name;
    const char* expected;
  } cases[] = {
      {"bob", "BOB", "bob"},
      {"bob", "Bob Smith", "bob (Bob Smith)"},
      {"bob", "", "bob"},
      {CP1252("ángel@x"), CP1252("ÁNGEL@X"), CP1252("ángel@x")},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatAddress(c.address, c.name), c.expected) << c.name;
}

TEST(TextOps, ContainsNoCaseFoldsCodePageLetters) {
  EXPECT_TRUE(ContainsNoCase("Informe Mensual", "MENSUAL"));
  EXPECT_TRUE(ContainsNoCase(CP1252("Reunión"), CP1252("UNIÓN")));
  EXPECT_TRUE(ContainsNoCase("abc", ""));
  EXPECT_FALSE(ContainsNoCase("abc", "abcd"));
}

TEST(TextOps, ReplaceAllContinuesAfterTheReplacement) {
  // The search goes on behind the inserted text: "aaa" with "a" to "aa" gives six letters, where
  // scanning the insertion again would never end. An empty search string changes nothing.
  struct ReplaceCase {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"a\nb\n", "\n", "\r\n", "a\r\nb\r\n"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"a\r\nb", "\r", "", "a\nb"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},
  };
  for (const ReplaceCase& c : cases) {
    CString s = c.text;
    ReplaceAll(s, c.find, c.replacement);
    EXPECT_EQ(s, c.expected) << c.text;
  }
}

}  // namespace

TEST(TextOps, SwapWordAndSwapLongReverseTheBytes) {
  const struct {
    WORD word, swappedWord;
    DWORD dword, swappedDword;
  } cases[] = {
      {0x1234, 0x3412, 0x12345678, 0x78563412},
      {0x00FF, 0xFF00, 0x000000FF, 0xFF000000},
      {0x0000, 0x0000, 0x00000000, 0x00000000},
      {0xA55A, 0x5AA5, 0xDEADBEEF, 0xEFBEADDE},
  };
  // Reversing bytes undoes itself, so each row is checked in both directions.
  for (const auto& c : cases) {
    EXPECT_EQ(SwapWord(c.word), c.swappedWord) << std::hex << c.word;
    EXPECT_EQ(SwapWord(c.swappedWord), c.word) << std::hex << c.swappedWord;
    EXPECT_EQ(SwapLong(c.dword), c.swappedDword) << std::hex << c.dword;
    EXPECT_EQ(SwapLong(c.swappedDword), c.dword) << std::hex << c.swappedDword;
  }
}
