/*
 * Reads and changes one date book row through typed accessors, and works out from its start,
 * repeat rule and alarm when it next occurs and rings. Plain columns are written by SetTracked;
 * the repeat rule and its exceptions are changed inside their field, so those setters ask
 * TracksChanges whether to mark the row modified. Rule gives whatever rule the row holds and
 * RepeatingRule only one that really repeats, which is how failures are split into
 * eFieldAccessFailed and eNotRepeating. CalcNextAlarmTrigger builds on CalcNextOccurrance, which
 * leaves the calendar arithmetic to the rule.
 */
#include "tables/datebook_record.h"

#include "core/string_field.h"
#include "core/table_status.h"
#include "dates/local_time.h"

namespace {

// The local date of one time at the hour and minute of another; the handheld
// keeps times of day to the minute.
long AtTimeOfDayOf(long date, long time) {
  // Rebuilt from local fields, not by adding seconds to midnight: on a day when the clocks change,
  // midnight plus nine hours may not be 09:00.
  const ledra::LocalFields day = ledra::ToLocalFields(date);
  const ledra::LocalFields clock = ledra::ToLocalFields(time);
  return ledra::FromLocalFields(day.year, day.month, day.day, clock.hour, clock.minute, 0);
}

}  // namespace

CDateBkRecord::CDateBkRecord(CDateBkTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CDateBkRecord::CDateBkRecord(CBaseTable& table, unsigned short trackMode) : CBaseRecord(table, trackMode) {}

CDateBkRecord::CDateBkRecord(const CBaseRecord& view) : CBaseRecord(view) {}

int CDateBkRecord::operator==(const CBaseRecord& other) const {
  const CDateBkRecord that(other);
  // Only the columns from the start to the repeat rule count. A field that either side can't
  // supply makes the records unequal.
  for (int column = eDateBkStartPos; column <= eDateBkRepeatPos; ++column) {
    CBaseField* mine = FieldAt(column);
    CBaseField* theirs = that.FieldAt(column);
    if (!mine || !theirs || mine->Compare(theirs) != 0) return 0;
  }
  return 1;
}

int CDateBkRecord::operator==(const CDateBkRecord& other) const {
  // The cast picks the base overload; without it this would call itself without end.
  return operator==(static_cast<const CBaseRecord&>(other));
}

long CDateBkRecord::Assign(const CBaseRecord& other) {
  if (!m_Attached) return eTableFailed;
  const CDateBkRecord that(other);
  // Starts at column 0 and writes to the fields directly instead of through SetTracked. A column
  // missing on either side is skipped, and the result is still 0.
  for (int column = 0; column < eDateBkFieldsPerRow; ++column) {
    CBaseField* mine = FieldAt(column);
    const CBaseField* theirs = that.FieldAt(column);
    if (mine && theirs) mine->Assign(*theirs);
  }
  return 0;
}

// Times.

long CDateBkRecord::GetStartTime(long& out) const {
  const auto* field = TypedFieldAt<CDateField>(eDateBkStartPos, eDateType);
  if (!field || field->GetValue(out) != 0) return eFieldAccessFailed;
  return 0;
}

long CDateBkRecord::SetStartTime(long time) { return SetTracked(eDateBkStartPos, CDateField(time)); }

long CDateBkRecord::GetLongAt(int column, long& out) const {
  // Read into a local first, so out keeps its value on failure.
  int value;
  if (GetIntegerAt(column, value) != 0) return eFieldAccessFailed;
  out = value;
  return 0;
}

long CDateBkRecord::GetEndTime(long& out) const { return GetLongAt(eDateBkEndPos, out); }

long CDateBkRecord::SetEndTime(long time) {
  // The end is an integer column, unlike the start, which is a date field, so the time has to fit
  // an int.
  return SetTracked(eDateBkEndPos, CIntegerField(static_cast<int>(time)));
}

// Texts.

long CDateBkRecord::GetTextAt(int column, CString& out) const {
  const auto* field = TypedFieldAt<CStringField>(column, eStringType);
  if (!field || field->GetValue(out) != 0) return eFieldAccessFailed;
  return 0;
}

int CDateBkRecord::HasText(int column) const {
  CString text;
  // An unreadable column counts as having no text.
  return GetTextAt(column, text) == 0 && text.GetLength() > 0 ? 1 : 0;
}

long CDateBkRecord::GetDescription(CString& out) const { return GetTextAt(eDateBkDescriptionPos, out); }

long CDateBkRecord::SetDescription(const CString& text) {
  return SetTracked(eDateBkDescriptionPos, CStringField(text, 1));
}

long CDateBkRecord::GetNote(CString& out) const { return GetTextAt(eDateBkNotePos, out); }

long CDateBkRecord::SetNote(const CString& text) { return SetTracked(eDateBkNotePos, CStringField(text, 1)); }

int CDateBkRecord::IsDescription() const { return HasText(eDateBkDescriptionPos); }

int CDateBkRecord::IsNote() const { return HasText(eDateBkNotePos); }

// Flags and alarm.

int CDateBkRecord::FlagAt(int column) const {
  const auto* field = TypedFieldAt<CBoolField>(column, eBoolType);
  // A field that can't be read gives the same 0 as a cleared flag.
  return field ? field->IsTrue() : 0;
}

int CDateBkRecord::IsUnTimed() const { return FlagAt(eDateBkUnTimedPos); }

long CDateBkRecord::SetUnTimedFlag(int flag) { return SetTracked(eDateBkUnTimedPos, CBoolField(flag)); }

int CDateBkRecord::IsPrivate() const { return FlagAt(eDateBkPrivatePos); }

long CDateBkRecord::SetPrivate(int flag) { return SetTracked(eDateBkPrivatePos, CBoolField(flag)); }

int CDateBkRecord::IsAlarmSet() const { return FlagAt(eDateBkAlarmPos); }

long CDateBkRecord::SetAlarmFlag(int flag) { return SetTracked(eDateBkAlarmPos, CBoolField(flag)); }

long CDateBkRecord::GetAlarmAdvTime(long& out) const { return GetLongAt(eDateBkAlarmAdvTimePos, out); }

long CDateBkRecord::SetAlarmAdvTime(long advance) {
  return SetTracked(eDateBkAlarmAdvTimePos, CIntegerField(static_cast<int>(advance)));
}

long CDateBkRecord::GetAlarmAdvUnit(eAlarmUnit& out) const {
  int value;
  if (GetIntegerAt(eDateBkAlarmAdvUnitPos, value) != 0) return eFieldAccessFailed;
  // The number isn't checked against the enum; CalcNextAlarmTrigger counts anything but hours and
  // days as minutes.
  out = static_cast<eAlarmUnit>(value);
  return 0;
}

long CDateBkRecord::SetAlarmAdvUnit(eAlarmUnit unit) {
  return SetTracked(eDateBkAlarmAdvUnitPos, CIntegerField(unit));
}

// The repeat rule.

CRepeateEvtField* CDateBkRecord::RepeatField() const {
  return TypedFieldAt<CRepeateEvtField>(eDateBkRepeatPos, eRepeatType);
}

const CRepeateDayInfo* CDateBkRecord::Rule() const {
  const CRepeateEvtField* field = RepeatField();
  const CRepeateDayInfo* rule = nullptr;
  // A row that doesn't repeat can still give a rule here, one of brand eRepeatNone, so callers
  // that need real repetition use RepeatingRule.
  return field && field->GetRepeateInfo(rule) == 0 ? rule : nullptr;
}

const CRepeateDayInfo* CDateBkRecord::RepeatingRule() const {
  const CRepeateDayInfo* rule = Rule();
  return rule && rule->GetMyBrand() != eRepeatNone ? rule : nullptr;
}

int CDateBkRecord::IsBrand(eRepeateBrand brand) const {
  const CRepeateDayInfo* rule = Rule();
  return rule && rule->GetMyBrand() == brand ? 1 : 0;
}

int CDateBkRecord::IsRepeatingEvt() const { return RepeatingRule() ? 1 : 0; }
int CDateBkRecord::IsRepDaily() const { return IsBrand(eRepeatDaily); }
int CDateBkRecord::IsRepWeekly() const { return IsBrand(eRepeatWeekly); }
int CDateBkRecord::IsRepMonthlyByDay() const { return IsBrand(eRepeatMonthlyByDay); }
int CDateBkRecord::IsRepMonthlyByDate() const { return IsBrand(eRepeatMonthlyByDate); }
int CDateBkRecord::IsRepYearlyByDate() const { return IsBrand(eRepeatYearlyByDate); }

long CDateBkRecord::GetRepeateInfo(const CRepeateDayInfo*& rule) const {
  const CRepeateDayInfo* found = Rule();
  if (!found) return eFieldAccessFailed;
  rule = found;
  return 0;
}

bool CDateBkRecord::TracksChanges() {
  int status;
  // An added row keeps that status, since marking it modified would hide that it is new. If the
  // status can't be read, changes are tracked.
  return m_TrackMode == 1 && !(GetStatus(status) == 0 && status == eStatusAdded);
}

// Stores a rule through the field's setter for its kind and marks the row modified only if the
// rule differs from the old one. Setting an equal weekly rule a second time still writes it but
// leaves the status alone.
template <class TRule>
long CDateBkRecord::SetRule(const TRule& rule, long (CRepeateEvtField::*set)(const TRule&)) {
  CRepeateEvtField* field = RepeatField();
  if (!field) return eFieldAccessFailed;
  bool changed = false;
  if (TracksChanges()) {
    // Compared before the write, because afterwards the field holds the new rule. The brand is
    // tested besides the type, so a change of brand counts even if both rules had the same class.
    const CRepeateDayInfo* old = Rule();
    const TRule* same = old && old->GetMyBrand() == rule.GetMyBrand() ? dynamic_cast<const TRule*>(old) : nullptr;
    changed = !(same && same->operator==(rule));
  }
  if ((field->*set)(rule) != 0) return eFieldAccessFailed;
  if (changed) SetStatus(eStatusModified);
  return 0;
}

long CDateBkRecord::SetRepDaily(const CDayName& rule) { return SetRule(rule, &CRepeateEvtField::SetRepDaily); }

long CDateBkRecord::SetRepWeekly(const CWeekly& rule) { return SetRule(rule, &CRepeateEvtField::SetRepWeekly); }

long CDateBkRecord::SetRepMonthlyByDay(const CDayOfMonth& rule) {
  return SetRule(rule, &CRepeateEvtField::SetRepMonthlyByDay);
}

long CDateBkRecord::SetRepMonthlyByDate(const CDateOfMonth& rule) {
  return SetRule(rule, &CRepeateEvtField::SetRepMonthlyByDate);
}

long CDateBkRecord::SetRepYearlyByDay(const CDayOfYear& rule) {
  return SetRule(rule, &CRepeateEvtField::SetRepYearlyByDay);
}

long CDateBkRecord::SetRepYearlyByDate(const CDateOfYear& rule) {
  return SetRule(rule, &CRepeateEvtField::SetRepYearlyByDate);
}

long CDateBkRecord::StopRepeatingEvt() {
  CRepeateEvtField* field = RepeatField();
  if (!field) return eFieldAccessFailed;
  // Asked before StopRepeating, while the old rule can still be seen; a row that didn't repeat
  // isn't marked.
  const bool changed = TracksChanges() && RepeatingRule();
  field->StopRepeating();
  if (changed) SetStatus(eStatusModified);
  return 0;
}

// Exceptions.

long CDateBkRecord::ChangeException(long time, long (CRepeateEvtField::*change)(long)) {
  CRepeateEvtField* field = RepeatField();
  if (!field) return eFieldAccessFailed;
  if (!RepeatingRule()) return eNotRepeating;
  const bool changed = TracksChanges();
  const long result = (field->*change)(time);
  // A refused change is passed on as the field reported it, and the status stays as it was.
  if (result != 0) return result;
  if (changed) SetStatus(eStatusModified);
  return 0;
}

long CDateBkRecord::AddException(long time) { return ChangeException(time, &CRepeateEvtField::AddException); }

long CDateBkRecord::RemoveException(long time) { return ChangeException(time, &CRepeateEvtField::RemoveException); }

int CDateBkRecord::IsException(long time) const {
  // RepeatingRule is non-null only when the field was found, so RepeatField needs no check of its
  // own here.
  return RepeatingRule() ? RepeatField()->IsException(time) : 0;
}

int CDateBkRecord::GetNumExceptions() const { return RepeatingRule() ? RepeatField()->GetNumExceptions() : 0; }

long CDateBkRecord::FindFirstException(CDateException& cursor) const {
  // Two tests keep the answers apart: no readable rule is a field failure, a rule of brand
  // eRepeatNone is eNotRepeating.
  if (!Rule()) return eFieldAccessFailed;
  if (!RepeatingRule()) return eNotRepeating;
  return RepeatField()->FindFirstException(cursor);
}

long CDateBkRecord::FindNextException(CDateException& cursor) const {
  if (!Rule()) return eFieldAccessFailed;
  if (!RepeatingRule()) return eNotRepeating;
  return RepeatField()->FindNextException(cursor);
}

// Calendar and occurrences.

long CDateBkRecord::RuleCalendar(long (CRepeateDayInfo::*operation)(long, long, long) const, long month, long day,
                                 long year) const {
  const CRepeateDayInfo* rule = Rule();
  if (!rule) return eFieldAccessFailed;
  if (rule->GetMyBrand() == eRepeatNone) return eNotRepeating;
  return (rule->*operation)(month, day, year);
}

long CDateBkRecord::DayOfMonthMultiple(long month, long day, long year) const {
  return RuleCalendar(&CRepeateDayInfo::DayOfMonthMultiple, month, day, year);
}

long CDateBkRecord::ApptDayOfWeek(long month, long day, long year) const {
  return RuleCalendar(&CRepeateDayInfo::ApptDayOfWeek, month, day, year);
}

long CDateBkRecord::CalcNextOccurrance(long from, long& next) const {
  const CRepeateDayInfo* rule = Rule();
  long start;
  // The rule is given the event's start as well as from, so a row without a readable start has no
  // answer.
  if (!rule || GetStartTime(start) != 0) return eFieldAccessFailed;
  if (rule->GetMyBrand() == eRepeatNone) return eNotRepeating;
  return rule->CalcNextOccurrance(start, from, next);
}

long CDateBkRecord::CalcNextAlarmTrigger(long from, long& trigger) const {
  if (!m_Attached || !IsAlarmSet()) return eFieldAccessFailed;
  long minutes;
  // An unreadable or negative advance becomes 0, and the alarm then rings at the start itself.
  if (GetAlarmAdvTime(minutes) != 0 || minutes < 0) minutes = 0;
  eAlarmUnit unit;
  if (GetAlarmAdvUnit(unit) == 0) {
    // The advance is brought to minutes here and to seconds when subtracted: 2 days are 2880
    // minutes, or 172800 seconds. With no readable unit the number stays as minutes.
    if (unit == eAlarmHours) minutes *= 60;
    if (unit == eAlarmDays) minutes *= 1440;
  }
  if (IsRepeatingEvt()) {
    const long result = CalcNextOccurrance(from, trigger);
    if (result != 0) return result;
    // The rule gives the occurrence's date; a timed event rings before its
    // start on that date, as a single one does.
    long start;
    if (!IsUnTimed() && GetStartTime(start) == 0) trigger = AtTimeOfDayOf(trigger, start);
    // With 10 minutes' advance, a 09:30 event rings at 09:20 on the occurrence's date; an untimed
    // one counts back from 00:00 and rings at 23:50 the day before.
    trigger -= minutes * 60;
    return result;
  }
  long start;
  if (GetStartTime(start) != 0) return eFieldAccessFailed;
  // For a single event from plays no part, so the trigger may lie before it.
  trigger = start - minutes * 60;
  return 0;
}
