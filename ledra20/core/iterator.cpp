/*
 * Moves a caller's record over a table's rows by way of offsets into the table's flat field array,
 * where row r starts at r times the field count. With a key object the next offset comes from the
 * keys, without one from adding a row's width. Sorting takes two steps: a Construct method builds
 * and fills the key object, then a sort method orders it. Finds by key need that sorted object and
 * otherwise fail. The last row reached is kept in m_CurrentOffset, from which FindNext goes on.
 */
#include "core/iterator.h"

#include "core/table_status.h"

#include <cstdint>
#include <new>
#include <typeinfo>

namespace {

// A copy of a key object of one of the library's own classes; null for none
// or for a class the library does not know how to copy.
std::unique_ptr<CSortedTDFields> CopyKeys(const CSortedTDFields* keys) {
  if (!keys) return nullptr;
  // The exact class is compared because a dynamic_cast to the base would also match derived
  // classes and copy only their one-key part.
  const std::type_info& type = typeid(*keys);
  if (type == typeid(CSortedTDFields)) return std::make_unique<CSortedTDFields>(*keys);
  if (type == typeid(CSubSortedTDFields))
    return std::make_unique<CSubSortedTDFields>(static_cast<const CSubSortedTDFields&>(*keys));
  if (type == typeid(CSubSorted3TDFields))
    return std::make_unique<CSubSorted3TDFields>(static_cast<const CSubSorted3TDFields&>(*keys));
  return nullptr;
}

}  // namespace

// Offset 0 means that a new iterator already stands on the first row: FindNext without a FindFirst
// before it goes to the second.
CBaseIterator::CBaseIterator(CBaseTable& table)
    : m_pTable(&table), m_CurrentOffset(0), m_Usable(1), m_Extra(-1) {}

CBaseIterator::CBaseIterator(const CBaseIterator& other)
    : m_pTable(other.m_pTable),
      m_pSortKeys(CopyKeys(other.m_pSortKeys.get())),
      m_CurrentOffset(other.m_CurrentOffset),
      m_Usable(other.m_Usable),
      m_Extra(other.m_Extra) {}

CBaseIterator& CBaseIterator::operator=(const CBaseIterator& other) {
  // Assigning to itself would otherwise drop a key object of a class that CopyKeys returns null
  // for.
  if (&other == this) return *this;
  m_pTable = other.m_pTable;
  m_pSortKeys = CopyKeys(other.m_pSortKeys.get());
  m_CurrentOffset = other.m_CurrentOffset;
  m_Usable = other.m_Usable;
  m_Extra = other.m_Extra;
  return *this;
}

CBaseIterator::~CBaseIterator() = default;

// Walking.

long CBaseIterator::GetAt(CBaseRecord& rec, long index) {
  const long rows = m_pTable->GetRecordCount();
  if (!m_Usable || rows <= 0) return eNoRecord;
  if (index < 0 || index > rows) return eFieldAccessFailed;
  // With 10 fields to a row, index 3 gives offset 30. That stands in table order; sorted keys
  // replace it with the offset of the fourth row in key order.
  long offset = index * m_pTable->GetFieldCount();
  if (m_pSortKeys && m_pSortKeys->IsSorted() && m_pSortKeys->PositionToOffset(offset, index) != 0)
    return eFieldAccessFailed;
  if (m_pTable->AlignFieldPointers(offset, rec) != 0) return eFieldAccessFailed;
  m_CurrentOffset = static_cast<std::int32_t>(offset);
  return 0;
}

// The current offset is cleared first, so after a failed FindFirst a FindNext fails too instead of
// going on from an older row.
long CBaseIterator::FindFirst(CBaseRecord& rec, int skipDeleted) {
  m_CurrentOffset = -1;
  if (!m_Usable || m_pTable->GetRecordCount() <= 0) return eNoRecord;
  long offset = 0;
  if (m_pSortKeys && m_pSortKeys->PositionToFirst(offset) != 0) return eNoRecord;
  return Arrive(offset, rec, skipDeleted);
}

long CBaseIterator::FindNext(CBaseRecord& rec, int skipDeleted) {
  if (!m_Usable || m_pTable->GetRecordCount() <= 0 || m_CurrentOffset < 0) return eTableFailed;
  long offset = m_CurrentOffset;
  if (m_pSortKeys) {
    if (m_pSortKeys->PositionToNext(offset) != 0) return eTableFailed;
  } else if (m_pTable->AtEof(offset)) {
    // Past the last row the position is given up, so further calls fail until GetAt, FindFirst or
    // a find by key sets it again. In key order the offset stays on the last row reached.
    m_CurrentOffset = -1;
    return eTableFailed;
  } else {
    offset += m_pTable->GetFieldCount();
  }
  return Arrive(offset, rec, skipDeleted);
}

// m_CurrentOffset changes only on success. When nothing but deleted rows remain, it keeps the
// value it had on entry.
long CBaseIterator::Arrive(long offset, CBaseRecord& rec, int skipDeleted) {
  if (m_pTable->AlignFieldPointers(offset, rec) != 0) return eNoRecord;
  if (skipDeleted && rec.IsDeleted()) {
    const long result = MoveToNextUndelete(offset, rec);
    if (result == 0) m_CurrentOffset = static_cast<std::int32_t>(offset);
    return result;
  }
  m_CurrentOffset = static_cast<std::int32_t>(offset);
  return 0;
}

// Steps on from offset, which is itself not tested again, until a row is not deleted. The record
// has to be attached to each row tried, because IsDeleted reads the status through it; after a
// failure it may therefore be left on a deleted row.
long CBaseIterator::MoveToNextUndelete(long& offset, CBaseRecord& rec) {
  for (;;) {
    if (m_pSortKeys) {
      if (m_pSortKeys->PositionToNext(offset) != 0) return eTableFailed;
    } else {
      if (m_pTable->AtEof(offset)) return eTableFailed;
      offset += m_pTable->GetFieldCount();
    }
    if (m_pTable->AlignFieldPointers(offset, rec) != 0) return eTableFailed;
    if (!rec.IsDeleted()) return 0;
  }
}

long CBaseIterator::GetCurrentRowPosition(long& row) {
  if (m_pTable->GetRecordCount() <= 0 || m_CurrentOffset < 0) return eFieldAccessFailed;
  // The division drops any column part of the offset: with 10 fields to a row, both 20 and 24 give
  // row 2.
  row = m_CurrentOffset / m_pTable->GetFieldCount();
  return 0;
}

// Finding by key.

int CBaseIterator::SchemaColumn(int (CBaseSchema::*position)() const) const {
  // The -1 for a missing schema is turned down by ConstructOneKeyFields, so callers need not test
  // for it.
  const CBaseSchema* schema = nullptr;
  return m_pTable->GetMySchema(schema) == 0 ? (schema->*position)() : -1;
}

bool CBaseIterator::CanFindBy(int column) {
  const CBaseSchema* schema = nullptr;
  return m_pSortKeys && m_pTable->GetRecordCount() > 0 && m_pTable->GetMySchema(schema) == 0 &&
         m_pSortKeys->IsSortedBy(column);
}

// A failed lookup passes its own code through and leaves the current row alone, so FindNext would
// still go on from the row before the search.
long CBaseIterator::AttachFound(long found, long offset, CBaseRecord& rec) {
  if (found != 0) return found;
  if (m_pTable->AlignFieldPointers(offset, rec) != 0) return eRecordNotFound;
  m_CurrentOffset = static_cast<std::int32_t>(offset);
  return 0;
}

long CBaseIterator::FindByRecordId(int id, CBaseRecord& rec, int) {
  return FindByKey(SchemaColumn(&CBaseSchema::GetRecordIdPos), id, true, rec);
}

// Many rows may share a category, so the lookup asks for the first of the equal keys; FindNext
// then walks on through the rest.
long CBaseIterator::FindByCatId(int id, CBaseRecord& rec, int) {
  return FindByKey(SchemaColumn(&CBaseSchema::GetCategoryIdPos), id, false, rec);
}

long CBaseIterator::FindByPlacementField(int value, CBaseRecord& rec, int) {
  return FindByKey(SchemaColumn(&CBaseSchema::GetPlacementPos), value, true, rec);
}

// Sorting.

long CBaseIterator::SortByRecordId() {
  if (ConstructRecordIdFields() != 0) return eTableFailed;
  m_pSortKeys->ReSort();
  return 0;
}

long CBaseIterator::SortByCatId() { return SortUnlessAllEqual(ConstructCatIdFields()); }

long CBaseIterator::SortByPlacementField() { return SortUnlessAllEqual(ConstructPlacementFields()); }

long CBaseIterator::SortByRecordStatus() {
  if (ConstructRecordStatusFields() != 0) return eTableFailed;
  // A result of 1 drops the keys but the method still returns 0, so the caller sees success and
  // walks in table order.
  if (m_pSortKeys->ReverseSort() == 1) UnSort();
  return 0;
}

long CBaseIterator::SortUnlessAllEqual(long built) {
  if (built != 0 || !m_pSortKeys) return eTableFailed;
  // A single row has nothing to differ from, so its keys are kept and finds by key still work. Two
  // rows of one category lose the keys, and FindByCatId then returns eRecordNotFound.
  if (m_pSortKeys->ReSort() == 1 && m_pTable->GetRecordCount() >= 2) {
    UnSort();
    return eKeysAllEqual;
  }
  return 0;
}

// The current offset is a place in the table, not in the key order, so it stays valid and FindNext
// goes on in table order from the same row.
long CBaseIterator::UnSort() {
  m_pSortKeys.reset();
  return 0;
}

// Building the keys.

long CBaseIterator::ConstructRecordIdFields() { return ConstructOneKeyFields(SchemaColumn(&CBaseSchema::GetRecordIdPos)); }

long CBaseIterator::ConstructCatIdFields() { return ConstructOneKeyFields(SchemaColumn(&CBaseSchema::GetCategoryIdPos)); }

long CBaseIterator::ConstructRecordStatusFields() {
  return ConstructOneKeyFields(SchemaColumn(&CBaseSchema::GetRecordStatusPos));
}

long CBaseIterator::ConstructPlacementFields() { return ConstructOneKeyFields(SchemaColumn(&CBaseSchema::GetPlacementPos)); }

long CBaseIterator::ConstructOneKeyFields(int column) {
  const long rows = m_pTable->GetRecordCount();
  // The order matters: the column is checked first, and the key object must exist before the loop
  // can enter keys into it. A failure at any step also discards the former order.
  if (column < 0 || rows <= 0 || CreateSortedFieldsObj(rows, column) != 0 || LoopAndAssignFieldPtrs(column) != 0) {
    UnSort();
    return eTableFailed;
  }
  return 0;
}

long CBaseIterator::ConstructThreeKeyFields(int column, int subColumn, int subColumn2) {
  const long rows = m_pTable->GetRecordCount();
  if (rows <= 0 || rows > INT32_MAX) {
    UnSort();
    return eTableFailed;
  }
  m_pSortKeys.reset(new (std::nothrow) CSubSorted3TDFields(static_cast<int>(rows), column, subColumn, subColumn2));
  if (!m_pSortKeys || LoopAndAssign3FieldPtrs(column, subColumn, subColumn2) != 0) {
    UnSort();
    return eTableFailed;
  }
  return 0;
}

// Unlike SortUnlessAllEqual, this hands on the result of ReSort as it is and keeps the keys in
// every case.
long CBaseIterator::SortThreeKeys(long built) {
  if (built != 0 || !m_pSortKeys) return eTableFailed;
  return m_pSortKeys->ReSort();
}

long CBaseIterator::CreateSortedFieldsObj(long count, int column) {
  // The key object takes its count as an int, so a larger row count is refused before the cast.
  if (count <= 0 || count > INT32_MAX) return eTableFailed;
  // Entries that cannot be allocated leave an object that takes no key, which
  // the loop entering the keys then reports.
  m_pSortKeys.reset(new (std::nothrow) CSortedTDFields(static_cast<int>(count), column));
  return m_pSortKeys ? eTableOk : eTableFailed;
}

// Checking the columns against the row width here lets the loops index row + column without a
// check of their own. The array still belongs to the table.
CBaseFieldArray* CBaseIterator::RowsForKeys(std::initializer_list<int> columns) const {
  const long perRow = m_pTable->GetFieldCount();
  if (!m_pSortKeys || !m_pTable->m_pFields || m_pTable->GetRecordCount() <= 0) return nullptr;
  for (int column : columns)
    if (column < 0 || column >= perRow) return nullptr;
  return m_pTable->m_pFields.get();
}

long CBaseIterator::LoopAndAssignFieldPtrs(int column) {
  CBaseFieldArray* fields = RowsForKeys({column});
  if (!fields) return eTableFailed;
  const long end = m_pTable->GetRecordCount() * m_pTable->GetFieldCount();
  // Each key is entered with its field's own offset: 3 rows of 10 fields with column 4 give 4, 14
  // and 24.
  for (long row = 0; row < end; row += m_pTable->GetFieldCount())
    if (m_pSortKeys->AssignFieldPtr(fields->ElementAt(row + column), static_cast<int>(row + column)) != 0) return eTableFailed;
  return 0;
}

long CBaseIterator::LoopAndAssign2FieldPtrs(int column, int subColumn) {
  // A key object of another class, or none, gives null here and ends in eTableFailed.
  auto* keys = dynamic_cast<CSubSortedTDFields*>(m_pSortKeys.get());
  CBaseFieldArray* fields = RowsForKeys({column, subColumn});
  if (!keys || !fields) return eTableFailed;
  const long end = m_pTable->GetRecordCount() * m_pTable->GetFieldCount();
  for (long row = 0; row < end; row += m_pTable->GetFieldCount())
    if (keys->Assign2FieldPtr(fields->ElementAt(row + column), static_cast<int>(row + column),
                              fields->ElementAt(row + subColumn)) != 0)
      return eTableFailed;
  return 0;
}

long CBaseIterator::LoopAndAssign3FieldPtrs(int column, int subColumn, int subColumn2) {
  auto* keys = dynamic_cast<CSubSorted3TDFields*>(m_pSortKeys.get());
  CBaseFieldArray* fields = RowsForKeys({column, subColumn, subColumn2});
  if (!keys || !fields) return eTableFailed;
  const long end = m_pTable->GetRecordCount() * m_pTable->GetFieldCount();
  // Only the first key's offset is entered; the two further fields come from the same row.
  for (long row = 0; row < end; row += m_pTable->GetFieldCount())
    if (keys->Assign3FieldPtr(fields->ElementAt(row + column), static_cast<int>(row + column),
                              fields->ElementAt(row + subColumn), fields->ElementAt(row + subColumn2)) != 0)
      return eTableFailed;
  return 0;
}
