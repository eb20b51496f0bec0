// The address book table: its file, its settings and phone labels, its
// records and its sorts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tables/address_iterator.h"
#include "tables/address_record.h"
#include "test_support/temp_dir.h"
#include "test_table.h"

namespace {

using ledra_test::Cp;
using ledra_test::Status;

// The status values the tests expect. FillContact resets a row to kNone, so a later kModified
// comes from the call under test.
constexpr int kNone = 0, kModified = 2;

// Ten lines: four custom labels, one label digit per phone, the display phone, the category, two
// selection texts and the list order. A setter writes out eleven items, the last for the dirty
// flags, so its text has one line more.
const char kDefaultSettings[] = "Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n1\n\n\n\n1\n";

// Column kinds of a contact, written out by hand.
constexpr std::array<std::uint16_t, 30> kKinds = {1, 1, 1, 5, 5, 5, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1,
                                                  5, 5, 5, 5, 5, 5, 5, 6, 1, 5, 5, 5, 5, 1};

// One contact as the file holds it: numbers for integer and bool columns,
// texts for the others.
struct Row {
  // Both arrays are indexed by column number, and the column's kind decides which of the two is
  // used. Entries a test leaves alone stay 0 or empty.
  std::array<int, 30> number{};
  std::array<std::string, 30> text{};
};

// Appends one row in column order. Each column is its kind followed by a value: a zero and the
// text for kind 5, a 32-bit number for the others.
Bytes& AddressRow(Bytes& b, const Row& row) {
  for (std::size_t c = 0; c < kKinds.size(); ++c) {
    b.U32(kKinds[c]);
    if (kKinds[c] == 5) {
      b.U32(0).Text(row.text[c]);
    } else {
      b.U32(static_cast<std::uint32_t>(row.number[c]));
    }
  }
  return b;
}

// Builds the bytes of a file up to the column kinds. The caller appends the number of fields that
// follow, 0 for an empty table or 30 for one contact, and then the rows.
Bytes AddressFileStart(const std::string& path, std::string_view settings) {
  Bytes b;
  // The length is given because the first byte is zero; without it the string would end before it
  // began.
  b.Raw(std::string("\x00\x01\x42\x41", 4)).Text(path).Text(settings).U32(128).U32(0);
  b.U32(0x4A).U32(30).U32(0).U32(1).U32(2).U16(30);
  for (std::uint16_t kind : kKinds) b.U16(kind);
  return b;
}

// Taking the getter as a member pointer lets one helper serve the text columns. The marker tells a
// failed read from an empty text.
std::string Text(const CAddressRecord& rec, long (CAddressRecord::*get)(CString&) const) {
  CString out;
  return (rec.*get)(out) == 0 ? out.str() : "<none>";
}

std::string Phone(const CAddressRecord& rec, long phone) {
  CString out;
  return rec.GetPhone(phone, out) == 0 ? out.str() : "<none>";
}

// Answers -1 when the read fails, a value outside the phone numbers 1 to 5.
long DisplayPhone(const CAddressRecord& rec) {
  long out = -1;
  return rec.GetDisplayPhone(out) == 0 ? out : -1;
}

std::string Settings(CAddressTable& table) {
  CString text;
  table.GetTableString(text);
  return text.str();
}

// A contact with every column filled, on a row of its own.
void FillContact(CAddressTable& table, CAddressRecord& rec, int id) {
  // A failed ASSERT_EQ returns from this helper only, so the calling test goes on.
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetRecordId(id);
  rec.SetCategoryId(3);
  rec.SetName(Cp("García"));
  rec.SetFirst("Ana");
  rec.SetTitle("Directora");
  rec.SetCompany("Olivos SA");
  for (long phone = 1; phone <= 5; ++phone) {
    // Phones 1 to 5 get the labels 7 down to 3 and the texts 111 to 555. All differ, so a mix-up
    // between phones shows.
    rec.SetPhoneLabelID(phone, 8 - phone);
    rec.SetPhone(phone, CString(static_cast<char>('0' + phone), 3));
  }
  rec.SetAddress("Calle Mayor 1");
  rec.SetCity("Sevilla");
  rec.SetState(Cp("Andalucía"));
  rec.SetZipCode("41001");
  rec.SetCountry(Cp("España"));
  rec.SetNote("nota");
  rec.SetPrivate(1);
  // Fields 1 to 4 get bb, cc, dd and ee.
  for (long field = 1; field <= 4; ++field) rec.SetCustom(field, CString(static_cast<char>('a' + field), 2));
  rec.SetDisplayPhone(2);
  // Comes last, so that whatever the setters above did to the status is wiped out and the tests
  // start from kNone.
  rec.SetStatus(kNone);
}

// The file.

TEST(AddressFile, ANewTableIsThirtyColumnsWithItsDefaultSettings) {
  TestDir dir;
  const std::string path = dir.Path("address.dat");
  CAddressTable table;
  EXPECT_EQ(table.GetFieldCount(), 30);
  const CBaseSchema* schema = nullptr;
  ASSERT_EQ(table.GetMySchema(schema), 0);
  EXPECT_EQ(schema->GetCategoryIdPos(), 24);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  // The path is stored in the file itself, so the expected bytes must be built with the very path
  // that was saved to.
  EXPECT_EQ(dir.Read("address.dat"), AddressFileStart(path, kDefaultSettings).U32(0).str());
}

TEST(AddressFile, AContactIsWrittenColumnByColumnAndReadBackByteForByte) {
  TestDir dir;
  const std::string path = dir.Path("address.dat");
  CAddressTable table;
  CAddressRecord rec(table, 0);
  FillContact(table, rec, 7);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);

  Row row;
  // FillContact sets no placement, so the row still has the one it was given when appended blank,
  // 0x7FFFFFFF.
  row.number[0] = 7, row.number[1] = kNone, row.number[2] = 0x7FFFFFFF;
  const char* texts[] = {"García", "Ana", "Directora", "Olivos SA"};
  for (int c = 3; c <= 6; ++c) row.text[c] = Cp(texts[c - 3]).str();
  for (int phone = 1; phone <= 5; ++phone) {
    // Label and text of a phone alternate: phone 1 takes columns 7 and 8, phone 5 takes 15 and 16.
    row.number[5 + 2 * phone] = 8 - phone;
    row.text[6 + 2 * phone] = std::string(3, static_cast<char>('0' + phone));
  }
  const char* place[] = {"Calle Mayor 1", "Sevilla", "Andalucía", "41001", "España", "nota"};
  for (int c = 17; c <= 22; ++c) row.text[c] = Cp(place[c - 17]).str();
  // Private flag, category and display phone, in that order.
  row.number[23] = 1, row.number[24] = 3, row.number[29] = 2;
  // Custom fields 1 to 4 take columns 25 to 28, so field 1 puts bb in column 25.
  for (int field = 1; field <= 4; ++field) row.text[24 + field] = std::string(2, static_cast<char>('a' + field));
  Bytes expected = AddressFileStart(path, kDefaultSettings).U32(30);
  ASSERT_EQ(dir.Read("address.dat"), AddressRow(expected, row).str());

  // A file assembled by hand, with settings of its own, comes back unchanged.
  const std::string other = dir.Path("other.dat");
  Row second;
  // The status combines kModified with the archive bit 0x80, which is why IsArchived answers 1
  // below.
  second.number[0] = 9, second.number[1] = 0x82, second.number[24] = 1;
  second.text[3] = "Pi";
  // A byte above 0x7F and a line break inside the text must both survive loading and saving.
  second.text[22] = "l\xEDnea\r\notra";
  // The head carries the path of other.dat although the bytes are first written as in.dat, because
  // the table is saved under the other name and the result must match byte for byte.
  Bytes file = AddressFileStart(other, "A\nB\nC\nD\n70000\n3\n5\nx\ny\n2\n1010\n").U32(30);
  AddressRow(file, second);
  dir.Write("in.dat", file.str());
  CAddressTable loaded(CString(""));
  ASSERT_EQ(loaded.OpenFrom(dir.Path("in.dat").c_str()), 0);
  ASSERT_EQ(loaded.GetRecordCount(), 1);
  CAddressRecord first(loaded, 0);
  ASSERT_EQ(loaded.AlignFieldPointers(0, first), 0);
  EXPECT_EQ(Text(first, &CAddressRecord::GetNote), "l\xEDnea\r\notra");
  EXPECT_EQ(first.IsArchived(), 1);
  EXPECT_EQ(loaded.GetDefaultPhoneLabelID(1), 7);
  EXPECT_EQ(loaded.GetCustomDirtyFlag(3), 1);
  ASSERT_EQ(loaded.SaveTo(other.c_str()), 0);
  EXPECT_EQ(dir.Read("other.dat"), file.str());
}

TEST(AddressFile, AnAddressBookFileNeedsALineFeedInItsSettings) {
  TestDir dir;
  // The settings are one line without a line feed, while the rest of the head is built as for the
  // files that load.
  Bytes file = AddressFileStart("x", "sin saltos").U32(0);
  dir.Write("in.dat", file.str());
  CAddressTable table;
  // Only a failure is required, not a particular status.
  EXPECT_NE(table.OpenFrom(dir.Path("in.dat").c_str()), 0);
}

// Phone labels.

TEST(AddressLabels, ANewTableNamesTheEightLabelsWithAColon) {
  CAddressTable table;
  EXPECT_EQ(table.GetPhoneLabelCount(), 8);
  EXPECT_EQ(table.GetPhoneLabel(0), "Trabajo:");
  EXPECT_EQ(table.GetPhoneLabel(4), "Correo elec.:");
  EXPECT_EQ(table.GetPhoneLabel(7), Cp("Móvil:"));
  // Indices run from 0 to 7, so these two probe one step beyond each end.
  EXPECT_EQ(table.GetPhoneLabel(-1), "");
  EXPECT_EQ(table.GetPhoneLabel(8), "");

  // A table built from a settings text of its own has no phone labels until InitPhoneLabels
  // supplies them.
  CAddressTable bare(CString("a\n"));
  EXPECT_EQ(bare.GetPhoneLabelCount(), 0);
  EXPECT_EQ(bare.GetPhoneLabel(0), "");
}

// A line feed ends a label, so a last line without one still counts and a closing one adds
// nothing. "Uno" and "Uno\n" both give one label, while "Uno\n\nTres" gives three, the middle one
// a bare colon.
TEST(AddressLabels, LabelsAreTheLinesOfTheirText) {
  struct Case {
    const char* text;
    std::vector<std::string> labels;
  } cases[] = {
      {"", {}},
      {"Uno", {"Uno:"}},
      {"Uno\n", {"Uno:"}},
      {"Uno\n\nTres", {"Uno:", ":", "Tres:"}},
      {"\n\n", {":", ":"}},
  };
  for (const Case& c : cases) {
    CAddressTable table(CString("\n"));
    // Leaves two labels behind for the next call to replace; if it added to them instead, they
    // would turn up in the result.
    table.InitPhoneLabels("old\nones");
    table.InitPhoneLabels(c.text);
    std::vector<std::string> labels;
    for (int i = 0; i < table.GetPhoneLabelCount(); ++i) labels.push_back(table.GetPhoneLabel(i).str());
    EXPECT_EQ(labels, c.labels) << "labels from \"" << c.text << "\"";
  }
}

// Settings.

TEST(AddressSettings, ANewTableReadsItsDefaults) {
  CAddressTable table;
  for (int phone = 1; phone <= 5; ++phone) EXPECT_EQ(table.GetDefaultPhoneLabelID(phone), phone - 1) << phone;
  EXPECT_EQ(table.GetDefaultDisplayPhone(), 1);
  EXPECT_EQ(table.GetDefaultCategory(), -1);
  EXPECT_EQ(table.GetListBy(), 1);
  for (int field = 1; field <= 4; ++field) {
    EXPECT_EQ(table.GetCustomDirtyFlag(field), 0) << field;
    EXPECT_EQ(table.GetCustomLabel(field), CString("Personalizado ") + static_cast<char>('0' + field)) << field;
  }
  // Filled beforehand, so that outputs the call left untouched would be noticed.
  CString first("x"), second("y");
  table.GetDefaultSelection(first, second);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "");
}

TEST(AddressSettings, EachSetterRewritesOneOfElevenItems) {
  struct Case {
    const char* name;
    void (*set)(CAddressTable&);
    // The whole settings text after the call, so a setter that disturbs another item fails as
    // well. Label 7 for phone 3 changes the third digit, 01234 to 01734, and dirty flag 3 set to 5
    // is stored as 1, giving 0010. Calls with a number out of range leave the ten default lines as
    // they were.
    const char* expected;
  } cases[] = {
      {"custom label 2", [](CAddressTable& t) { t.SetCustomLabel(2, "Cumple"); },
       "Personalizado 1\nCumple\nPersonalizado 3\nPersonalizado 4\n01234\n1\n\n\n\n1\n\n"},
      {"default label of phone 3", [](CAddressTable& t) { t.SetDefaultPhoneLabelID(3, 7); },
       "Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01734\n1\n\n\n\n1\n\n"},
      {"display phone", [](CAddressTable& t) { t.SetDefaultDisplayPhone(4); },
       "Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n4\n\n\n\n1\n\n"},
      {"category", [](CAddressTable& t) { t.SetDefaultCategory(130); },
       "Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n1\n130\n\n\n1\n\n"},
      {"selection", [](CAddressTable& t) { t.SetDefaultSelection("de", "a"); },
       "Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n1\n\nde\na\n1\n\n"},
      {"list order", [](CAddressTable& t) { t.SetListBy(0); },
       "Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n1\n\n\n\n0\n\n"},
      {"dirty flag 3", [](CAddressTable& t) { t.SetCustomDirtyFlag(3, 5); },
       "Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n1\n\n\n\n1\n0010\n"},
      {"custom label 5 is no field", [](CAddressTable& t) { t.SetCustomLabel(5, "x"); }, kDefaultSettings},
      {"phone 0 is no phone", [](CAddressTable& t) { t.SetDefaultPhoneLabelID(0, 1); }, kDefaultSettings},
      {"dirty flag 0 is no field", [](CAddressTable& t) { t.SetCustomDirtyFlag(0, 1); }, kDefaultSettings},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps one setter's change out of the next comparison.
    CAddressTable table;
    c.set(table);
    EXPECT_EQ(Settings(table), c.expected) << c.name;
  }
}

TEST(AddressSettings, ShortItemsReadWithTheirFillAndExtraLinesAreDropped) {
  struct Case {
    const char* settings;
    // A missing label digit reads as 0, a missing display phone as 1, a missing category as -1 and
    // a missing list order as 0. With the label line "7", phone 1 has label 7 and phone 2 has
    // label 0; the category "12x" reads as 12.
    long phone1, phone2, display;
    int category, listBy, dirty4;
  } cases[] = {
      {"", 0, 0, 1, -1, 0, 0},
      {"a\nb\nc\nd\n7\n\n", 7, 0, 1, -1, 0, 0},
      {"a\nb\nc\nd\n34\n5\n12x\n\n\n7\n0001", 3, 4, 5, 12, 7, 1},
      {"a\nb\nc\nd\n34\n5\n-4\n\n\n7\n0001\nextra\nmore\n", 3, 4, 5, -4, 7, 1},
  };
  for (const Case& c : cases) {
    CAddressTable table{CString(c.settings)};
    EXPECT_EQ(table.GetDefaultPhoneLabelID(1), c.phone1) << c.settings;
    EXPECT_EQ(table.GetDefaultPhoneLabelID(2), c.phone2) << c.settings;
    EXPECT_EQ(table.GetDefaultDisplayPhone(), c.display) << c.settings;
    EXPECT_EQ(table.GetDefaultCategory(), c.category) << c.settings;
    EXPECT_EQ(table.GetListBy(), c.listBy) << c.settings;
    EXPECT_EQ(table.GetCustomDirtyFlag(4), c.dirty4) << c.settings;
  }
  CAddressTable table(CString("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n"));
  // One entry for each of the eleven settings items.
  CString items[11];
  table.ParseTableString(items);
  EXPECT_EQ(items[0], "1");
  EXPECT_EQ(items[10], "11");
  table.BuildTableString(items);
  EXPECT_EQ(Settings(table), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n");
}

// Records.

TEST(AddressRecord, NumbersOutsideTheirRangeFailAndChangeNothing) {
  struct Case {
    const char* name;
    long (*call)(CAddressRecord&);
  } cases[] = {
      {"label 8", [](CAddressRecord& r) { return r.SetPhoneLabelID(1, 8); }},
      {"label -1", [](CAddressRecord& r) { return r.SetPhoneLabelID(1, -1); }},
      {"label of phone 6", [](CAddressRecord& r) { return r.SetPhoneLabelID(6, 1); }},
      {"display phone 0", [](CAddressRecord& r) { return r.SetDisplayPhone(0); }},
      {"display phone 6", [](CAddressRecord& r) { return r.SetDisplayPhone(6); }},
      {"phone 0", [](CAddressRecord& r) { return r.SetPhone(0, "1"); }},
      {"custom 5", [](CAddressRecord& r) { return r.SetCustom(5, "1"); }},
      {"read phone 6", [](CAddressRecord& r) { CString s; return r.GetPhone(6, s); }},
      {"read custom 0", [](CAddressRecord& r) { CString s; return r.GetCustom(0, s); }},
      {"read label of phone 0", [](CAddressRecord& r) { long n; return r.GetPhoneLabelID(0, n); }},
  };
  for (const Case& c : cases) {
    CAddressTable table;
    // Track mode 1 lets setters mark the row, so the status check below can tell whether a refused
    // call did.
    CAddressRecord rec(table, 1);
    FillContact(table, rec, 1);
    // A record is a view of its row, so the earlier state needs a row of its own; a second view of
    // the same row would change along with rec.
    CAddressRecord before(table, 0);
    table.AppendBlankRecord(before);
    before.Assign(rec);
    EXPECT_EQ(c.call(rec), eFieldAccessFailed) << c.name;
    EXPECT_EQ(rec == before, 1) << c.name;
    // Checked separately because equality ignores the status.
    EXPECT_EQ(Status(rec), kNone) << c.name;
  }
}

TEST(AddressRecord, SettersMarkARealChangeAsModified) {
  struct Case {
    const char* name;
    long (*set)(CAddressRecord&);
    int status;
  } cases[] = {
      {"same city", [](CAddressRecord& r) { return r.SetCity("Sevilla"); }, kNone},
      {"other city", [](CAddressRecord& r) { return r.SetCity("Cádiz"); }, kModified},
      {"same label", [](CAddressRecord& r) { return r.SetPhoneLabelID(1, 7); }, kNone},
      {"other label", [](CAddressRecord& r) { return r.SetPhoneLabelID(1, 0); }, kModified},
      {"same flag", [](CAddressRecord& r) { return r.SetPrivate(1); }, kNone},
      {"other flag", [](CAddressRecord& r) { return r.SetPrivate(0); }, kModified},
      {"other display phone", [](CAddressRecord& r) { return r.SetDisplayPhone(5); }, kModified},
      {"other custom", [](CAddressRecord& r) { return r.SetCustom(4, "zz"); }, kModified},
  };
  for (const Case& c : cases) {
    CAddressTable table;
    // With track mode 1, a setter that changes a value marks the row, while one that stores the
    // value already there does not. Setting the city to "Sevilla" again leaves kNone.
    CAddressRecord rec(table, 1);
    FillContact(table, rec, 1);
    // A setter succeeds whether or not the value differs from the old one.
    EXPECT_EQ(c.set(rec), 0) << c.name;
    EXPECT_EQ(Status(rec), c.status) << c.name;
  }
}

TEST(AddressRecord, NoteAndPrivateFlagAnswerFromTheRow) {
  CAddressTable table;
  CAddressRecord rec(table, 0);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  EXPECT_EQ(rec.IsNote(), 0);
  EXPECT_EQ(rec.IsPrivate(), 0);
  // A single blank is text, so the row counts as having a note.
  rec.SetNote(" ");
  rec.SetPrivate(1);
  EXPECT_EQ(rec.IsNote(), 1);
  EXPECT_EQ(rec.IsPrivate(), 1);
}

TEST(AddressRecord, AdjustDisplayPhoneShowsTheFirstPhoneWithText) {
  struct Case {
    const char* name;
    // 0 means that the display phone is never set; it is not a value to store.
    long display;
    std::array<const char*, 5> phones;
    long expected;
  } cases[] = {
      {"shown phone has text", 2, {"", "2", "3", "", ""}, 2},
      {"phones 3 and 5 filled", 1, {"", "", "3", "", "5"}, 3},
      {"never set", 0, {"", "", "", "4", ""}, 4},
      {"all empty", 4, {"", "", "", "", ""}, 4},
  };
  for (const Case& c : cases) {
    CAddressTable table;
    CAddressRecord rec(table, 0);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    // SetDisplayPhone refuses 0, so that case skips the call and keeps what the blank row holds.
    if (c.display) rec.SetDisplayPhone(c.display);
    for (long phone = 1; phone <= 5; ++phone) rec.SetPhone(phone, c.phones[phone - 1]);
    rec.AdjustDisplayPhone();
    // A shown phone with text stays. With phone 1 shown but empty and phones 3 and 5 filled, the
    // first filled one, 3, takes over. When all five are empty the old choice, 4, is kept.
    EXPECT_EQ(DisplayPhone(rec), c.expected) << c.name;
  }
}

TEST(AddressRecord, EqualityIgnoresIdentityButNotCategory) {
  CAddressTable table;
  CAddressRecord a(table, 0), b(table, 0);
  FillContact(table, a, 1);
  FillContact(table, b, 2);
  // Together with the ids 1 and 2, the two rows now differ in id, status and placement, and must
  // still be equal.
  b.SetStatus(kModified);
  b.SetPlacementPos(5);
  EXPECT_EQ(a == b, 1);
  b.SetCategoryId(4);
  EXPECT_EQ(a == b, 0);
  // Puts the category back, so that the custom text is the only difference that counts in the last
  // check.
  b.SetCategoryId(3);
  b.SetCustom(4, "otro");
  EXPECT_EQ(a == b, 0);
}

TEST(AddressRecord, AssignCopiesEveryColumnIdentityIncluded) {
  CAddressTable table;
  CAddressRecord src(table, 1), dest(table, 1);
  FillContact(table, src, 7);
  ASSERT_EQ(table.AppendBlankRecord(dest), 0);
  EXPECT_EQ(dest.Assign(src), 0);
  // Equality leaves out the identity columns, so id, status and placement are read one by one
  // below.
  EXPECT_EQ(dest == src, 1);
  int id = 0, placement = 0;
  dest.GetRecordId(id);
  dest.GetPlacementPos(placement);
  EXPECT_EQ(id, 7);
  // Although dest tracks changes, Assign does not mark it as modified.
  EXPECT_EQ(Status(dest), kNone);
  EXPECT_EQ(placement, 0x7FFFFFFF);
}

// Duplicating.

TEST(AddressDuplicate, ACopyWithIdentityTakesEveryColumn) {
  CAddressTable table;
  CAddressRecord src(table, 0), dest(table, 0);
  FillContact(table, src, 7);
  src.SetArchiveBit(1);
  EXPECT_EQ(table.AppendDuplicateRecord(src, dest, 1), 0);
  ASSERT_EQ(table.GetRecordCount(), 2);
  // Offsets count from 0, so the second row is 1.
  EXPECT_EQ(dest.GetOffset(), 1);
  EXPECT_EQ(dest == src, 1);
  int id = 0;
  dest.GetRecordId(id);
  EXPECT_EQ(id, 7);
  // The archive bit came along and nothing marked the copy as modified: the status is 0x80, not
  // 0x82.
  EXPECT_EQ(Status(dest), 0x80);
}

TEST(AddressDuplicate, CopiesThatStopLeaveTheirRowBehind) {
  struct Case {
    const char* name;
    int copyIdentity;
    long display;  // 0: never set
    long result;
    const char* name3;   // last name of the copy
    const char* phone1;  // phone 1 of the copy
  } cases[] = {
      {"without identity nothing is copied", 0, 2, -1, "", ""},
      {"a display phone never set is left out", 1, 0, 0, "Pi", "111"},
      {"a full copy", 1, 3, 0, "Pi", "111"},
  };
  for (const Case& c : cases) {
    CAddressTable table;
    CAddressRecord src(table, 0), dest(table, 0);
    ASSERT_EQ(table.AppendBlankRecord(src), 0);
    src.SetName("Pi");
    src.SetPhone(1, "111");
    // Skipped for 0, so that src keeps the display phone of a blank row.
    if (c.display) src.SetDisplayPhone(c.display);
    EXPECT_EQ(table.AppendDuplicateRecord(src, dest, c.copyIdentity), c.result) << c.name;
    // The new row is there even when the copy stopped with -1.
    EXPECT_EQ(table.GetRecordCount(), 2) << c.name;
    EXPECT_EQ(Text(dest, &CAddressRecord::GetName), c.name3) << c.name;
    EXPECT_EQ(Phone(dest, 1), c.phone1) << c.name;
    // Without identity the copy stays blank and differs from src. A display phone never set does
    // not break equality, as both rows then hold the blank row's value.
    EXPECT_EQ(dest == src, c.result == 0 ? 1 : 0) << c.name;
  }

  CAddressTable table;
  CAddressRecord detached(table, 0), dest(table, 0);
  // A detached source is refused before a row is appended, so the table stays empty.
  EXPECT_EQ(table.AppendDuplicateRecord(detached, dest, 1), -1);
  EXPECT_EQ(table.GetRecordCount(), 0);
}

// Sorting.

class AddressSort : public ::testing::Test {
 protected:
  // Appends a contact with the given id and names.
  void Add(int id, const char* last, const char* first, const char* company) {
    // The record is only a view, so the row stays in m_table after rec is gone.
    CAddressRecord rec(m_table, 0);
    ASSERT_EQ(m_table.AppendBlankRecord(rec), 0);
    rec.SetRecordId(id);
    rec.SetName(last);
    rec.SetFirst(first);
    rec.SetCompany(company);
  }
  // Collects the ids in the iterator's present order, stopping at the first nonzero status. An id
  // that cannot be read appears as -1.
  std::vector<int> Walk(CAddressIterator& it) {
    std::vector<int> ids;
    CAddressRecord rec(m_table, 0);
    for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0)) {
      int id = -1;
      rec.GetRecordId(id);
      ids.push_back(id);
    }
    return ids;
  }
  // Each test gets a fixture of its own and so starts with an empty table.
  CAddressTable m_table;
};

TEST_F(AddressSort, EmptyTablesCannotBeSorted) {
  CAddressIterator it(m_table);
  EXPECT_EQ(it.SortByCompany(), -1);
  EXPECT_EQ(it.SubSortByLastName(), -1);
  EXPECT_EQ(it.SubSortByCompanyLastName(), -1);
}

TEST_F(AddressSort, ByCompanyOrAllEqualInTableOrder) {
  Add(1, "B", "", "");
  CAddressIterator it(m_table);
  // A single contact sorts normally; the all-equal answer needs at least two.
  EXPECT_EQ(it.SortByCompany(), 0);
  Add(2, "A", "", "");
  // Both companies are empty and so equal, and the walk falls back to the order in which the rows
  // were added.
  EXPECT_EQ(it.SortByCompany(), eKeysAllEqual);
  EXPECT_EQ(Walk(it), (std::vector<int>{1, 2}));
  Add(3, "C", "", "Zeta");
  Add(4, "D", "", "Alfa");
  // The same iterator is sorted again after rows were added, and the new sort takes them in.
  EXPECT_EQ(it.SortByCompany(), 0);
  const std::vector<int> walked = Walk(it);
  // Fatal on failure, because the checks below index into walked. The ids 1 and 2 add up to 3
  // whichever comes first.
  ASSERT_EQ(walked.size(), 4u);
  // The two contacts without a company come first, in either order.
  EXPECT_EQ(walked[0] + walked[1], 3);
  // Contact 4 with Alfa goes before contact 3 with Zeta, against the order of adding.
  EXPECT_EQ(std::vector<int>(walked.begin() + 2, walked.end()), (std::vector<int>{4, 3}));
}

// Contact 2 has only a first name and contact 3 only a company, so each is ordered by that one
// text under both sorts. Contacts 1 and 4 share a last name, which makes the next filled key
// decide between them in the first sort.
TEST_F(AddressSort, SubSortsLetEmptyKeysGiveWayToTheNext) {
  Add(1, "Ruiz", "Ana", "Olivos");
  Add(2, "", "Bea", "");
  Add(3, "", "", "Alba SL");
  Add(4, "Ruiz", "", "Casa");
  Add(5, "Perez", "Zoe", "");
  CAddressIterator it(m_table);
  // Last name, else first name, else company: Alba SL, Bea, Perez, Ruiz (by
  // its next key: Ana before Casa).
  EXPECT_EQ(it.SubSortByLastName(), 0);
  EXPECT_EQ(Walk(it), (std::vector<int>{3, 2, 5, 1, 4}));
  // Company, else last name, else first name: Alba SL, Bea, Casa, Olivos, Perez.
  EXPECT_EQ(it.SubSortByCompanyLastName(), 0);
  // Contacts 1 and 4 are now told apart by their companies, Olivos and Casa, before the shared
  // last name is reached. Contact 5 has no company and sorts as Perez, which puts it last.
  EXPECT_EQ(Walk(it), (std::vector<int>{3, 2, 4, 1, 5}));
}

}  // namespace
