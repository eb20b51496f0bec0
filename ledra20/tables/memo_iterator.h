// CMemoIterator: walks a memo table, sorted by text or by placement besides
// the bookkeeping orders every iterator has.
#pragma once
#include "core/iterator.h"
#include "tables/memo_table.h"

class LEDRA_API CMemoIterator : public CBaseIterator {
 public:
  explicit CMemoIterator(CMemoTable& table);

  // By text as the locale collates it, leading blanks ignored, case kept.
  // eKeysAllEqual (and table order) when two or more memos all read alike.
  long SortByMemo();
  long SortByFieldPlacement();

 protected:
  long ConstructMemoFields();
  long ConstructFldPlacementFields();
};
