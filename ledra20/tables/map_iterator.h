// CMapIterator: walks a map table and finds rows by the vendor's
// identifier, as text or as a number, besides the bookkeeping orders every
// iterator has (FindByRecordId after SortByRecordId finds the row of a
// handheld record).
#pragma once
#include "classlib/cstring.h"
#include "core/iterator.h"
#include "tables/map_record.h"
#include "tables/map_table.h"

class LEDRA_API CMapIterator : public CBaseIterator {
 public:
  explicit CMapIterator(CMapTable& table);

  // -1 when the keys cannot be built; otherwise the sort's own result: 0, or
  // 1 when every identifier is the same. The iterator stays sorted either way.
  long SortByVendorIDstr();
  long SortByVendorIDint();
  // eRecordNotFound unless sorted by that identifier; eKeyNotFound when no
  // row has it. Text identifiers match without leading blanks, with case.
  long FindByVendorIDstr(CString id, CMapRecord& rec, int unused = 0);
  long FindByVendorIDint(int id, CMapRecord& rec, int unused = 0);

 protected:
  long ConstructVendorIDFieldsStr();
  long ConstructVendorIDFieldsInt();

 private:
  long SortKeepingEqualKeys(long built);
};
