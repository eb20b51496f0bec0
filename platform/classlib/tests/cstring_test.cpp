// CString behaviour, stated as a Windows programmer would expect it.
#include <gtest/gtest.h>

#include <cstring>

#include "classlib/cp1252_literal.h"
#include "classlib/cstring.h"
#include "classlib/string_table.h"

namespace {

// A negative start is taken as 0 without shortening the count, so Mid(-3, 2) gives "Co"; a start
// past the end gives an empty text.
TEST(CStringSlices, MidLeftRightClampToTheText) {
  const CString s("Correo");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Mid(2), "rreo"},      {s.Mid(2, 2), "rr"},   {s.Mid(4, 10), "eo"}, {s.Mid(10), ""},
      {s.Mid(-3, 2), "Co"},    {s.Left(3), "Cor"},    {s.Left(-1), ""},     {s.Left(99), "Correo"},
      {s.Right(2), "eo"},      {s.Right(99), "Correo"},
      {s.SpanIncluding("Co"), "Co"}, {s.SpanExcluding("e"), "Corr"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringSearch, FindsFromTheStartOrFromAPosition) {
  const CString s("a,b;c,d");
  EXPECT_EQ(s.Find(','), 1);
  EXPECT_EQ(s.Find(',', 2), 5);
  // Position 7 equals the length, so a search starting at the very end finds nothing.
  EXPECT_EQ(s.Find(',', 7), -1);
  EXPECT_EQ(s.Find("c,"), 4);
  EXPECT_EQ(s.Find("zz"), -1);
  EXPECT_EQ(s.ReverseFind(','), 5);
  // The earliest match in the text wins, not the first character of the set: ',' at 1 comes before
  // ';' at 3.
  EXPECT_EQ(s.FindOneOf(";,"), 1);
}

TEST(CStringCase, FollowsCodePage1252) {
  CString s(CP1252("áéíóú ñ Ü š œ ž ÿ abc ß µ ÷"));
  s.MakeUpper();
  // ß and µ have no capital in the code page, and ÷ is no letter although it sits 0x20 above ×, as
  // small letters do above their capitals.
  EXPECT_EQ(s, CP1252("ÁÉÍÓÚ Ñ Ü Š Œ Ž Ÿ ABC ß µ ÷"));
  s.MakeLower();
  EXPECT_EQ(s, CP1252("áéíóú ñ ü š œ ž ÿ abc ß µ ÷"));
  EXPECT_EQ(CString(CP1252("Año")).CompareNoCase(CP1252("AÑO")), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
  // Compare goes by byte value, so 'B' (0x42) sorts before 'a' (0x61).
  EXPECT_LT(CString("B").Compare("a"), 0);
}

TEST(CStringTrim, RemovesBlanksOrTheGivenCharacters) {
  CString s(" \t hola \r\n");
  s.TrimLeft();
  EXPECT_EQ(s, "hola \r\n");
  s.TrimRight();
  EXPECT_EQ(s, "hola");
  CString q("xxhixx");
  q.TrimLeft('x');
  EXPECT_EQ(q, "hixx");
  q.TrimRight("x");
  EXPECT_EQ(q, "hi");
}

TEST(CStringEdit, ReplaceRemoveInsertDelete) {
  CString s("a-b-c");
  // Inserted text is not searched again; otherwise "--" would go on matching "-".
  EXPECT_EQ(s.Replace("-", "--"), 2);
  EXPECT_EQ(s, "a--b--c");
  EXPECT_EQ(s.Remove('-'), 4);
  EXPECT_EQ(s, "abc");
  s.Insert(1, "XY");
  EXPECT_EQ(s, "aXYbc");
  s.Delete(1, 2);
  EXPECT_EQ(s, "abc");
  // The count is cut to what is left: only 'c' stands from position 2.
  s.Delete(2, 50);
  EXPECT_EQ(s, "ab");
}

TEST(CStringFormat, FormatsLikePrintf) {
  CString s;
  // The width of 5 counts the point and the decimal, so 3.1 is padded to 003.1.
  s.Format("%s=%d/%05.1f", "n", -42, 3.14159);
  EXPECT_EQ(s, "n=-42/003.1");
  s.AppendFormat("[%x]", 255u);
  EXPECT_EQ(s, "n=-42/003.1[ff]");
  const std::string longText(5000, 'z');
  s.Format("%s!", longText.c_str());
  EXPECT_EQ(s.GetLength(), 5001);
}

TEST(CStringBuffer, ReleaseBufferTakesTheLengthUpToTheZero) {
  CString s;
  char* p = s.GetBuffer(10);
  std::strcpy(p, "abc");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  // Asking for 0 characters keeps the present text, so only index 1 changes before the length is
  // set to 2.
  p = s.GetBuffer(0);
  p[1] = 'B';
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "aB");
}

TEST(CStringCounted, HoldsZerosInside) {
  // The count of 3 carries the zero in; the bare literal would end at "a".
  const CString s(std::string("a\0b", 3));
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s.Find('b'), 2);
}

const StringResource kTestStrings[] = {
    {9001, CP1252("Sincronización de correo")},
    {9002, "plain"},
};
// Registers during static initialisation, before any test runs, under the module that holds
// kTestStrings.
const CStringTableRegistration kRegistration(kTestStrings);

TEST(StringTable, LoadsTextsByIdAsCodePage1252Bytes) {
  CString s("unchanged");
  EXPECT_TRUE(s.LoadString(9001));
  EXPECT_EQ(s, "Sincronizaci\xF3n de correo");
  // A failed load leaves the string's earlier text in place.
  EXPECT_FALSE(s.LoadString(424242));
  EXPECT_EQ(s, "Sincronizaci\xF3n de correo");
#if !defined(_WIN32)
  // On Windows LoadStringA is the system's, over the module's string
  // resources (unlaunch's tests show those).
  char buffer[6];
  // Six bytes hold "plain" and its terminator exactly; the returned length leaves the terminator
  // out.
  EXPECT_EQ(LoadStringA(nullptr, 9002, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "plain");
  EXPECT_EQ(LoadStringA(nullptr, 9001, buffer, 4), 3);
  EXPECT_STREQ(buffer, "Sin");
#endif
}

TEST(Cp1252Literal, ConvertsEveryMappedCharacter) {
  // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are absent because code page 1252 assigns them no
  // character.
  EXPECT_STREQ(CP1252("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
               "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C"
               "\x9E\x9F");
  EXPECT_STREQ(CP1252("\t¡¿ÿ"), "\t\xA1\xBF\xFF");
}

}  // namespace
