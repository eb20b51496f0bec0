/*
 * Gives access to one table row through an array of pointers to its fields, so a write through a
 * record changes the table itself. The schema tells which column holds the id, status, category
 * and placement. All of these go through FieldAt, which yields nothing while the record is
 * unattached. The status column packs a state and an archive bit into one integer, and SetTracked
 * moves the state to modified when a value really changes.
 */
#include "core/record.h"

#include "core/alpha_field.h"
#include "core/string_field.h"
#include "core/table.h"
#include "core/table_status.h"

namespace {

// GetOffset of a record that views no row; GetRawDataSize of one whose size
// cannot be told.
constexpr long kNoRow = -1;
constexpr long kSizeUnknown = -1;

const CBaseSchema* SchemaOf(const CBaseTable* table) {
  const CBaseSchema* schema = nullptr;
  return table->GetMySchema(schema) == 0 ? schema : nullptr;
}

}  // namespace

// A new record views no row: the pointer array has its size, but field access fails until the
// record is attached.
CBaseRecord::CBaseRecord(CBaseTable& table, unsigned short trackMode)
    : m_pTable(&table), m_Attached(0), m_TrackMode(trackMode) {
  ConstructFldsArray();
}

int CBaseRecord::ConstructFldsArray() {
  const int columns = static_cast<int>(m_pTable->GetFieldCount());
  // Emptying the array before sizing it keeps pointers to a former row from surviving in the new
  // slots.
  m_FieldPtrs.RemoveAll();
  m_FieldPtrs.SetSize(columns);
  return columns;
}

CBaseField* CBaseRecord::FieldAt(int column) const {
  const CBaseSchema* schema = nullptr;
  if (!m_Attached || m_pTable->GetMySchema(schema) != 0) return nullptr;
  // The column must fit both the schema and the pointer array, which was sized separately. The -1
  // that Column returns without a schema ends here as null.
  if (column < 0 || column >= schema->GetFieldsPerRow() || column >= m_FieldPtrs.GetSize()) return nullptr;
  return static_cast<CBaseField*>(m_FieldPtrs[column]);
}

long CBaseRecord::GetIntegerAt(int column, int& out) const {
  const CIntegerField* field = TypedFieldAt<CIntegerField>(column, eIntegerType);
  // Read into a local first, so that out keeps its value when the access fails.
  int value;
  if (!field || field->GetValue(value) != 0) return eFieldAccessFailed;
  out = value;
  return 0;
}

long CBaseRecord::SetIntegerAt(int column, int value) {
  CIntegerField* field = TypedFieldAt<CIntegerField>(column, eIntegerType);
  if (!field || field->SetValue(value) != 0) return eFieldAccessFailed;
  return 0;
}

long CBaseRecord::SetTracked(int column, const CBaseField& value) {
  CBaseField* field = FieldAt(column);
  if (!field) return eFieldAccessFailed;
  int status;
  bool changed = false;
  // The comparison must come before Assign, after which both values would be equal. Setting
  // category 3 to 3 leaves the status alone, and setting it to 5 marks the row modified. An added
  // row stays added, and track modes other than 1 mark nothing.
  if (m_TrackMode == 1 && !(GetStatus(status) == 0 && status == eStatusAdded)) changed = field->Compare(&value) != 0;
  if (field->Assign(value) != 0) return eFieldAccessFailed;
  if (changed) SetStatus(eStatusModified);
  return 0;
}

int CBaseRecord::Column(int (CBaseSchema::*position)() const) const {
  const CBaseSchema* schema = SchemaOf(m_pTable);
  return schema ? (schema->*position)() : -1;
}

long CBaseRecord::GetRecordId(int& out) { return GetIntegerAt(Column(&CBaseSchema::GetRecordIdPos), out); }

long CBaseRecord::SetRecordId(int id) { return SetIntegerAt(Column(&CBaseSchema::GetRecordIdPos), id); }

long CBaseRecord::GetStatus(int& out) { return GetIntegerAt(Column(&CBaseSchema::GetRecordStatusPos), out); }

long CBaseRecord::SetStatus(int state) {
  int status;
  // An unreadable status counts as 0 here, but the write below goes to the same column and then
  // fails as well.
  if (GetStatus(status) != 0) status = 0;
  // Only the state bits are replaced, so the archive bit outlives a change of state.
  status = (status & ~eStatusStateMask) | (state & eStatusStateMask);
  return SetIntegerAt(Column(&CBaseSchema::GetRecordStatusPos), status);
}

long CBaseRecord::SetArchiveBit(int on) {
  int status;
  if (GetStatus(status) != 0) return eFieldAccessFailed;
  status = on ? (status | eStatusArchiveBit) : (status & ~eStatusArchiveBit);
  return SetIntegerAt(Column(&CBaseSchema::GetRecordStatusPos), status);
}

long CBaseRecord::GetCategoryId(int& out) { return GetIntegerAt(Column(&CBaseSchema::GetCategoryIdPos), out); }

// The temporary field lives only for this call. Of the setters here, this one alone is tracked; id
// and placement are written without touching the status.
long CBaseRecord::SetCategoryId(int id) { return SetTracked(Column(&CBaseSchema::GetCategoryIdPos), CIntegerField(id)); }

long CBaseRecord::GetPlacementPos(int& out) { return GetIntegerAt(Column(&CBaseSchema::GetPlacementPos), out); }

long CBaseRecord::SetPlacementPos(int value) { return SetIntegerAt(Column(&CBaseSchema::GetPlacementPos), value); }

// A status that cannot be read answers 0 to every test, so an unattached record is neither deleted
// nor none.
int CBaseRecord::StatusIs(bool (*test)(int status)) {
  int status;
  return GetStatus(status) == 0 && test(status) ? 1 : 0;
}

int CBaseRecord::IsNone() {
  return StatusIs([](int s) { return (s & eStatusStateMask) == eStatusNone; });
}
int CBaseRecord::IsAdded() {
  return StatusIs([](int s) { return (s & eStatusStateMask) == eStatusAdded; });
}
int CBaseRecord::IsModified() {
  return StatusIs([](int s) { return (s & eStatusStateMask) == eStatusModified; });
}
int CBaseRecord::IsDeleted() {
  return StatusIs([](int s) { return (s & eStatusStateMask) == eStatusDeleted; });
}
int CBaseRecord::IsPending() {
  return StatusIs([](int s) { return (s & eStatusStateMask) == eStatusPending; });
}
int CBaseRecord::IsArchived() {
  return StatusIs([](int s) { return (s & eStatusArchivedMask) != 0; });
}

// Returns a row number, not a field offset. The record does not know its row, so the table is
// searched for the row whose first field is the very object it points to; the cost grows with the
// row count. With 10 fields to a row, a match at element 20 gives 2.
long CBaseRecord::GetOffset() {
  const long perRow = m_pTable->GetFieldCount();
  if (!m_Attached || perRow <= 0 || m_FieldPtrs.GetSize() == 0) return kNoRow;
  const long rows = m_pTable->GetRecordCount();
  for (long row = 0; row < rows; ++row)
    if (m_pTable->m_pFields->ElementAt(row * perRow) == m_FieldPtrs[0]) return row;
  return kNoRow;
}

int CBaseRecord::operator==(const CBaseRecord&) const { return 0; }

long CBaseRecord::Assign(const CBaseRecord&) { return eTableFailed; }

// Adds 4 bytes for each number and the length of each text: an integer, a date and a text of
// length 5 make 13. One field that cannot be measured makes the whole size unknown, never a
// partial sum.
long CBaseRecord::GetRawDataSize() {
  const long perRow = m_pTable->GetFieldCount();
  if (!m_Attached || perRow <= 0) return kSizeUnknown;
  long size = 0;
  for (int c = 0; c < perRow; ++c) {
    CBaseField* field = FieldAt(c);
    if (!field) return kSizeUnknown;
    switch (field->GetMyKind()) {
      case eIntegerType:
      case eFloatType:
      case eDateType:
      case eBoolType: size += 4; break;
      case eAlphaType:
        // The kind is only a stored number, so the object's class is checked too before its length
        // is read.
        if (auto* alpha = FieldOfKind<CAlphaField>(field, eAlphaType)) {
          size += alpha->GetLength();
          break;
        }
        return kSizeUnknown;
      case eStringType:
        if (auto* text = FieldOfKind<CStringField>(field, eStringType)) {
          size += text->GetLength();
          break;
        }
        return kSizeUnknown;
      default: return kSizeUnknown;
    }
  }
  return size;
}
