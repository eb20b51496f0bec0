/*
 * Keeps a table's rows in one flat array of field pointers, where the schema's fields per row is
 * the stride. Offsets passed between these methods count slots, not rows: row 2 of a five-column
 * table starts at offset 10. AlignFieldPointers points a record at the row starting at such an
 * offset, and appending, purging and clearing placements all work through it. The array holds bare
 * pointers, so the table itself deletes the fields before it lets go of them.
 */
#include "core/table.h"

#include <new>

#include "core/alpha_field.h"
#include "core/string_field.h"
#include "core/table_status.h"

IMPLEMENT_SERIAL(CBaseTable, CObject, 1)

namespace {

const CString kNoText;

}  // namespace

CBaseTable::CBaseTable() : CBaseTable(0) {}

CBaseTable::CBaseTable(unsigned long signature)
    : m_pFields(std::make_unique<CBaseFieldArray>()),
      m_pCategoryMgr(std::make_unique<CCategoryMgr>()),
      m_TableSignature(static_cast<std::uint32_t>(signature)),
      m_TranslateLineBreaks(0) {}

CBaseTable::~CBaseTable() { DeleteContents(); }

void CBaseTable::DeleteContents() {
  m_TableString.Empty();
  m_pCategoryMgr.reset();
  m_pSchema.reset();
  // DestroyAllFields dereferences the array, hence the test; it must run before the array goes, or
  // the fields would leak.
  if (m_pFields) DestroyAllFields();
  m_pFields.reset();
}

const CWordArray* CBaseTable::ColumnKinds() const {
  const CWordArray* kinds = nullptr;
  if (!m_pSchema || m_pSchema->GetFieldTypes(kinds) != 0 || !kinds) return nullptr;
  // Rows are built from the kinds but stepped over by fields per row, so differing counts would
  // shift every row after the first.
  if (kinds->GetSize() != m_pSchema->GetFieldsPerRow()) return nullptr;
  return kinds;
}

long CBaseTable::ConstructProperField(eFieldTypes kind, CBaseField** out) {
  *out = nullptr;
  try {
    switch (kind) {
      case eIntegerType: *out = new CIntegerField(0); break;
      case eDateType: *out = new CDateField(0); break;
      case eAlphaType: *out = new CAlphaField(nullptr, 0); break;
      case eStringType: *out = new CStringField(kNoText, 0); break;
      case eBoolType: *out = new CBoolField(0); break;
      default: return eTableFailed;
    }
  } catch (const std::bad_alloc&) {
    // The slot behind out is still null here, because the assignment never took place;
    // ReadInFields passes its array slots directly.
    return eTableFailed;
  }
  return 0;
}

long CBaseTable::CopyIdentity(CBaseRecord& src, CBaseRecord& dest) {
  int value;
  // A value that cannot be read from src leaves dest's own value standing.
  if (src.GetRecordId(value) == 0) dest.SetRecordId(value);
  if (src.GetStatus(value) == 0) dest.SetStatus(value);
  return dest.SetArchiveBit(src.IsArchived());
}

long CBaseTable::AppendBlankRecord(CBaseRecord& rec) {
  const CWordArray* kinds = ColumnKinds();
  if (!kinds || !m_pFields) return eTableFailed;
  // The old slot count is both the new row's offset and the point to roll back to.
  const long start = m_pFields->GetSize();
  for (int c = 0; c < kinds->GetSize(); ++c) {
    CBaseField* made = nullptr;
    const long constructed = ConstructProperField(static_cast<eFieldTypes>((*kinds)[c]), &made);
    // Owns the field until the array accepts it, so a refused field is freed on the way out.
    std::unique_ptr<CBaseField> field(made);
    if (constructed != 0 || m_pFields->AddElement(field.get()) != 0) {
      // Removes the columns already added, since a partial row would put later appended rows out
      // of step.
      for (long i = start; i < m_pFields->GetSize(); ++i) delete m_pFields->ElementAt(i);
      m_pFields->Truncate(start);
      return eTableFailed;
    }
    field.release();  // the array holds it now
  }
  const long result = AlignFieldPointers(start, rec);
  if (result == 0) {
    rec.SetStatus(eStatusAdded);
    rec.SetPlacementPos(0x7FFFFFFF);
  }
  return result;
}

long CBaseTable::AppendDuplicateRecord(CBaseRecord&, CBaseRecord&, int) { return eTableFailed; }

long CBaseTable::GetFieldCount() const { return m_pSchema ? m_pSchema->GetFieldsPerRow() : 0; }

long CBaseTable::GetRecordCount() const {
  if (!m_pSchema || !m_pFields) return 0;
  const long perRow = m_pSchema->GetFieldsPerRow();
  const long slots = m_pFields->GetSize();
  if (perRow <= 0 || slots <= 0) return 0;
  // The division drops an incomplete last row: 17 slots at 5 per row make 3 records.
  return slots / perRow;
}

int CBaseTable::AtEof(long offset) const {
  if (!m_pSchema || !m_pFields || m_pFields->GetSize() <= 0 || m_pSchema->GetFieldsPerRow() <= 0) return 1;
  // Already 1 on the last row, not just past it: with 15 slots at 5 per row, offset 10 gives 1 and
  // offset 5 gives 0.
  return offset + m_pSchema->GetFieldsPerRow() >= m_pFields->GetSize() ? 1 : 0;
}

long CBaseTable::AlignFieldPointers(long offset, CBaseRecord& rec) {
  if (!m_pSchema || !m_pFields || offset < 0 || offset >= m_pFields->GetSize()) return eTableFailed;
  const long perRow = m_pSchema->GetFieldsPerRow();
  for (long c = 0; c < perRow; ++c) {
    CBaseField* field = m_pFields->ElementAt(offset + c);
    // A wiped row has null slots and fails here. The record may by then point partly at this row,
    // so it should not be used after a failure.
    if (!field) return eTableFailed;
    // A record built before the table was reloaded may have fewer slots.
    rec.m_FieldPtrs.SetAtGrow(static_cast<int>(c), field);
  }
  rec.m_Attached = 1;
  return 0;
}

long CBaseTable::GetMySchema(const CBaseSchema*& out) const {
  if (!m_pSchema) return eTableFailed;
  out = m_pSchema.get();
  return 0;
}

CCategoryMgr* CBaseTable::GetCategoryManager() { return m_pCategoryMgr.get(); }

long CBaseTable::GetTableString(CString& out) const {
  out = m_TableString;
  return 0;
}

long CBaseTable::SetTableString(const CString& value) {
  m_TableString = value;
  return 0;
}

long CBaseTable::DestroyAllFields() {
  // Records aligned earlier still point at the deleted fields and must be aligned again before
  // use.
  for (long i = 0; i < m_pFields->GetSize(); ++i) delete m_pFields->ElementAt(i);
  m_pFields->RemoveAll();
  return 0;
}

long CBaseTable::PurgeAllRecords() { return DestroyAllFields(); }

long CBaseTable::WipeOutRow(long offset) {
  for (long c = 0; c < GetFieldCount(); ++c) {
    delete m_pFields->ElementAt(offset + c);
    // Nulling the slot keeps the row's place, so the offsets of other rows hold and a later
    // DestroyAllFields does not delete the field twice.
    m_pFields->SetAt(nullptr, offset + c);
  }
  return 0;
}

// Surviving rows are gathered by pointer in a second array, in their old order. With three columns
// and the middle of three rows deleted, slots 0-2 and 6-8 are kept, and the last row moves from
// offset 6 to 3.
long CBaseTable::PurgeDeletedRecords() {
  if (!m_pSchema) return eTableFailed;
  auto kept = std::make_unique<CBaseFieldArray>();
  const long perRow = GetFieldCount();
  const long rows = GetRecordCount();
  CBaseRecord rec(*this, 1);
  bool purged = false;
  for (long row = 0; row < rows; ++row) {
    const long offset = row * perRow;
    if (AlignFieldPointers(offset, rec) == 0 && (rec.IsDeleted() || rec.IsArchived())) {
      WipeOutRow(offset);
      purged = true;
      continue;
    }
    for (long c = 0; c < perRow; ++c) kept->AddElement(m_pFields->ElementAt(offset + c));
  }
  // With nothing purged the old array stays, and the second one is dropped without touching the
  // fields both refer to.
  if (purged) m_pFields = std::move(kept);
  return 0;
}

long CBaseTable::ClearPlacementField() {
  CBaseRecord rec(*this, 1);
  for (long row = 0; row < GetRecordCount(); ++row)
    if (AlignFieldPointers(row * GetFieldCount(), rec) == 0) rec.SetPlacementPos(0);
  return 0;
}

int CBaseTable::SubstCRwithNL(CString& out) const {
  if (m_TableString.IsEmpty() || m_TableString.Find('\n') < 0) return 0;
  out = m_TableString;
  out.Replace('\r', '\n');
  return 1;
}

int CBaseTable::SubstNLwithCR(const CString& text) {
  // Stored before the test, so the text is taken over even when the result is 0.
  m_TableString = text;
  if (text.Find('\r') < 0) return 0;
  m_TableString.Replace('\n', '\r');
  return 1;
}
