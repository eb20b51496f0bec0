// The table's archive file: its bytes, the signature rules, damaged files,
// and saving that never loses the old file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "classlib/cp1252_literal.h"
#include "test_support/temp_dir.h"
#include "test_table.h"

namespace {

using namespace ledra_test;

// The schema block of CTestTable.
Bytes& TestSchema(Bytes& b) {
  // The column count is written twice: as 32 bits for the fields per row, and as 16 bits for the
  // length of the list of kinds. The damaged files below make the two disagree.
  b.U32(kTestSchemaCode).U32(kColumns).U32(kRecordId).U32(kStatus).U32(kPlacement).U16(kColumns);
  for (std::uint16_t kind : kTestKinds) b.U16(kind);
  return b;
}

// A whole row of CTestTable as stored: fields in column order, kind first.
Bytes& TestRow(Bytes& b, int id, int status, int placement, std::string_view text, int flag, int category, int when,
               std::string_view code) {
  // Each field begins with its kind in 32 bits, so the reader can compare it with the column. The
  // integer, flag and date fields then hold one 32-bit value, 8 bytes in all.
  b.U32(1).U32(id).U32(1).U32(status).U32(1).U32(placement);
  b.U32(5).U32(0).Text(text).U32(6).U32(flag).U32(1).U32(category).U32(3).U32(when);
  // This column stores its length in 32 bits, unlike the text column's short length prefix, so an
  // empty code still takes 8 bytes: the kind and a zero.
  return b.U32(4).U32(static_cast<std::uint32_t>(code.size())).Raw(code);
}

// A test table file with the given signature, table string and rows.
std::string TableFile(std::uint32_t signature, std::string_view tableString, int rows) {
  Bytes b;
  b.U32(signature).Text("C:\\datos\\tabla.dat").Text(tableString).U32(128).U32(0);
  // The file counts fields and not rows: two rows of eight columns are stored as 16.
  TestSchema(b).U32(rows * kColumns);
  for (int r = 0; r < rows; ++r) TestRow(b, 100 + r, 0, r, "fila", 0, 0, 0, "");
  return b.str();
}

// The two-row table of the byte tests, built through the library.
void FillSample(CTestTable& table) {
  table.SetTableString("etiquetas\n");
  auto* cat = new CCategory;
  cat->SetName("Trabajo");
  ASSERT_EQ(table.GetCategoryManager()->Add(cat), eCatOk);
  CTestRecord rec(table);
  AppendRow(table, rec, 11, "Hola", 0, 1);
  rec.SetPrivate(1);
  rec.SetWhen(1000);
  rec.SetCode("AB");
  AppendRow(table, rec, 12, "", 1, 0);
  rec.SetPlacementPos(5);
}

std::string SampleBytes(const std::string& path) {
  Bytes b;
  // The saved path is part of the file's own contents, so the expected bytes depend on where the
  // test folder is.
  b.U32(0x4D500100).Text(path).Text("etiquetas\n");
  // The block opens with 129 and a count of 1. The first number is 128 in a table with no added
  // category, and the added one took 128 as its ID, so the number has moved on by one.
  b.U32(129).U32(1).U32(1).U32(128).U32(1).Text("Trabajo").Text("Trabajo");
  TestSchema(b).U32(2 * kColumns);
  // The placement is the value a new row starts with, because FillSample sets it on the second row
  // only.
  TestRow(b, 11, 0, 0x7FFFFFFF, "Hola", 1, 1, 1000, "AB");
  TestRow(b, 12, 1, 5, "", 0, 0, 0, "");
  return b.str();
}

// The names are sorted because directory order is unspecified. The tests use the list to show that
// a save, whether it worked or failed, leaves no extra file behind.
std::vector<std::string> FolderEntries(const TestDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Root()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TableFile, SaveWritesHeaderCategoriesSchemaAndRowsAndLoadsThemBack) {
  TestDir dir;
  const std::string path = dir.Path("memo.dat");
  CTestTable table;
  FillSample(table);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  ASSERT_EQ(dir.Read("memo.dat"), SampleBytes(path));
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"memo.dat"});

  CTestTable loaded;
  ASSERT_EQ(loaded.OpenFrom(path.c_str()), 0);
  ASSERT_EQ(loaded.GetRecordCount(), 2);
  CTestRecord rec(loaded);
  ASSERT_EQ(loaded.AlignFieldPointers(0, rec), 0);
  EXPECT_EQ(rec.Id(), 11);
  EXPECT_EQ(rec.Text(), "Hola");
  EXPECT_EQ(rec.IsPrivate(), 1);
  EXPECT_EQ(rec.Category(), 1);
  EXPECT_EQ(rec.When(), 1000);
  EXPECT_EQ(rec.Code(), "AB");
  EXPECT_EQ(rec.Placement(), 0x7FFFFFFF);
  // The argument is the first slot of the row, so kColumns selects the second row; 1 would not.
  ASSERT_EQ(loaded.AlignFieldPointers(kColumns, rec), 0);
  EXPECT_EQ(rec.Id(), 12);
  EXPECT_EQ(rec.Status(), 1);
  EXPECT_EQ(rec.Code(), "");
  CString tableString;
  loaded.GetTableString(tableString);
  EXPECT_EQ(tableString, "etiquetas\n");
  CCategory* cat = nullptr;
  ASSERT_EQ(loaded.GetCategoryManager()->FindID(128, cat), eCatOk);
  EXPECT_EQ(cat->GetName(), "Trabajo");
  // The file lists one category but the manager counts two, so one exists in every loaded table
  // without being stored.
  EXPECT_EQ(loaded.GetCategoryManager()->GetCount(), 2);

  // Saved again, the loaded table gives the same bytes.
  ASSERT_EQ(loaded.Save(), 0);
  EXPECT_EQ(dir.Read("memo.dat"), SampleBytes(path));
}

TEST(TableFile, ANewTableWritesSignatureNameAndAnEightByteCategoryBlock) {
  TestDir dir;
  const std::string path = dir.Path("t.dat");
  CTestTable table;
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  Bytes expected;
  // The signature 0x4D500100 is stored lowest byte first. The explicit length of 4 is needed
  // because the first byte is zero and would otherwise end the string at once.
  expected.Raw(std::string("\x00\x01\x50\x4D", 4)).Text(path).Text("").U32(128).U32(0);
  TestSchema(expected).U32(0);
  EXPECT_EQ(dir.Read("t.dat"), expected.str());
}

// Address and to-do files can carry the same signature, and a line feed in the table string then
// tells them apart: with one the file is an address file, without one a to-do file. The rule
// applies to the address signature only, since a to-do file with its own signature opens despite a
// line feed.
TEST(TableFile, SignaturesDecideWhichTableOpensAFile) {
  struct Case {
    const char* name;
    unsigned long tableSignature;
    std::uint32_t fileSignature;
    const char* tableString;
    long expected;
  } cases[] = {
      {"to-do opens an address signature without line feeds", kToDoTableSignature, kAddressTableSignature, "x", 0},
      {"to-do refuses it with a line feed", kToDoTableSignature, kAddressTableSignature, "x\n", eFileUnreadable},
      {"address refuses its own signature without line feeds", kAddressTableSignature, kAddressTableSignature, "x",
       eFileUnreadable},
      {"address opens its own with a line feed", kAddressTableSignature, kAddressTableSignature, "a\nb\n", 0},
      {"to-do opens its own", kToDoTableSignature, kToDoTableSignature, "a\n", 0},
      {"memo refuses a date book file", kMemoTableSignature, kDateBookTableSignature, "", eFileUnreadable},
      {"memo opens its own", kMemoTableSignature, kMemoTableSignature, "", 0},
  };
  for (const Case& c : cases) {
    TestDir dir;
    dir.Write("t.dat", TableFile(c.fileSignature, c.tableString, 2));
    CTestTable table(c.tableSignature);
    EXPECT_EQ(table.OpenFrom(dir.Path("t.dat").c_str()), c.expected) << c.name;
    // A refused file leaves no rows, but the table keeps its own columns, as the next check shows.
    EXPECT_EQ(table.GetRecordCount(), c.expected == 0 ? 2 : 0) << c.name;
    EXPECT_EQ(table.GetFieldCount(), kColumns) << c.name;
  }
}

TEST(TableFile, SaveUsesTheFileNameOfTheLastSaveOrOfTheFileRead) {
  TestDir dir;
  CTestTable table;
  EXPECT_EQ(table.Save(), eNoFileName);
  const std::string first = dir.Path("first.dat");
  ASSERT_EQ(table.SaveTo(first.c_str()), 0);
  CTestRecord rec(table);
  table.AppendBlankRecord(rec);
  ASSERT_EQ(table.Save(), 0);
  CTestTable reread;
  ASSERT_EQ(reread.OpenFrom(first.c_str()), 0);
  EXPECT_EQ(reread.GetRecordCount(), 1);

  // A file copied elsewhere still names the path it was saved to.
  std::filesystem::copy_file(first, dir.Path("copy.dat"));
  CTestTable fromCopy;
  ASSERT_EQ(fromCopy.OpenFrom(dir.Path("copy.dat").c_str()), 0);
  fromCopy.AppendBlankRecord(rec);
  // Save goes to the name stored inside the file, so it overwrites first.dat and not copy.dat.
  // That file then holds the copied row and the new one, which makes two.
  ASSERT_EQ(fromCopy.Save(), 0);
  ASSERT_EQ(reread.OpenFrom(first.c_str()), 0);
  EXPECT_EQ(reread.GetRecordCount(), 2);
}

TEST(TableFile, OpeningAMissingOrLockedFileChangesNothing) {
  TestDir dir;
  CTestTable table;
  CTestRecord rec(table);
  AppendRow(table, rec, 1, "queda");
  EXPECT_EQ(table.OpenFrom(dir.Path("none.dat").c_str()), eFileNotFound);
  EXPECT_EQ(table.GetRecordCount(), 1);

  dir.Write("t.dat", TableFile(kMemoTableSignature, "", 2));
  // The exclusive handle stays open until the test ends, so the table's attempt fails on opening.
  // A failure this early keeps the old rows, whereas a file that opens but proves damaged replaces
  // them.
  CFile other(dir.Path("t.dat").c_str(), CFile::modeReadWrite | CFile::shareExclusive);
  EXPECT_EQ(table.OpenFrom(dir.Path("t.dat").c_str()), CFileException::sharingViolation);
  EXPECT_EQ(table.GetRecordCount(), 1);
}

// Builds a damaged variant of a two-row file.
std::string Damaged(const std::function<void(Bytes&)>& afterSchema, int slotCount = 2 * kColumns) {
  Bytes b;
  b.U32(kMemoTableSignature).Text("f").Text("").U32(128).U32(0);
  TestSchema(b).U32(static_cast<std::uint32_t>(slotCount));
  afterSchema(b);
  return b.str();
}

TEST(TableFile, DamagedFilesAreUnreadableAndNeverCrash) {
  const std::string whole = TableFile(kMemoTableSignature, "", 2);
  // Seven fields give 56 bytes and the text gives 13: its kind, a zero, one length byte and four
  // letters. A row is thus 69 bytes, and the slot count sits just before the last 138.
  const std::size_t rowBytes = 7 * 8 + (4 + 4 + 1 + 4);  // seven 8-byte fields and the text "fila"
  const std::size_t slotCountAt = whole.size() - 2 * rowBytes - 4;
  struct Case {
    const char* name;
    std::string bytes;
    // Rows are made for the whole slot count before any value is read. A failure among the values
    // therefore normally leaves both rows, while one in the header, the schema or the count check
    // leaves none.
    long rowsAfter;
  } cases[] = {
      {"empty file", "", 0},
      {"cut in the signature", whole.substr(0, 3), 0},
      {"cut in the file name", whole.substr(0, 8), 0},
      {"cut in the schema", whole.substr(0, 40), 0},
      {"cut in the slot count", whole.substr(0, slotCountAt + 2), 0},
      {"cut in the second row", whole.substr(0, whole.size() - 10), 2},
      // Fewer bytes than the slot count needs: refused before any row is made.
      {"cut in the first row", whole.substr(0, slotCountAt + 4 + 20), 0},
      {"kinds fewer than fields per row",
       Bytes().U32(kMemoTableSignature).Text("f").Text("").U32(128).U32(0).U32(64).U32(8).U32(0).U32(1).U32(2).U16(2)
           .U16(1).U16(1).U32(0).str(), 0},
      {"kind no table builds",
       Bytes().U32(kMemoTableSignature).Text("f").Text("").U32(128).U32(0).U32(64).U32(1).U32(0).U32(1).U32(2).U16(1)
           .U16(7).U32(1).U32(7).U32(0).str(), 0},
      {"no columns but slots",
       Bytes().U32(kMemoTableSignature).Text("f").Text("").U32(128).U32(0).U32(64).U32(0).U32(0).U32(1).U32(2).U16(0)
           .U32(3).U32(1).U32(1).U32(1).U32(1).U32(1).U32(1).str(), 0},
      {"negative slot count", Damaged([](Bytes&) {}, -8), 0},
      {"slot count above the limit", Damaged([](Bytes&) {}, 311297 + 7), 0},
      {"slot count beyond the bytes", Damaged([](Bytes& b) { TestRow(b, 1, 0, 0, "x", 0, 0, 0, ""); }, 311288), 0},
      {"stored kind of another class",
       Damaged([](Bytes& b) {
         TestRow(b, 1, 0, 0, "x", 0, 0, 0, "");
         // The second row's first column is an integer, but the field stored there says kind 5.
         // The rows exist by then, so two remain.
         b.U32(5).U32(0).Text("not a number");
       }), 2},
      // Rows made for the file's own columns (column 6 a text here) do not
      // fit the table's columns once those are back.
      {"other column kinds, cut among the values",
       [] {
         Bytes b;
         b.U32(kMemoTableSignature).Text("f").Text("").U32(128).U32(0);
         b.U32(64).U32(kColumns).U32(0).U32(1).U32(2).U16(kColumns);
         for (std::uint16_t kind : {1, 1, 1, 5, 6, 1, 5, 4}) b.U16(kind);
         b.U32(2 * kColumns);
         for (int id : {1, 2}) {
           b.U32(1).U32(id).U32(1).U32(0).U32(1).U32(0).U32(5).U32(0).Text("a").U32(6).U32(0).U32(1).U32(0);
           b.U32(5).U32(0).Text("b").U32(4).U32(0);
         }
         // The last field is 8 bytes, so cutting 6 leaves it 2 and the failure comes at the very
         // end. With matching columns this would have kept both rows.
         return b.str().substr(0, b.str().size() - 6);
       }(), 0},
      {"category index 16",
       Bytes().U32(kMemoTableSignature).Text("f").Text("").U32(128).U32(1).U32(16).U32(130).U32(0).Text("c").Text("c")
           .str(), 0},
      {"huge text length",
       Damaged([](Bytes& b) {
         TestRow(b, 1, 0, 0, "x", 0, 0, 0, "");
         // A length byte of 0xFF means that a 16-bit length follows, and 0xFFFF there means a
         // 32-bit one. The text thus claims almost 2 GB with no bytes behind it, and must fail
         // without being believed.
         b.U32(1).U32(1).U32(1).U32(0).U32(1).U32(0).U32(5).U32(0).U8(0xFF).U16(0xFFFF).U32(0x7FFFFFF0);
       }), 2},
  };
  for (const Case& c : cases) {
    TestDir dir;
    dir.Write("t.dat", c.bytes);
    CTestTable table;
    EXPECT_EQ(table.OpenFrom(dir.Path("t.dat").c_str()), eFileUnreadable) << c.name;
    EXPECT_EQ(table.GetRecordCount(), c.rowsAfter) << c.name;
    // The table keeps its own columns and stays usable.
    EXPECT_EQ(table.GetFieldCount(), kColumns) << c.name;
    // The rest of the loop checks that the surviving rows still fit the table's columns: one more
    // row is added, and saving and reopening must give them all, for example 2 + 1 = 3.
    CTestRecord rec(table);
    EXPECT_EQ(table.AppendBlankRecord(rec), 0) << c.name;
    EXPECT_EQ(table.SaveTo(dir.Path("again.dat").c_str()), 0) << c.name;
    CTestTable again;
    EXPECT_EQ(again.OpenFrom(dir.Path("again.dat").c_str()), 0) << c.name;
    EXPECT_EQ(again.GetRecordCount(), c.rowsAfter + 1) << c.name;
  }
}

TEST(TableFile, AFailureAmongTheValuesKeepsEveryRowWithWhatWasRead) {
  TestDir dir;
  const std::string whole = TableFile(kMemoTableSignature, "", 2);
  // Of the second row's 69 bytes 19 remain: the whole id and status, and 3 bytes of the placement.
  dir.Write("t.dat", whole.substr(0, whole.size() - 50));  // inside the second row's placement
  CTestTable table;
  ASSERT_EQ(table.OpenFrom(dir.Path("t.dat").c_str()), eFileUnreadable);
  ASSERT_EQ(table.GetRecordCount(), 2);
  CTestRecord rec(table);
  table.AlignFieldPointers(0, rec);
  EXPECT_EQ(rec.Id(), 100);
  EXPECT_EQ(rec.Text(), "fila");
  table.AlignFieldPointers(kColumns, rec);
  EXPECT_EQ(rec.Id(), 101);
  EXPECT_EQ(rec.Text(), "");  // not reached: the initial value
}

TEST(TableFile, SlotsAfterTheLastWholeRowAreDropped) {
  TestDir dir;
  dir.Write("t.dat", Damaged(
                         [](Bytes& b) {
                           TestRow(b, 1, 0, 0, "a", 0, 0, 0, "");
                           TestRow(b, 2, 0, 0, "b", 0, 0, 0, "");
                         },
                         2 * kColumns + 3));
  CTestTable table;
  // The count promises 19 slots, but 19 / 8 gives two whole rows. The file has no bytes for the
  // other three, and opening still succeeds, so they are not read either.
  ASSERT_EQ(table.OpenFrom(dir.Path("t.dat").c_str()), 0);
  EXPECT_EQ(table.GetRecordCount(), 2);
  EXPECT_EQ(table.Fields().GetSize(), 2 * kColumns);
  CTestRecord rec(table);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  // With the leftover slots gone, the new row starts at slot 16, which is row 2. Had they stayed,
  // it would not start on a row boundary.
  EXPECT_EQ(rec.GetOffset(), 2);
  EXPECT_EQ(rec.Status(), 1);
}

// A text field that fails while it is being written, as a full disk would.
class CFailingText : public CStringField {
 public:
  CFailingText() : CStringField("", 0) {}
  void Serialize(CArchive& ar) override {
    // Only storing fails, so rows can still be built with this field. The exception carries a
    // cause, which SaveTo and ExportTo are expected to return as their result.
    if (ar.IsStoring()) throw CFileException(CFileException::diskFull, -1, ar.GetFile()->GetFilePath());
    CStringField::Serialize(ar);
  }
};

class CFailingTable : public CTestTable {
 protected:
  long ConstructProperField(eFieldTypes kind, CBaseField** out) override {
    // The text is the fourth column, so a save breaks off after the header, the schema and three
    // fields have gone out, and not before anything is written.
    if (kind != eStringType) return CTestTable::ConstructProperField(kind, out);
    *out = new CFailingText;
    return 0;
  }
};

TEST(TableFile, AFailedSaveLeavesTheOldFileAsItWas) {
  TestDir dir;
  const std::string path = dir.Path("t.dat");
  const std::string old = TableFile(kMemoTableSignature, "", 2);
  dir.Write("t.dat", old);

  CFailingTable failing;
  CTestRecord rec(failing);
  failing.AppendBlankRecord(rec);
  EXPECT_EQ(failing.SaveTo(path.c_str()), CFileException::diskFull);
  EXPECT_EQ(dir.Read("t.dat"), old);
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"t.dat"});

  // The start text shows that a failed export replaces the message; a later test shows that a
  // successful one leaves it alone.
  CString message = "sin cambios";
  EXPECT_EQ(failing.ExportTo(path.c_str(), message), CFileException::diskFull);
  EXPECT_EQ(message, CString(CP1252("Ha fallado la exportación: Disco lleno al acceder a ")) + path.c_str() + ".");
  EXPECT_EQ(dir.Read("t.dat"), old);
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"t.dat"});
}

TEST(TableFile, SaveAndExportReportTheCauseOfAFileThatCannotBeWritten) {
  TestDir dir;
  const std::string path = dir.Path("t.dat");
  const std::string old = TableFile(kMemoTableSignature, "", 1);
  dir.Write("t.dat", old);
  CTestTable table;
  {
    // This handle lets others read but not write, so replacing the file must fail. The block
    // closes it before the export further down, which has to succeed on the same path.
    CFile reader(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    EXPECT_EQ(table.SaveTo(path.c_str()), CFileException::sharingViolation);
    CString message;
    EXPECT_EQ(table.ExportTo(path.c_str(), message), CFileException::sharingViolation);
    EXPECT_EQ(message, CString(CP1252("Ha fallado la exportación: Infracción de uso compartido al acceder a ")) +
                           path.c_str() + ".");
  }
  EXPECT_EQ(dir.Read("t.dat"), old);
  EXPECT_EQ(table.SaveTo(dir.Path("missing/t.dat").c_str()), CFileException::badPath);
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"t.dat"});

  CString untouched = "sin cambios";
  ASSERT_EQ(table.ExportTo(path.c_str(), untouched), 0);
  EXPECT_EQ(untouched, "sin cambios");
  CTestTable reread;
  ASSERT_EQ(reread.OpenFrom(path.c_str()), 0);
  // The file held one row before, so zero rows prove that the export of the empty table replaced
  // it.
  EXPECT_EQ(reread.GetRecordCount(), 0);
  ASSERT_EQ(reread.Save(), 0);  // the export made the path the table's file name
}

TEST(TableFile, TableStringLineBreaksAreTranslatedWhenAsked) {
  TestDir dir;
  CTestTable table;
  table.m_TranslateLineBreaks = 1;
  table.SetTableString("a\rb\nc");
  ASSERT_EQ(table.SaveTo(dir.Path("t.dat").c_str()), 0);
  const std::string bytes = dir.Read("t.dat");
  const std::string name = dir.Path("t.dat");
  // The table string follows the 4-byte signature and the path with its one-byte length, which
  // holds while the path is shorter than 255 characters. Six bytes cover the string's own length
  // byte and its five characters.
  EXPECT_EQ(bytes.substr(4 + 1 + name.size(), 6), Bytes().Text("a\nb\nc").str());

  dir.Write("r.dat", TableFile(kMemoTableSignature, "x\ny\r", 0));
  CTestTable reader;
  reader.m_TranslateLineBreaks = 1;
  ASSERT_EQ(reader.OpenFrom(dir.Path("r.dat").c_str()), 0);
  CString text;
  reader.GetTableString(text);
  // Reading translates the other way, from line feeds to carriage returns, and the one already
  // present stays.
  EXPECT_EQ(text, "x\ry\r");

  // Without a line feed (or a carriage return) nothing is translated.
  CString out = "same";
  reader.SetTableString("a\rb");
  // Translation needs both characters in the text: this one has a carriage return but no line
  // feed, so the call returns 0 and leaves its output unfilled.
  EXPECT_EQ(reader.SubstCRwithNL(out), 0);
  EXPECT_EQ(out, "same");
  // Here the carriage return is the missing one. The text is still stored in the table, just as it
  // was given.
  EXPECT_EQ(reader.SubstNLwithCR("a\nb"), 0);
  reader.GetTableString(text);
  EXPECT_EQ(text, "a\nb");
}

}  // namespace
