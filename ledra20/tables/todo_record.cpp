/*
 * Gives typed access to a to-do row and compares and copies such rows. Getters look up the field
 * by column and type and report a missing or unreadable one as a failure or, for flags, as 0.
 * Setters wrap the value in a field and go through SetTracked, whereas Assign writes the fields
 * directly.
 */
#include "tables/todo_record.h"

#include "classlib/ctime.h"
#include "core/string_field.h"
#include "core/table_status.h"
#include "tables/todo_table.h"

CToDoRecord::CToDoRecord(CToDoTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CToDoRecord::CToDoRecord(CBaseTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CToDoRecord::CToDoRecord(const CBaseRecord& view) : CBaseRecord(view) {}

int CToDoRecord::operator==(const CBaseRecord& other) const {
  // A detached record equals nothing, not even itself.
  if (!m_Attached) return 0;
  const CToDoRecord that(other);
  // Columns before the description take no part in the comparison.
  for (int column = eToDoDescriptionPos; column < eToDoFieldsPerRow; ++column) {
    CBaseField* mine = FieldAt(column);
    CBaseField* theirs = that.FieldAt(column);
    if (!mine || !theirs || mine->Compare(theirs) != 0) return 0;
  }
  return 1;
}

int CToDoRecord::operator==(const CToDoRecord& other) const {
  // The cast picks the base overload; calling with the derived type would recurse forever.
  return operator==(static_cast<const CBaseRecord&>(other));
}

long CToDoRecord::Assign(const CBaseRecord& other) {
  if (!m_Attached) return eTableFailed;
  const CToDoRecord that(other);
  for (int column = 0; column < eToDoFieldsPerRow; ++column) {
    CBaseField* mine = FieldAt(column);
    const CBaseField* theirs = that.FieldAt(column);
    // Columns missing on either side are passed over, and the call still returns 0.
    if (mine && theirs) mine->Assign(*theirs);
  }
  return 0;
}

long CToDoRecord::GetText(int column, CString& out) const {
  const auto* field = TypedFieldAt<CStringField>(column, eStringType);
  if (!field || field->GetValue(out) != 0) return eFieldAccessFailed;
  return 0;
}

int CToDoRecord::IsSet(int column) const {
  const auto* field = TypedFieldAt<CBoolField>(column, eBoolType);
  return field ? field->IsTrue() : 0;
}

long CToDoRecord::GetDescription(CString& out) const { return GetText(eToDoDescriptionPos, out); }

long CToDoRecord::SetDescription(const CString& text) {
  return SetTracked(eToDoDescriptionPos, CStringField(text, 1));
}

long CToDoRecord::GetNote(CString& out) const { return GetText(eToDoNotePos, out); }

long CToDoRecord::SetNote(const CString& text) { return SetTracked(eToDoNotePos, CStringField(text, 1)); }

long CToDoRecord::GetDueDate(long& out) const {
  const auto* field = TypedFieldAt<CDateField>(eToDoDueDatePos, eDateType);
  // Read into a local first, so out keeps its old value when the read fails.
  long value;
  if (!field || field->GetValue(value) != 0) return eFieldAccessFailed;
  out = value;
  return 0;
}

long CToDoRecord::SetDueDate(long when) { return SetTracked(eToDoDueDatePos, CDateField(when)); }

long CToDoRecord::GetPriority(int& out) const { return GetIntegerAt(eToDoPriorityPos, out); }

long CToDoRecord::SetPriority(int priority) { return SetTracked(eToDoPriorityPos, CIntegerField(priority)); }

long CToDoRecord::SetCompleted(int flag) { return SetTracked(eToDoCompletedPos, CBoolField(flag)); }

long CToDoRecord::SetCompleted(int flag, int dueToday) {
  const long result = SetCompleted(flag);
  // The due date changes only when the item is being completed; clearing the flag leaves it as it
  // was.
  if (flag && dueToday) {
    const CTime now = CTime::GetCurrentTime();
    // Drops the time of day: at 14:30 on the 17th, the due date becomes 00:00 on the 17th, local
    // time.
    const CTime midnight(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    SetDueDate(static_cast<long>(midnight.GetTime()));
  }
  return result;
}

long CToDoRecord::SetPrivate(int flag) { return SetTracked(eToDoPrivatePos, CBoolField(flag)); }

int CToDoRecord::IsCompleted() const { return IsSet(eToDoCompletedPos); }

int CToDoRecord::IsPrivate() const { return IsSet(eToDoPrivatePos); }

// A note that cannot be read counts as no note.
int CToDoRecord::IsNote() const {
  CString note;
  return GetNote(note) == 0 && note.GetLength() > 0 ? 1 : 0;
}

// Takes the caller's result so far and carries it on: a non-zero value copies nothing and is
// returned unchanged. A value that cannot be read is skipped, while a refused store stops the
// remaining steps.
long CToDoRecord::CopyFieldsTo(CToDoRecord& to, long result) {
  CString text;
  if (result == 0 && GetDescription(text) == 0) result = to.SetDescription(text);
  long when;
  if (result == 0 && GetDueDate(when) == 0) result = to.SetDueDate(when);
  // The overload with one argument is needed here, since it leaves the due date copied just above
  // alone.
  if (result == 0) result = to.SetCompleted(IsCompleted());
  // Shared by priority and category; each guard reads it before the setter uses it.
  int number;
  if (result == 0 && GetPriority(number) == 0) result = to.SetPriority(number);
  if (result == 0) result = to.SetPrivate(IsPrivate());
  if (result == 0 && GetCategoryId(number) == 0) result = to.SetCategoryId(number);
  // An empty note is the blank row's already.
  if (result == 0 && GetNote(text) == 0 && !text.IsEmpty()) result = to.SetNote(text);
  return result;
}
