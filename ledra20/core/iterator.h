// CBaseIterator: walks the rows of one table and attaches a caller's record
// to each row in turn. Unsorted it walks in table order; a sort builds a key
// object (sort_key.h) and the iterator then walks in key order and finds rows
// by key. The table itself is never reordered.
//
// The key object points into the table's fields: rows appended after a sort
// are not in the order, and purging or reloading the table leaves the key
// object stale, so the caller sorts again or unsorts before walking.
#pragma once
#include <initializer_list>
#include <memory>

#include "core/record.h"
#include "core/sort_key.h"
#include "core/table.h"

class LEDRA_API CBaseIterator {
 public:
  explicit CBaseIterator(CBaseTable& table);
  // A copy walks the same table in the same order with keys of its own; a
  // key object of a class outside the library is not copied (table order).
  CBaseIterator(const CBaseIterator& other);
  CBaseIterator& operator=(const CBaseIterator& other);
  ~CBaseIterator();

  // Attaches rec to the row at index of the current order.
  long GetAt(CBaseRecord& rec, long index);
  long FindFirst(CBaseRecord& rec, int skipDeleted);
  long FindNext(CBaseRecord& rec, int skipDeleted);
  // The table row number of the row last reached, also in key order.
  long GetCurrentRowPosition(long& row);

  // Find a row by key once the iterator is sorted by that key; rec is
  // attached to the row found and FindNext goes on in key order from it.
  long FindByRecordId(int id, CBaseRecord& rec, int unused = 0);
  // The first row of the category.
  long FindByCatId(int id, CBaseRecord& rec, int unused = 0);
  long FindByPlacementField(int value, CBaseRecord& rec, int unused = 0);

  long SortByRecordId();
  long SortByCatId();
  // Descending status: pending, deleted, modified, added, none.
  long SortByRecordStatus();
  long SortByPlacementField();
  // Back to table order.
  long UnSort();

 protected:
  // Enters the key field of every row in table order into the key object.
  virtual long LoopAndAssignFieldPtrs(int column);

  long CreateSortedFieldsObj(long count, int column);
  long ConstructRecordIdFields();
  long ConstructCatIdFields();
  long ConstructRecordStatusFields();
  long ConstructPlacementFields();
  long LoopAndAssign2FieldPtrs(int column, int subColumn);
  long LoopAndAssign3FieldPtrs(int column, int subColumn, int subColumn2);
  long MoveToNextUndelete(long& offset, CBaseRecord& rec);

  // A new one-key object on column for every row, filled by
  // LoopAndAssignFieldPtrs; -1 (and table order) when it cannot be built.
  long ConstructOneKeyFields(int column);
  // Sorts the one-key object just built (built is the builder's result).
  // When no two keys differ in a table of two or more rows the iterator
  // goes back to table order and the result is eKeysAllEqual.
  long SortUnlessAllEqual(long built);
  // A new three-key object for every row; -1 (and table order) on failure.
  long ConstructThreeKeyFields(int column, int subColumn, int subColumn2);
  // Sorts the three-key object just built (built is the builder's result).
  long SortThreeKeys(long built);
  // Finds the row whose key in column is key (an int, long or CString, see
  // CSortedTDFields) once the iterator is sorted with column as first key:
  // by bisection when unique, else the first of equal keys. rec is attached
  // to the row and FindNext goes on from it. eRecordNotFound when not sorted
  // so, eKeyNotFound when absent.
  template <class Key>
  long FindByKey(int column, const Key& key, bool unique, CBaseRecord& rec) {
    if (!CanFindBy(column)) return eRecordNotFound;
    long offset = -1;
    const long found =
        unique ? m_pSortKeys->PositionToUniqueKey(key, offset) : m_pSortKeys->PositionToDupeKey(key, offset);
    return AttachFound(found, offset, rec);
  }
  // The column the schema names through position; -1 without a schema.
  int SchemaColumn(int (CBaseSchema::*position)() const) const;

  CBaseTable* m_pTable;
  std::unique_ptr<CSortedTDFields> m_pSortKeys;
  std::int32_t m_CurrentOffset;
  std::int32_t m_Usable;
  std::int32_t m_Extra;

 private:
  // Whether a find by column can run: rows, a schema, and keys sorted with
  // column as the first key.
  bool CanFindBy(int column);
  // After a key lookup that gave found and offset: attaches rec to the row
  // and makes it the current one.
  long AttachFound(long found, long offset, CBaseRecord& rec);
  // Attaches rec to the row at offset and applies the skip of deleted rows.
  long Arrive(long offset, CBaseRecord& rec, int skipDeleted);
  // The table's fields when there is a key object and rows holding every
  // column asked for; null otherwise.
  CBaseFieldArray* RowsForKeys(std::initializer_list<int> columns) const;
};
