/*
 * Sorts memos by one key, text or placement: each sort builds the keys and hands the outcome to
 * SortUnlessAllEqual.
 */
#include "tables/memo_iterator.h"

CMemoIterator::CMemoIterator(CMemoTable& table) : CBaseIterator(table) {}

long CMemoIterator::SortByMemo() { return SortUnlessAllEqual(ConstructMemoFields()); }

long CMemoIterator::SortByFieldPlacement() { return SortUnlessAllEqual(ConstructFldPlacementFields()); }

long CMemoIterator::ConstructMemoFields() { return ConstructOneKeyFields(eMemoTextPos); }

long CMemoIterator::ConstructFldPlacementFields() { return ConstructOneKeyFields(eMemoPlacementPos); }
