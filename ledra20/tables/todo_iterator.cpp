/*
 * Orders a to-do list by one key or by three and finds items by priority, due date or category.
 * Each sort builds its keys from columns and passes the outcome to the matching sort routine. The
 * finds search by column, so they depend on a sort that has that column as its first key.
 */
#include "tables/todo_iterator.h"

#include "core/table_status.h"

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

// The argument order is the key order: of two items with priority 1 the due date decides, and if
// that is equal too, the placement.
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

// Finding.

long CToDoIterator::FindByPriority(int priority, CToDoRecord& rec, int) {
  return FindByKey(eToDoPriorityPos, priority, false, rec);
}

long CToDoIterator::FindByDueDate(long when, CToDoRecord& rec, int) {
  return FindByKey(eToDoDueDatePos, when, false, rec);
}

long CToDoIterator::FindByCategoryId(int id, CToDoRecord& rec, int skipDeleted) {
  // Kept because FindByKey moves the current offset, which has to be put back if the search fails
  // later.
  const std::int32_t before = m_CurrentOffset;
  const long found = FindByKey(eToDoCategoryIdPos, id, false, rec);
  if (found != 0 || !skipDeleted || !rec.IsDeleted()) return found;
  // The move works on a local offset, stored only on success. If the match at offset 4 is deleted
  // and the next undeleted item is at 6, the iterator ends at 6; with none left it returns to
  // where it stood before the call.
  long offset = m_CurrentOffset;
  if (MoveToNextUndelete(offset, rec) != 0) {
    m_CurrentOffset = before;
    return eTableFailed;
  }
  m_CurrentOffset = static_cast<std::int32_t>(offset);
  return 0;
}
