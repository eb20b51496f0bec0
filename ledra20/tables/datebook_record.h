// CDateBkRecord: a view of one appointment row with typed access to its
// times, texts, flags and alarm, and to the row's repeat rule and exception
// dates. Two appointments are equal when every column from the start to the
// repeat field compares equal; record id, status and placement do not count.
#pragma once
#include "classlib/cstring.h"
#include "core/record.h"
#include "dates/repeat_field.h"
#include "tables/datebook_table.h"

class LEDRA_API CDateBkRecord : public CBaseRecord {
 public:
  CDateBkRecord(CDateBkTable& table, unsigned short trackMode);
  CDateBkRecord(CBaseTable& table, unsigned short trackMode);

  int operator==(const CBaseRecord& other) const override;
  // The same for two date book records: without it, a == b between them
  // would be ambiguous against the reversed form that C++20 also considers.
  int operator==(const CDateBkRecord& other) const;
  // Copies every column both rows have, identity included, without marking
  // the record modified; -1 when this record is detached.
  long Assign(const CBaseRecord& other) override;

  long GetStartTime(long& out) const;
  long SetStartTime(long time);
  // The output is written only on success.
  long GetEndTime(long& out) const;
  long SetEndTime(long time);
  long GetDescription(CString& out) const;
  long SetDescription(const CString& text);
  long GetNote(CString& out) const;
  long SetNote(const CString& text);
  // 1 when the text is not empty.
  int IsDescription() const;
  int IsNote() const;

  // The flags as stored, not reduced to 1; 0 when they cannot be read.
  int IsUnTimed() const;
  long SetUnTimedFlag(int flag);
  int IsPrivate() const;
  long SetPrivate(int flag);
  int IsAlarmSet() const;
  long SetAlarmFlag(int flag);
  long GetAlarmAdvTime(long& out) const;
  long SetAlarmAdvTime(long advance);
  // The output is written only on success.
  long GetAlarmAdvUnit(eAlarmUnit& out) const;
  long SetAlarmAdvUnit(eAlarmUnit unit);

  // Repeat queries: 0 for a detached record or a row without a rule.
  int IsRepeatingEvt() const;
  int IsRepDaily() const;
  int IsRepWeekly() const;
  int IsRepMonthlyByDay() const;
  int IsRepMonthlyByDate() const;
  int IsRepYearlyByDate() const;
  // The row's rule, owned by its field; eFieldAccessFailed without one.
  long GetRepeateInfo(const CRepeateDayInfo*& rule) const;

  // Each replaces the row's rule by a copy of the argument and keeps the
  // exceptions. A tracked record becomes modified unless the old rule was
  // of the same kind and equal.
  long SetRepDaily(const CDayName& rule);
  long SetRepWeekly(const CWeekly& rule);
  long SetRepMonthlyByDay(const CDayOfMonth& rule);
  long SetRepMonthlyByDate(const CDateOfMonth& rule);
  long SetRepYearlyByDay(const CDayOfYear& rule);
  long SetRepYearlyByDate(const CDateOfYear& rule);
  // Drops the rule and its exceptions.
  long StopRepeatingEvt();

  // Exception dates of a repeating row; eNotRepeating without a rule of a
  // non-zero brand.
  long AddException(long time);
  long RemoveException(long time);
  int IsException(long time) const;
  int GetNumExceptions() const;
  long FindFirstException(CDateException& cursor) const;
  long FindNextException(CDateException& cursor) const;

  // The rule's calendar arithmetic.
  long DayOfMonthMultiple(long month, long day, long year) const;
  long ApptDayOfWeek(long month, long day, long year) const;

  // The first occurrence on or after from, as the rule computes it from the
  // row's start.
  long CalcNextOccurrance(long from, long& next) const;
  // When the alarm goes off: the start less the advance for a single event;
  // for a repeating one, the next occurrence on or after from at the start's
  // time of day (00:00 for an untimed event) less the advance.
  long CalcNextAlarmTrigger(long from, long& trigger) const;

 private:
  friend class CDateBkTable;
  friend class CRepeateEventIterator;

  // A date book view of the row that another record views.
  explicit CDateBkRecord(const CBaseRecord& view);

  CRepeateEvtField* RepeatField() const;
  // The row's rule when it has one, whatever its brand; else null.
  const CRepeateDayInfo* Rule() const;
  // The rule when its brand is not 0; else null.
  const CRepeateDayInfo* RepeatingRule() const;
  int IsBrand(eRepeateBrand brand) const;
  // Whether a setter on this record notes changes: track mode 1 and a status
  // other than exactly added.
  bool TracksChanges();
  int FlagAt(int column) const;
  // An integer column widened; the output is written only on success.
  long GetLongAt(int column, long& out) const;
  int HasText(int column) const;
  long GetTextAt(int column, CString& out) const;
  // The setter protocol for rules: set is the field's operation for Rule.
  template <class TRule>
  long SetRule(const TRule& rule, long (CRepeateEvtField::*set)(const TRule&));
  // The setter protocol for exceptions.
  long ChangeException(long time, long (CRepeateEvtField::*change)(long));
  // A pass-through to a rule's calendar operation.
  long RuleCalendar(long (CRepeateDayInfo::*operation)(long, long, long) const, long month, long day,
                    long year) const;
};
