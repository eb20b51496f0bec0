// A small table for the core tests: the four bookkeeping columns of every
// table, one column of each field kind the core builds, and typed accessors
// written as a table's record class writes them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/alpha_field.h"
#include "core/string_field.h"
#include "core/table.h"
#include "os/host_ext.h"
#include "test_support/archived.h"
#include "test_support/bytes.h"

namespace ledra_test {

// A text written in the test as UTF-8, as the library holds it (code page 1252).
inline CString Cp(const char* utf8) { return CString(cp1252::FromUtf8(utf8)); }

// Columns of CTestTable.
enum Column { kRecordId = 0, kStatus = 1, kPlacement = 2, kText = 3, kPrivate = 4, kCategory = 5, kWhen = 6, kCode = 7 };
constexpr int kColumns = 8;
constexpr long kTestSchemaCode = 64;
constexpr std::uint16_t kTestKinds[kColumns] = {1, 1, 1, 5, 6, 1, 3, 4};

class CTestSchema : public CBaseSchema {
 public:
  explicit CTestSchema(long code = kTestSchemaCode) : CBaseSchema(code) {}
  long DiscoverSchema() override {
    m_FieldsPerRow = kColumns;
    m_FieldTypes.SetSize(kColumns);
    for (int c = 0; c < kColumns; ++c) m_FieldTypes[c] = kTestKinds[c];
    m_RecordIdPos = kRecordId;
    m_RecordStatusPos = kStatus;
    m_PlacementPos = kPlacement;
    m_CategoryIdPos = kCategory;
    return 0;
  }
};

class CTestTable : public CBaseTable {
 public:
  explicit CTestTable(unsigned long signature = kMemoTableSignature) : CBaseTable(signature) {
    m_pSchema = std::make_unique<CTestSchema>();
    m_pSchema->DiscoverSchema();
  }
  using CBaseTable::m_TranslateLineBreaks;
  using CBaseTable::SubstCRwithNL;
  using CBaseTable::SubstNLwithCR;
  CBaseFieldArray& Fields() { return *m_pFields; }
};

class CTestRecord : public CBaseRecord {
 public:
  explicit CTestRecord(CBaseTable& table, unsigned short trackMode = 0) : CBaseRecord(table, trackMode) {}

  std::string Text() const {
    CString out;
    const auto* field = TypedFieldAt<CStringField>(kText, eStringType);
    if (field) field->GetValue(out);
    return out.str();
  }
  long SetText(const CString& text) { return SetTracked(kText, CStringField(text, 1)); }
  int IsPrivate() const {
    const auto* field = TypedFieldAt<CBoolField>(kPrivate, eBoolType);
    return field ? field->IsTrue() : 0;
  }
  long SetPrivate(int flag) { return SetTracked(kPrivate, CBoolField(flag)); }
  long When() const {
    long value = -1;
    const auto* field = TypedFieldAt<CDateField>(kWhen, eDateType);
    if (field) field->GetValue(value);
    return value;
  }
  long SetWhen(long value) { return SetTracked(kWhen, CDateField(value)); }
  std::string Code() const {
    const auto* field = TypedFieldAt<CAlphaField>(kCode, eAlphaType);
    if (!field) return "?";
    std::string out(static_cast<std::size_t>(field->GetLength()), '\0');
    field->GetValue(out.data(), field->GetLength());
    return out;
  }
  long SetCode(std::string_view code) {
    return SetTracked(kCode, CAlphaField(code.data(), static_cast<long>(code.size())));
  }
  long SetRawStatus(int status) { return SetIntegerAt(kStatus, status); }
  CBaseField* Field(int column) const { return FieldAt(column); }
  int Attached() const { return m_Attached; }

  // Shorthands that return the value (or -1 when it cannot be read).
  int Id() { return Read(&CBaseRecord::GetRecordId); }
  int Status() { return Read(&CBaseRecord::GetStatus); }
  int Category() { return Read(&CBaseRecord::GetCategoryId); }
  int Placement() { return Read(&CBaseRecord::GetPlacementPos); }

 private:
  int Read(long (CBaseRecord::*getter)(int&)) {
    int value = -1;
    return (this->*getter)(value) == 0 ? value : -1;
  }
};

// Three integer columns: the bookkeeping values alone.
class CNarrowSchema : public CBaseSchema {
 public:
  long DiscoverSchema() override {
    m_FieldsPerRow = 3;
    m_FieldTypes.SetSize(3);
    for (int c = 0; c < 3; ++c) m_FieldTypes[c] = eIntegerType;
    m_RecordIdPos = 0;
    m_RecordStatusPos = 1;
    m_PlacementPos = 2;
    return 0;
  }
};

class CNarrowTable : public CBaseTable {
 public:
  CNarrowTable() : CBaseTable(kMemoTableSignature) {
    m_pSchema = std::make_unique<CNarrowSchema>();
    m_pSchema->DiscoverSchema();
  }
  long SlotCount() const { return m_pFields->GetSize(); }
};

// The status of the row a record views, or -1 when it cannot be read.
inline int Status(CBaseRecord& rec) {
  int status = -1;
  rec.GetStatus(status);
  return status;
}

// Appends a row and fills it; the record stays attached to it.
inline void AppendRow(CTestTable& table, CTestRecord& rec, int id, const char* text, int status = 0,
                      int category = 0) {
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetRecordId(id);
  rec.SetText(text);
  rec.SetCategoryId(category);
  rec.SetRawStatus(status);
}

}  // namespace ledra_test
