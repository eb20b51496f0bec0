// CRepeateEvtField: the repeat data of a date-book row, a field of kind 8.
// It owns an optional repeat rule and the list of exception dates (the
// occurrences the user removed, each the local midnight of its date, in the
// order they were added, without duplicates).
//
// File form after the field's kind (32 bits):
//
//   exception count   16 bits, or 0xFFFF then 32 bits when 0xFFFF or more
//   exceptions        32-bit times
//   rule              an archive object reference: 0x0000 for no rule, else
//                     the rule's class (by name, schema 1) and its data
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/field.h"
#include "dates/date_rules.h"
#include "dates/day_rules.h"

// A cursor over a field's exception list.
class LEDRA_API CDateException {
 public:
  CDateException() = default;
  CDateException(const CDateException& other) = default;
  CDateException& operator=(const CDateException& other) = default;

  int m_Index = 0;
  long m_Date = 0;
};

class LEDRA_API CRepeateEvtField : public CBaseField {
  DECLARE_SERIAL(CRepeateEvtField)

 public:
  CRepeateEvtField();
  // A copy of the other's rule, of the rule's own class, and no exceptions.
  CRepeateEvtField(const CRepeateEvtField& other);
  ~CRepeateEvtField() override;

  void Serialize(CArchive& ar) override;
  // Takes the other field's rule (unless it is already equal) and its
  // exceptions; a field without a rule leaves this one without a rule but
  // with its exceptions. -1 for a field of another kind.
  long Assign(const CBaseField& other) override;
  // 0 when both have no rule, or equal rules and the same exception dates;
  // -1 otherwise.
  int Compare(const CBaseField* other) override;
  using CBaseField::operator=;

  // The rule, still owned by the field; -1 when there is none.
  long GetRepeateInfo(const CRepeateDayInfo*& rule) const;

  // Each replaces the rule by a copy of the argument, of the argument's own
  // class, and keeps the exceptions; -1 when the copy cannot be made.
  long SetRepDaily(const CDayName& rule);
  long SetRepWeekly(const CWeekly& rule);
  long SetRepMonthlyByDay(const CDayOfMonth& rule);
  long SetRepMonthlyByDate(const CDateOfMonth& rule);
  long SetRepYearlyByDay(const CDayOfYear& rule);
  long SetRepYearlyByDate(const CDateOfYear& rule);
  // Drops the rule and every exception; 0.
  long StopRepeating();

  // Exceptions exist only beside a rule of a non-zero brand. Times are
  // taken by their local date.
  long AddException(long time);
  long RemoveException(long time);
  int IsException(long time) const;
  int GetNumExceptions() const;
  // eNotRepeating without a rule, eNoMoreExceptions past the last one.
  long FindFirstException(CDateException& cursor) const;
  long FindNextException(CDateException& cursor) const;

 protected:
  // 1 when both fields have rules of the same brand 1 to 6 that their class
  // finds equal; else 0.
  int CompareRepeateDiffs(const CRepeateEvtField& other) const;

  std::vector<std::int32_t> m_Exceptions;
  std::unique_ptr<CRepeateDayInfo> m_pRepeateInfo;

 private:
  // The rule when it has a non-zero brand, else null.
  const CRepeateDayInfo* RepeatingRule() const;
  // Replaces the rule through the SetRep... operation of the rule's brand;
  // a brand outside 1..6, or a rule whose class does not fit its brand,
  // leaves the rule as it is.
  void TakeRuleOfBrand(const CRepeateDayInfo& rule);
  long ReplaceRule(const CRepeateDayInfo& rule);
};
