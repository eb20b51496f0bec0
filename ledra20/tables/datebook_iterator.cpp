/*
 * Sorts the rows of a date book by start time and searches the repeating ones for occurrences
 * inside a range of times. FindFirstRepEvent and FindNextRepEvent move to a row and hand the
 * outcome to SearchFrom, which asks EllicitOccurranceFromRec about one row after another until an
 * occurrence lies in the range. A search gives only the first such occurrence of a row, and
 * FindNextRepEvent moves off that row before it looks again.
 */
#include "tables/datebook_iterator.h"

#include "core/table_status.h"

CDateBkIterator::CDateBkIterator(CDateBkTable& table) : CBaseIterator(table) {}

CDateBkIterator::CDateBkIterator(const CDateBkIterator& other) = default;

CDateBkIterator::~CDateBkIterator() = default;

long CDateBkIterator::SortByStartDate() { return SortUnlessAllEqual(ConstructStartDateFields()); }

long CDateBkIterator::ConstructStartDateFields() { return ConstructOneKeyFields(eDateBkStartPos); }

CRepeateEventIterator::CRepeateEventIterator(CDateBkTable& table) : CDateBkIterator(table), m_NumberOfEvents(0) {}

CRepeateEventIterator::CRepeateEventIterator(const CRepeateEventIterator& other) = default;

long CRepeateEventIterator::GetNumberOfEvents() { return m_NumberOfEvents; }

long CRepeateEventIterator::LoopAndAssignFieldPtrs(int column) {
  // Cleared first and set again only at the very end, so a failed pass leaves the count at 0.
  m_NumberOfEvents = 0;
  const CBaseSchema* schema = nullptr;
  const long rows = m_pTable->GetRecordCount();
  if (!m_pSortKeys || rows <= 0 || m_pTable->GetMySchema(schema) != 0) return eTableFailed;
  const long perRow = m_pTable->GetFieldCount();
  CDateBkRecord rec(*m_pTable, 0);
  std::int32_t added = 0;
  for (long offset = 0; offset < rows * perRow; offset += perRow) {
    if (m_pTable->AlignFieldPointers(offset, rec) != 0) return eTableFailed;
    CBaseField* key = rec.FieldAt(column);
    if (!rec.IsRepeatingEvt() || !key) continue;
    // Keys are entered by their position among all fields of the table: with 10 fields per row,
    // column 3 of the row at offset 20 goes in as 23.
    if (m_pSortKeys->AssignFieldPtr(key, static_cast<int>(offset + column)) != 0) return eTableFailed;
    ++added;
  }
  if (added == 0 || m_pSortKeys->SetTotalToAssigned() != 0) return eTableFailed;
  m_NumberOfEvents = added;
  return 0;
}

long CRepeateEventIterator::EllicitOccurranceFromRec(CDateBkRecord& rec, long rangeStart, long rangeEnd,
                                                     long& occurrence, int& found) {
  found = 0;
  occurrence = 0;
  long start;
  if (rec.GetStartTime(start) != 0) return eTableFailed;
  const CRepeateDayInfo* rule = rec.Rule();
  // Without a rule the end date is 0, which turns away a positive rangeStart; otherwise
  // CalcNextOccurrance fails, and its result keeps the loop below from using the null rule.
  const long endDate = rule ? rule->GetEndDate() : 0;
  if (start > rangeEnd || rangeStart > endDate) return eTableFailed;

  long next = 0;
  long result = rec.CalcNextOccurrance(rangeStart, next);
  // A rule answers with the first occurrence on or after the time asked
  // from, so this only steps on from one that fell on an earlier date; it
  // stops when asking again gets no further.
  while (result == 0 && rule->StripHoursMins(next) < rule->StripHoursMins(rangeStart) && next > start) {
    long later = 0;
    result = rec.CalcNextOccurrance(next, later);
    if (result == 0 && later <= next) result = eTableFailed;
    next = later;
  }
  // Written even if the checks below reject it, so the value counts only when found is 1.
  occurrence = next;
  if (result != 0 || occurrence <= 0 || occurrence > rangeEnd) return eTableFailed;
  found = 1;
  return 0;
}

long CRepeateEventIterator::SearchFrom(long moved, CDateBkRecord& rec, long rangeStart, long rangeEnd,
                                       long& occurrence, int skipDeleted) {
  int found = 0;
  while (moved == 0) {
    EllicitOccurranceFromRec(rec, rangeStart, rangeEnd, occurrence, found);
    if (found) return rec.IsException(occurrence) ? static_cast<long>(eOccurrenceIsException) : 0L;
    moved = FindNext(rec, skipDeleted);
  }
  return eTableFailed;
}

long CRepeateEventIterator::FindFirstRepEvent(CDateBkRecord& rec, long rangeStart, long rangeEnd, long& occurrence,
                                              int skipDeleted) {
  return SearchFrom(FindFirst(rec, skipDeleted), rec, rangeStart, rangeEnd, occurrence, skipDeleted);
}

long CRepeateEventIterator::FindNextRepEvent(CDateBkRecord& rec, long rangeStart, long rangeEnd, long& occurrence,
                                             int skipDeleted) {
  return SearchFrom(FindNext(rec, 1), rec, rangeStart, rangeEnd, occurrence, skipDeleted);
}
