// Iterators over a date book. CDateBkIterator walks every appointment,
// sorted by start time besides the bookkeeping orders every iterator has.
// CRepeateEventIterator walks only the repeating ones and finds, for each,
// its first occurrence inside a range of times; single events have no range
// search of their own (walk them in start order and compare their starts).
#pragma once
#include <cstdint>

#include "core/iterator.h"
#include "tables/datebook_record.h"
#include "tables/datebook_table.h"

class LEDRA_API CDateBkIterator : public CBaseIterator {
 public:
  explicit CDateBkIterator(CDateBkTable& table);
  CDateBkIterator(const CDateBkIterator& other);
  ~CDateBkIterator();

  // By start time. eKeysAllEqual (and table order) when two or more rows
  // all start alike; -1 when there is nothing to sort.
  long SortByStartDate();

 protected:
  long ConstructStartDateFields();
};

class LEDRA_API CRepeateEventIterator : public CDateBkIterator {
 public:
  explicit CRepeateEventIterator(CDateBkTable& table);
  CRepeateEventIterator(const CRepeateEventIterator& other);

  // The number of repeating rows the last sort found.
  long GetNumberOfEvents();

  // Moves rec to the first (or next) row with an occurrence from rangeStart
  // to rangeEnd and gives that occurrence (00:00 of its date): 0, or
  // eOccurrenceIsException when the date is one of the row's exceptions (a
  // caller shows nothing for it and goes on), or -1 when the rows ran out.
  // The next search always steps over deleted rows first.
  long FindFirstRepEvent(CDateBkRecord& rec, long rangeStart, long rangeEnd, long& occurrence, int skipDeleted);
  long FindNextRepEvent(CDateBkRecord& rec, long rangeStart, long rangeEnd, long& occurrence, int skipDeleted);

 protected:
  // Enters the key field of the repeating rows only.
  long LoopAndAssignFieldPtrs(int column) override;

  // The first occurrence of rec's row on or after rangeStart when it is not
  // after rangeEnd: 0 with found 1; else -1 with found 0.
  long EllicitOccurranceFromRec(CDateBkRecord& rec, long rangeStart, long rangeEnd, long& occurrence, int& found);

  std::int32_t m_NumberOfEvents;

 private:
  // From the row rec is on (moved result 0), tries rows until one has an
  // occurrence in the range, moving on with FindNext(skipDeleted).
  long SearchFrom(long moved, CDateBkRecord& rec, long rangeStart, long rangeEnd, long& occurrence, int skipDeleted);
};
