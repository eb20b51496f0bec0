// Sort keys: the order in which an iterator walks a table. A key object
// holds one entry per row with pointers to the row's key fields and the
// position of the first key field in the table's field array; sorting and
// searching move entries only, never the fields or the rows.
//
// The entry layout depends on how many keys the object sorts by: one
// (CSortedTDFields), two (CSubSortedTDFields) or three (CSubSorted3TDFields,
// which skips empty key fields when it compares). Entries are ordered with
// the fields' own Compare.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "classlib/cstring.h"
#include "core/field.h"

// One key: the key field and its position in the table's field array. The
// row starts at that position minus the key column.
struct CSortField {
  CBaseField* m_pField;
  std::int32_t m_Offset;
};

struct CSort2Field : CSortField {
  CBaseField* m_pField2;
};

struct CSort3Field : CSort2Field {
  CBaseField* m_pField3;
};

// A walk over the non-empty key fields of one three-key entry.
struct CSort3FldPos {
  CSort3Field* m_pEntry;
  std::int32_t m_Next;  // the field to try next, 0 to 2
};

class LEDRA_API CSortedTDFields {
 public:
  explicit CSortedTDFields(int count = 0, int column = 0);
  // A copy owns its own entries.
  CSortedTDFields(const CSortedTDFields& other);
  CSortedTDFields& operator=(const CSortedTDFields& other);

 protected:
  // The row offset of the current entry; -1 when there is none.
  virtual long CalcFirstFieldInRecord();
  // Replaces the entries with count empty ones of this class's layout and
  // forgets the key columns. 0 also when there is no memory (no entries).
  virtual long AllocFieldPtrs(int count);

 public:
  virtual ~CSortedTDFields();
  // Sorts ascending. -1 unless every entry is filled; otherwise 1 when no
  // two keys differed (also with fewer than two entries), else 0.
  virtual long ReSort();

  long InitFieldPtrs(int count, int column);
  // Fills the next entry; -1 when there are no entries or all are filled.
  long AssignFieldPtr(CBaseField* field, int offset);

  // Every entry filled, whether or not a sort has run.
  int IsSorted();
  int IsSortedBy(int column);
  // Shrinks the entries to the filled ones, for a key object that only some
  // rows entered; -1 when none are filled.
  long SetTotalToAssigned();
  // As ReSort, descending; one-key objects only.
  long ReverseSort();

  // Moving the current entry; each gives the row offset of the entry reached.
  long PositionToFirst(long& offset);
  long PositionToNext(long& offset);
  long PositionToOffset(long& offset, long index);

  // Finds a row by its first key: an int key compares as an integer field, a
  // long key as a date field, a text as a text field (leading blanks
  // ignored, locale collation). The unique forms bisect, so with equal keys
  // any of them may be found; the dupe forms find the first of equal keys.
  // 0 with the row offset, or eKeyNotFound.
  long PositionToUniqueKey(int key, long& offset);
  long PositionToUniqueKey(long key, long& offset);
  long PositionToUniqueKey(const CString& key, long& offset);
  long PositionToDupeKey(int key, long& offset);
  long PositionToDupeKey(long key, long& offset);
  long PositionToDupeKey(const CString& key, long& offset);

  // Comparisons of two entries by their first key, for the C library's sort
  // and search; both note in m_AnyDiffs when the keys differ.
  static int QSortCmp(const void* a, const void* b);
  static int QRevSortCmp(const void* a, const void* b);

  // Set by the comparisons when two keys differed; shared by every key object.
  static std::int32_t m_AnyDiffs;

 protected:
  long RemoveFieldPtrs();
  CSortField* UniqueSearch(CSortField* key, long& offset);
  CSortField* DuplicateSearch(CSortField* key, long& offset);

  // Bytes of one entry of this object's layout.
  std::size_t EntrySize() const;
  // Entry index seen as its first key, or null when there is no such entry.
  CSortField* EntryAt(long index) const;
  // Sorts the filled entries with compare; -1 unless all are filled.
  long SortEntries(int (*compare)(const void*, const void*));
  // The row offset of filled entry index; -1 when there is none.
  long RowOffsetOf(long index) const;
  // Makes entry index current and gives its row offset; -1 when the offset
  // is not a row.
  long MoveTo(long index, long& offset);
  // A search's hit at entry index: made current with its row offset, unless
  // that names no row (null, nothing changes).
  CSortField* Hit(long index, long& offset);
  // Allocates count zeroed entries of the layout keyCount; false without memory.
  bool AllocEntries(int count, int keyCount);

  std::unique_ptr<std::byte[]> m_pEntries;
  std::int32_t m_Capacity;
  std::int32_t m_Assigned;
  std::int32_t m_Spare;
  std::int32_t m_KeyColumn;
  std::int32_t m_Position;
  std::int32_t m_KeyCount;

 private:
  long FindKey(CBaseField& key, long& offset, bool unique);
};

// Two keys: entries equal in the first key are ordered by the second.
class LEDRA_API CSubSortedTDFields : public CSortedTDFields {
 public:
  explicit CSubSortedTDFields(int count = 0, int column = 0, int subColumn = 0);

 protected:
  long AllocFieldPtrs(int count) override;

 public:
  ~CSubSortedTDFields() override;
  // Ascending by both keys; 0, or -1 unless every entry is filled.
  long ReSort() override;

  long Assign2FieldPtr(CBaseField* field, int offset, CBaseField* secondField);

  static int QSort2FieldCmp(const void* a, const void* b);

 protected:
  std::int32_t m_SubColumn;
};

// Three keys, compared in order with empty key fields skipped: a row whose
// first key is empty sorts by its second, and a row whose keys are all empty
// sorts before every row with a key.
class LEDRA_API CSubSorted3TDFields : public CSortedTDFields {
 public:
  explicit CSubSorted3TDFields(int count = 0, int column = 0, int subColumn = 0, int subColumn2 = 0);

 protected:
  long AllocFieldPtrs(int count) override;

 public:
  ~CSubSorted3TDFields() override;
  // Ascending by the three keys; 0, or -1 unless every entry is filled.
  long ReSort() override;

  // -1 also when any of the three fields is missing.
  long Assign3FieldPtr(CBaseField* field, int offset, CBaseField* secondField, CBaseField* thirdField);

  static int QSort3FieldCmp(const void* a, const void* b);
  // The next key field of the walk that is not empty; null when none remains.
  static CBaseField* FindNextFldPtr(CSort3FldPos& pos);

 protected:
  std::int32_t m_SubColumn;
  std::int32_t m_SubColumn2;
};
