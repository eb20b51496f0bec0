#include "tables/todo_iterator.h"

#include <new>

CToDoIterator::CToDoIterator(CToDoTable& table) : CBaseIterator(table) {}

// Sorting.

long CToDoIterator::SortByPriority() { return SortUnlessAllEqual(ConstructPriorityFields()); }

long CToDoIterator::SortByDueDate() { return SortUnlessAllEqual(ConstructDueDateFields()); }

long CToDoIterator::SubSortByPriority() { return SortThreeKeys(ConstructPrioritySubsortFields()); }

long CToDoIterator::SubSortByDueDate() { return SortThreeKeys(ConstructDueDateSubsortFields()); }

long CToDoIterator::SubSortByCatDate() { return SortThreeKeys(ConstructCatDateSubsortFields()); }

long CToDoIterator::SubSortByCatPriority() { return SortThreeKeys(ConstructCatPrioritySubsortFields()); }

long CToDoIterator::ConstructPriorityFields() { return ConstructOneKeyFields(eToDoPriorityPos); }

long CToDoIterator::ConstructDueDateFields() { return ConstructOneKeyFields(eToDoDueDatePos); }

long CToDoIterator::ConstructPrioritySubsortFields() {
  return ConstructThreeKeyFields(eToDoPriorityPos, eToDoDueDatePos, eToDoPlacementPos);
}

long CToDoIterator::ConstructDueDateSubsortFields() {
  return ConstructThreeKeyFields(eToDoDueDatePos, eToDoPriorityPos, eToDoPlacementPos);
}

long CToDoIterator::ConstructCatDateSubsortFields() {
  return ConstructThreeKeyFields(eToDoCategoryIdPos, eToDoDueDatePos, eToDoPlacementPos);
}

long CToDoIterator::ConstructCatPrioritySubsortFields() {
  return ConstructThreeKeyFields(eToDoCategoryIdPos, eToDoPriorityPos, eToDoPlacementPos);
}

long CToDoIterator::ConstructThreeKeyFields(int column, int subColumn, int subColumn2) {
  const long rows = m_pTable->GetRecordCount();
  if (rows <= 0 || rows > INT32_MAX) {
    UnSort();
    return -1;
  }
  m_pSortKeys.reset(new (std::nothrow) CSubSorted3TDFields(static_cast<int>(rows), column, subColumn, subColumn2));
  if (!m_pSortKeys || LoopAndAssign3FieldPtrs(column, subColumn, subColumn2) != 0) {
    UnSort();
    return -1;
  }
  return 0;
}

long CToDoIterator::SortThreeKeys(long built) {
  if (built != 0 || !m_pSortKeys) return -1;
  return m_pSortKeys->ReSort();
}

// Finding.

long CToDoIterator::FindByPriority(int priority, CToDoRecord& rec, int) {
  return FindByKey(eToDoPriorityPos, priority, false, rec);
}

long CToDoIterator::FindByDueDate(long when, CToDoRecord& rec, int) {
  return FindByKey(eToDoDueDatePos, when, false, rec);
}

long CToDoIterator::FindByCategoryId(int id, CToDoRecord& rec, int skipDeleted) {
  const std::int32_t before = m_CurrentOffset;
  const long found = FindByKey(eToDoCategoryIdPos, id, false, rec);
  if (found != 0 || !skipDeleted || !rec.IsDeleted()) return found;
  long offset = m_CurrentOffset;
  if (MoveToNextUndelete(offset, rec) != 0) {
    m_CurrentOffset = before;
    return -1;
  }
  m_CurrentOffset = static_cast<std::int32_t>(offset);
  return 0;
}
