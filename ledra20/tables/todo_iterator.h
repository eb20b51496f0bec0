// CToDoIterator: walks a to-do list sorted by priority, due date or
// category besides the bookkeeping orders every iterator has, and finds
// items by those keys.
#pragma once
#include "core/iterator.h"
#include "tables/todo_record.h"
#include "tables/todo_table.h"

class LEDRA_API CToDoIterator : public CBaseIterator {
 public:
  explicit CToDoIterator(CToDoTable& table);

  // One key; eKeysAllEqual (and table order) when two or more items all
  // carry the same key.
  long SortByPriority();
  long SortByDueDate();
  // Three keys, the last of them the placement; never all equal.
  long SubSortByPriority();     // priority, due date
  long SubSortByDueDate();      // due date, priority
  long SubSortByCatDate();      // category, due date
  long SubSortByCatPriority();  // category, priority

  // The first item with the key in key order, once sorted with that key
  // first: eRecordNotFound when not, eKeyNotFound when no item has it.
  // skipDeleted is not acted on: the first item is found even if deleted.
  long FindByPriority(int priority, CToDoRecord& rec, int skipDeleted);
  long FindByDueDate(long when, CToDoRecord& rec, int skipDeleted);
  // With skipDeleted, a deleted first item gives way to the next item in
  // key order that is not deleted, whatever its category; -1 when none.
  long FindByCategoryId(int id, CToDoRecord& rec, int skipDeleted);

 protected:
  long ConstructPriorityFields();
  long ConstructDueDateFields();
  long ConstructPrioritySubsortFields();
  long ConstructDueDateSubsortFields();
  long ConstructCatDateSubsortFields();
  long ConstructCatPrioritySubsortFields();
};
