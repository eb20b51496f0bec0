// An outside program's view of the shared library: it derives its own table,
// schema and record classes from the exported ones and uses them.
#include <gtest/gtest.h>

#include <memory>

#include "core/string_field.h"
#include "core/table.h"
#include "test_support/temp_dir.h"

namespace {

// Derives a schema, a table and a record from the exported base classes, then saves a table and
// opens it again. The table's constructor creates the schema and has it describe the columns; the
// record reaches its values by those same column positions. The second table starts empty and gets
// its row and categories from the file, so what is checked there has been through the stored form.
class COutsideSchema : public CBaseSchema {
 public:
  COutsideSchema() : CBaseSchema(77) {}
  // The columns are record id, status, text and category id, in that order. The type array must be
  // sized before it is filled, and the text stays at position 2 because the record class uses that
  // number directly.
  long DiscoverSchema() override {
    m_FieldsPerRow = 4;
    m_FieldTypes.SetSize(4);
    const WORD kinds[] = {eIntegerType, eIntegerType, eStringType, eIntegerType};
    for (int c = 0; c < 4; ++c) m_FieldTypes[c] = kinds[c];
    m_RecordIdPos = 0;
    m_RecordStatusPos = 1;
    m_CategoryIdPos = 3;
    return 0;
  }
};

class COutsideTable : public CBaseTable {
 public:
  // The schema has to be described before a row is appended, since it tells the table how many
  // fields a row has and of which kinds.
  COutsideTable() : CBaseTable(0x4F540100) {
    m_pSchema = std::make_unique<COutsideSchema>();
    m_pSchema->DiscoverSchema();
  }
};

class COutsideRecord : public CBaseRecord {
 public:
  explicit COutsideRecord(CBaseTable& table) : CBaseRecord(table, 1) {}
  long SetName(const CString& name) { return SetTracked(2, CStringField(name, 0)); }
  CString Name() const {
    CString out;
    // If column 2 does not hold a text field the pointer is null, and the name comes back empty.
    if (const auto* field = TypedFieldAt<CStringField>(2, eStringType)) field->GetValue(out);
    return out;
  }
};

TEST(SharedLibrary, OutsideClassesDeriveFromTheExportedOnes) {
  TestDir dir;
  const std::string path = dir.Path("outside.dat");
  COutsideTable table;
  COutsideRecord rec(table);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  EXPECT_EQ(rec.SetName("Ana"), 0);
  EXPECT_EQ(rec.SetCategoryId(3), 0);
  auto* cat = new CCategory;
  cat->SetName("Amigos");
  ASSERT_EQ(table.GetCategoryManager()->Add(cat), eCatOk);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);

  COutsideTable loaded;
  ASSERT_EQ(loaded.OpenFrom(path.c_str()), 0);
  COutsideRecord again(loaded);
  ASSERT_EQ(loaded.AlignFieldPointers(0, again), 0);
  EXPECT_EQ(again.Name(), "Ana");
  int category = -1;
  EXPECT_EQ(again.GetCategoryId(category), 0);
  EXPECT_EQ(category, 3);
  // The added mark is kept in the status column, so it survives saving and opening.
  EXPECT_EQ(again.IsAdded(), 1);
  CCategory* unfiled = nullptr;
  ASSERT_EQ(loaded.GetCategoryManager()->FindIndex(0, unfiled), eCatOk);
  EXPECT_EQ(unfiled->GetName(), "Sin archivar");  // the library's own string table
  // The unfiled category at index 0 and the one added above.
  EXPECT_EQ(loaded.GetCategoryManager()->GetCount(), 2);
}

TEST(SharedLibrary, FieldClassesAreCreatedByName) {
  std::unique_ptr<CObject> field(CRuntimeClass::FromName("CIntegerField")->CreateObject());
  EXPECT_TRUE(field->IsKindOf(RUNTIME_CLASS(CBaseField)));
  EXPECT_EQ(static_cast<CBaseField*>(field.get())->GetMyKind(), eIntegerType);
}

}  // namespace
