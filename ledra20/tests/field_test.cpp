// Field kinds: copying, comparing, emptiness and their archive form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/archive.h"
#include "core/alpha_field.h"
#include "core/field_text.h"
#include "core/number_fields.h"
#include "core/string_field.h"
#include "test_support/wine.h"
#include "test_table.h"

namespace {

using ledra_test::Cp;

CString Text(const CStringField& field) {
  CString out;
  field.GetValue(out);
  return out;
}

// The string is sized from the field first, because GetValue refuses a buffer shorter than the
// value.
std::string AlphaBytes(const CAlphaField& field) {
  std::string out(static_cast<std::size_t>(field.GetLength()), '\0');
  field.GetValue(out.data(), field.GetLength());
  return out;
}

int Value(const CIntegerField& field) {
  int out;
  field.GetValue(out);
  return out;
}

// Reaches the protected text operations a derived class would use.
class CTextOps : public CStringField {
 public:
  explicit CTextOps(const CString& text) : CStringField(text, 0) {}
  using CStringField::AddCRs;
  using CStringField::SkipToFirstValid;
  using CStringField::StripCRs;
};

// Each pair is compared from both sides, so that neither operand's kind decides the answer alone.
TEST(FieldCompare, FieldsOfDifferentKindsCompareEqualBothWays) {
  CIntegerField number(7);
  CStringField text("7", 0);
  CDateField date(7);
  EXPECT_EQ(number.Compare(&text), 0);
  EXPECT_EQ(text.Compare(&number), 0);
  EXPECT_EQ(number.Compare(&date), 0);
  EXPECT_EQ(date.Compare(&number), 0);
}

// The last row guards against comparing by subtraction: INT32_MIN - INT32_MAX would wrap to 1 and
// give the wrong sign. The rows with -1 would fail if the values were taken as unsigned.
TEST(FieldCompare, NumbersCompareSigned) {
  struct Case {
    int a, b, expected;
  } cases[] = {{1, 2, -1}, {2, 1, 1}, {5, 5, 0}, {-1, 1, -1}, {1, -1, 1}, {INT32_MIN, INT32_MAX, -1}};
  for (const Case& c : cases) {
    CIntegerField a(c.a), b(c.b);
    CDateField da(c.a), db(c.b);
    // Flags are ordered by their stored number, not by truth: 1 against 2 gives -1 although both
    // count as set.
    CBoolField ba(c.a), bb(c.b);
    EXPECT_EQ(a.Compare(&b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(da.Compare(&db), c.expected) << "date " << c.a << " vs " << c.b;
    EXPECT_EQ(ba.Compare(&bb), c.expected) << "bool " << c.a << " vs " << c.b;
    EXPECT_EQ(a > b, c.expected > 0 ? 1 : 0) << c.a << " > " << c.b;
    EXPECT_EQ(a < b, c.expected < 0 ? 1 : 0) << c.a << " < " << c.b;
  }
}

TEST(FieldCompare, TextSortsByCollationIgnoringLeadingBlanks) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"  \t\r\nPérez", "Pérez", 0},  // leading blanks do not count
      {"", "a", -1},                  // an empty text sorts first
      {" \n ", "a", -1},              // and so does an all-blank one
      {"a", "\t", 1},
      {"", "   ", 0},       // two blank texts are equal
      {"casa", "CASA", -1},  // collation keeps case
      {"ñu", "oso", -1},     // Spanish order, not byte order (ñ is 0xF1)
      {"árbol", "bola", -1},
      {"nube", "ñu", -1},
      {"b", "a", 1},
  };
  for (const Case& c : cases) {
    // The left field has flag 0, with which == ignores case, yet "casa" against "CASA" must still
    // give -1: Compare does not take the flag into account.
    CStringField a(Cp(c.a), 0), b(Cp(c.b), 1);
    EXPECT_EQ(a.Compare(&b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(FieldCompare, TextOperatorsFollowTheLeftCaseFlag) {
  // Equality is not symmetric when the flags differ: strict == upper is false, while upper ==
  // strict is true because upper, now on the left, has flag 0.
  CStringField lower("casa", 0), upper("CASA", 0), strict("casa", 1);
  EXPECT_NE(lower.Compare(&upper), 0);
  EXPECT_TRUE(lower == upper);
  EXPECT_FALSE(strict == upper);  // only the left operand's flag counts
  EXPECT_TRUE(upper == strict);
  EXPECT_TRUE(strict > upper);    // byte order: 'c' after 'C'
  // The case-insensitive form folds the code page's own letters, as the C
  // run-time's _mbsicmp does over the ANSI code page. Wine's folds only ASCII
  // in a single-byte code page (it falls back to _stricmp in the C locale).
  CStringField accented(Cp("ÁRBOL"), 0), plain(Cp("árbol"), 0);
  if (RunningUnderWine())
    EXPECT_FALSE(accented == plain);
  else
    EXPECT_TRUE(accented == plain);
}

TEST(FieldCompare, AlphaComparesFoldedBytesOverTheShorterLength) {
  // Compare looks at three bytes of "abc" and "ABCD" and answers 0, while == also needs equal
  // lengths, so a Compare of 0 does not prove two alpha fields equal. Against a field without
  // data, neither == nor the orderings tried here hold.
  CAlphaField abc("abc", 3), ABCD("ABCD", 4), ABC("ABC", 3), abd("abd", 3), empty;
  EXPECT_EQ(abc.Compare(&ABCD), 0);  // a prefix is neither greater nor less
  EXPECT_FALSE(abc == ABCD);         // the lengths differ
  EXPECT_TRUE(abc == ABC);
  EXPECT_EQ(abd.Compare(&ABC), 1);
  EXPECT_EQ(ABC.Compare(&abd), -1);
  EXPECT_FALSE(empty == empty);  // no data is never equal
  EXPECT_FALSE(empty < abc);
  EXPECT_FALSE(abc > empty);
}

// Length decides, not visible text: two blanks are not empty here, though Compare treats a blank
// text as equal to "". A number of 0 and an alpha field without data also answer 0.
TEST(FieldValues, EmptyMeansATextOfLengthZero) {
  EXPECT_EQ(CStringField("", 0).IsEmpty(), 1);
  EXPECT_EQ(CStringField("  ", 0).IsEmpty(), 0);
  EXPECT_EQ(CIntegerField(0).IsEmpty(), 0);
  EXPECT_EQ(CAlphaField().IsEmpty(), 0);
}

// The 5 is not reduced to 1, neither in memory nor in the archive, where it follows the kind 6.
// Code that compares IsTrue() with 1 would miss such a flag.
TEST(FieldValues, BoolKeepsTheValueItWasGiven) {
  CBoolField flag(0);
  flag.SetBool(5);
  EXPECT_EQ(flag.IsTrue(), 5);
  EXPECT_EQ(StoreBytes(flag), Bytes().U32(6).U32(5).str());
}

TEST(FieldValues, AlphaGetValueNeedsRoomForTheWholeValue) {
  CAlphaField alpha("abcd", 4);
  char buffer[4] = {};
  // With one byte too few the call fails without writing a shortened value, so the first byte is
  // still zero.
  EXPECT_EQ(alpha.GetValue(buffer, 3), -1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(alpha.GetValue(buffer, 4), 0);
  // Four bytes fill the buffer and no terminator is added, so the length has to be given when a
  // string is made from it.
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // This -1 comes with a change: "abcd" is gone afterwards, so a failing status does not mean that
  // the field kept its value.
  EXPECT_EQ(alpha.SetValue("xy", 0), -1);  // a length of 0 empties the value
  EXPECT_EQ(alpha.GetLength(), 0);
  EXPECT_EQ(alpha.SetValue("xyz", 3), 0);
  EXPECT_EQ(AlphaBytes(alpha), "xyz");
}

TEST(FieldCopy, AssignNeedsTheSameKindAndLeavesTheTargetAloneOtherwise) {
  CIntegerField number(3);
  CStringField text("hola", 1);
  // A refused Assign must leave the old value readable, which is why each -1 is followed by a look
  // at the target.
  EXPECT_EQ(number.Assign(text), -1);
  EXPECT_EQ(Value(number), 3);
  EXPECT_EQ(text.Assign(number), -1);
  EXPECT_EQ(Text(text), "hola");
  EXPECT_EQ(number.Assign(CIntegerField(9)), 0);
  EXPECT_EQ(Value(number), 9);
}

TEST(FieldCopy, TextCopiesLeaveTheCaseFlag) {
  // The flag belongs to the field and not to its text. Both sources have flag 0; if Assign or
  // operator= copied it, the comparisons with the other case would turn true.
  CStringField strict("x", 1), loose("CASA", 0);
  EXPECT_EQ(strict.Assign(loose), 0);
  EXPECT_EQ(Text(strict), "CASA");
  EXPECT_FALSE(strict == CStringField("casa", 0));  // still case-sensitive
  strict = CStringField("otra", 0);
  EXPECT_FALSE(strict == CStringField("OTRA", 0));
}

TEST(FieldCopy, AlphaAssignFromAnEmptyFieldLeavesTheTargetEmpty) {
  CAlphaField target("abc", 3), empty;
  // Unlike a refused kind, this -1 has altered the target: its "abc" is dropped.
  EXPECT_EQ(target.Assign(empty), -1);
  EXPECT_EQ(target.GetLength(), 0);
  CAlphaField source("xyz", 3);
  EXPECT_EQ(target.Assign(source), 0);
  EXPECT_EQ(AlphaBytes(target), "xyz");
  // Assigning a field to itself also answers -1 but has to keep the bytes. Releasing the target's
  // data before reading the source would lose "xyz", as both are the same object.
  EXPECT_EQ(target.Assign(target), -1);
  EXPECT_EQ(AlphaBytes(target), "xyz");
}

TEST(FieldCopy, CopiesOwnTheirBytes) {
  auto source = std::make_unique<CAlphaField>("abc", 3);
  CAlphaField copy(*source), assigned;
  assigned = *source;
  // The original is destroyed before its copies are read, so a copy that shared its buffer would
  // now point at freed memory.
  source.reset();
  EXPECT_EQ(AlphaBytes(copy), "abc");
  EXPECT_EQ(AlphaBytes(assigned), "abc");
}

// Field objects share slabs; each must keep a block of its own.
TEST(FieldStorage, ManyFieldsAliveTogetherKeepTheirOwnValues) {
  std::vector<std::unique_ptr<CBaseField>> fields;
  // Every i adds three fields: the integer at 3 * i, the text at 3 * i + 1 and the alpha at 3 * i
  // + 2. For i = 2 these are 6, 7 and 8. The alpha's length runs through 0, 1 and 2.
  for (int i = 0; i < 30000; ++i) {
    fields.emplace_back(new CIntegerField(i));
    fields.emplace_back(new CStringField(CString(std::to_string(i).c_str()), 0));
    fields.emplace_back(new CAlphaField("ab", i % 3));
  }
  // The new flag is allocated before reset deletes the old integer, so it cannot take that
  // integer's block, only one released earlier. Blocks from the nothrow form and from plain new
  // are released through the same delete and must both suit it.
  for (int i = 0; i < 30000; i += 2) fields[3 * i].reset(new (std::nothrow) CBoolField(-i));  // blocks are reused
  for (int i = 0; i < 30000; ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(static_cast<CBoolField&>(*fields[3 * i]).IsTrue(), -i);
    } else {
      EXPECT_EQ(Value(static_cast<CIntegerField&>(*fields[3 * i])), i);
    }
    EXPECT_EQ(Text(static_cast<CStringField&>(*fields[3 * i + 1])), std::to_string(i).c_str());
    EXPECT_EQ(static_cast<CAlphaField&>(*fields[3 * i + 2]).GetLength(), i % 3);
  }
}

TEST(FieldArchive, EachKindHasItsByteForm) {
  CIntegerField number(-2);
  CDateField date(0x5A000000);
  CBoolField flag(1);
  // The length is passed explicitly because the value contains a zero byte, at which a C string
  // would end. The expected bytes below are built with a length of 3 for the same reason.
  CAlphaField alpha("\x01\x00z", 3);
  CAlphaField emptyAlpha;
  CStringField text("hola", 1);
  struct Case {
    const char* name;
    // A reference keeps the derived object intact for StoreBytes; holding a CBaseField by value
    // would slice it.
    CBaseField& field;
    std::string bytes;
  } cases[] = {
      {"integer", number, Bytes().U32(1).U32(0xFFFFFFFE).str()},
      {"date", date, Bytes().U32(3).U32(0x5A000000).str()},
      {"bool", flag, Bytes().U32(6).U32(1).str()},
      {"alpha", alpha, Bytes().U32(4).U32(3).Raw(std::string("\x01\x00z", 3)).str()},
      {"empty alpha", emptyAlpha, Bytes().U32(4).U32(0).str()},
      {"text", text, Bytes().U32(5).U32(1).Text("hola").str()},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreBytes(c.field), c.bytes) << c.name;
}

TEST(FieldArchive, TextKeepsItsCaseFlagAndBytes) {
  const std::string bytes = Bytes().U32(5).U32(1).Text("\xC1rbol\r\n\x80").str();
  // Starts with flag 0 and no text, so the flag and the bytes that are stored again below must
  // come from the load. Line ends and bytes above 0x7F have to pass through unconverted.
  CTextOps text("");
  LoadBytes(text, bytes);
  EXPECT_EQ(text.GetMyKind(), eStringType);
  EXPECT_EQ(Text(text), "\xC1rbol\r\n\x80");
  EXPECT_FALSE(text == CStringField("\xE1RBOL\r\n\x80", 0));  // the flag came back as 1
  EXPECT_EQ(StoreBytes(text), bytes);
}

// Short texts are kept in the field, longer ones apart; texts longer than the
// archive's buffer are read past it.
TEST(FieldArchive, TextsOfEveryLengthComeBackByteForByte) {
  // The lengths sit on both sides of the limits: 15 and 16 for text kept in the field or apart,
  // 254 and 255 for the one-byte length, and 70000 for a length that needs the longest form.
  for (const std::size_t length : {0, 1, 14, 15, 16, 254, 255, 5000, 70000}) {
    std::string bytes(length, 'x');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    // A zero byte inside the text exposes any step that would treat it as a C string and stop
    // there.
    if (length > 3) bytes[2] = '\0';
    const CString value{std::string(bytes)};
    CStringField field("", 0);
    ASSERT_EQ(field.SetValue(value), 0);
    EXPECT_EQ(field.GetLength(), static_cast<long>(length));
    // Kind, flag, the length in 1, 3 or 7 bytes, the bytes.
    const std::string stored = StoreBytes(field);
    // Up to 254 the length is a single byte. From 255 a 0xFF precedes a two-byte length, and from
    // 0xFFFE on 0xFF and 0xFFFF precede a four-byte one. So 255 takes 3 bytes and 70000 takes 7,
    // after 8 bytes of kind and flag.
    const std::size_t lengthBytes = length < 0xFF ? 1 : length < 0xFFFE ? 3 : 7;
    ASSERT_EQ(stored.size(), 8 + lengthBytes + length) << length;
    EXPECT_TRUE(stored.compare(8 + lengthBytes, length, bytes) == 0) << length;
    CTextOps loaded("a text of some other length");
    LoadBytes(loaded, stored);
    CStringField copy(loaded);
    // Filled with a long text first, so that assigning a short one has to switch from separate
    // storage back to the field's own.
    CStringField assigned("an earlier text, longer than fifteen bytes", 0);
    assigned = loaded;
    // Compared whole, without printing texts of thousands of bytes.
    EXPECT_TRUE(Text(loaded).str() == bytes) << length;
    EXPECT_TRUE(Text(copy).str() == bytes) << length;
    EXPECT_TRUE(Text(assigned).str() == bytes) << length;
  }
}

TEST(FieldArchive, ATextLongerThanTheRestOfTheFileIsRefused) {
  // 0xFF and 0xFFFF announce a four-byte length, here 0xFFFFFFF0 with three bytes behind it. The
  // field must still read "kept" after the throw, so the length has to be refused before the old
  // text is given up.
  const std::string bytes = Bytes().U32(5).U32(0).U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0).Raw("abc").str();
  CStringField text("kept", 0);
  EXPECT_THROW(LoadBytes(text, bytes), CArchiveException);
  EXPECT_EQ(Text(text), "kept");
}

TEST(FieldText, ReplacingATextWithPartOfItselfKeepsTheRightBytes) {
  struct Case {
    std::string text;
    std::size_t from;
  } cases[] = {{"0123456789", 3}, {"0123456789abcdefghijklmnop", 4}, {"0123456789abcdefghijklmnop", 20}};
  // The rows cover a short text that stays in the field, a long one cut from 26 to 22 bytes that
  // stays apart, and one cut to 6 that fits in the field again.
  for (const Case& c : cases) {
    CFieldText text;
    text = c.text;
    // The argument points into the text's own buffer, so its bytes must be moved before that
    // buffer is overwritten or released.
    text.Assign(text.view().substr(c.from));
    EXPECT_EQ(text.view(), std::string_view(c.text).substr(c.from)) << c.text << " from " << c.from;
    EXPECT_EQ(text.c_str()[text.size()], '\0');
  }
}

TEST(FieldArchive, ReadingRefusesAStoredKindOfAnotherClass) {
  CIntegerField number(4);
  // The stored kind has to be checked before it is taken over: after the refusal the field is
  // still an integer and still holds 4.
  EXPECT_THROW(LoadBytes(number, Bytes().U32(5).U32(0).Text("x").str()), CArchiveException);
  EXPECT_EQ(number.GetMyKind(), eIntegerType);
  EXPECT_EQ(Value(number), 4);
  CStringField text("", 0);
  EXPECT_THROW(LoadBytes(text, Bytes().U32(1).U32(7).str()), CArchiveException);
}

TEST(FieldArchive, AlphaLengthsAreCheckedAgainstTheBytesThatFollow) {
  CAlphaField alpha("old", 3);
  // Read as a signed number, 0xFFFFFFFD is -3. The load succeeds, but the three old bytes are
  // dropped.
  LoadBytes(alpha, Bytes().U32(4).U32(0xFFFFFFFD).str());  // a negative length reads as empty
  EXPECT_EQ(alpha.GetLength(), 0);
  // The announced length is positive but only two bytes follow, so the load must throw and must
  // not leave that length in the field.
  EXPECT_THROW(LoadBytes(alpha, Bytes().U32(4).U32(0x7FFFFFFF).Raw("ab").str()), CArchiveException);
  EXPECT_EQ(alpha.GetLength(), 0);
}

TEST(FieldClasses, EveryKindIsCreatedByNameWithSchemaOne) {
  const char* names[] = {"CBaseField", "CIntegerField", "CDateField", "CAlphaField", "CStringField", "CBoolField"};
  for (const char* name : names) {
    // The lookup goes by text, so renaming a class would break it even where all other code still
    // compiles.
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->m_wSchema, 1u) << name;
    std::unique_ptr<CObject> object(cls->CreateObject());
    ASSERT_NE(object, nullptr) << name;
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CBaseField))) << name;
  }
  // A text created by name has no kind until it is read.
  std::unique_ptr<CObject> text(RUNTIME_CLASS(CStringField)->CreateObject());
  EXPECT_EQ(static_cast<CBaseField*>(text.get())->GetMyKind(), eNoType);
}

TEST(FieldTextOps, LineBreakHelpersFollowTheirRules) {
  CTextOps ops("  \t x");
  // The answer is an index from 0: four blank characters stand before the x. -1 means that there
  // is nothing but blanks, or no text at all.
  EXPECT_EQ(ops.SkipToFirstValid(" \r\n\tx"), 4);
  EXPECT_EQ(ops.SkipToFirstValid(" \r\n\t"), -1);
  EXPECT_EQ(ops.SkipToFirstValid(""), -1);

  CString out = "untouched";
  // With a result of 0 the output is not filled in, so a caller has to go on using the original
  // text.
  EXPECT_EQ(CTextOps("a\rb").AddCRs(out), 0);  // no line feed: nothing to do
  EXPECT_EQ(out, "untouched");
  // Once the text has a line feed, a lone carriage return gets one added, while the lone line feed
  // before c stays as it is.
  EXPECT_EQ(CTextOps("a\rb\nc").AddCRs(out), 1);
  EXPECT_EQ(out, "a\r\nb\nc");

  struct Case {
    const char* in;
    int result;
    const char* kept;
  } cases[] = {{"a\r\nb", 1, "a\rb"}, {"a\n\nb", 1, "a\nb"}, {"ab\n", 1, "ab"}, {"a\rb", 0, "a\rb"}};
  // In these rows a line feed is dropped and carriage returns stay; of two line feeds in a row one
  // remains. A result of 0 says that nothing was dropped, yet the text is still stored: the empty
  // target ends up holding "a\rb".
  for (const Case& c : cases) {
    CTextOps target("");
    EXPECT_EQ(target.StripCRs(c.in), c.result) << c.in;
    EXPECT_EQ(Text(target), c.kept) << c.in;
  }
}

}  // namespace
