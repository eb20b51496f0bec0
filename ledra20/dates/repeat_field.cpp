/*
 * Holds the repeat rule of an event and the dates taken out of it. A rule comes in through the
 * SetRep methods, by assignment or from an archive; the first two end in ReplaceRule, which stores
 * a copy made by CopyRule, so the caller keeps its own object. The exception methods ask
 * RepeatingRule first, and those given a time turn it into the local midnight before searching the
 * list. Replacing the rule keeps the list, while StopRepeating clears both.
 */
#include "dates/repeat_field.h"

#include <algorithm>
#include <new>

#include "core/archive32.h"
#include "core/table_status.h"

IMPLEMENT_SERIAL(CRepeateEvtField, CBaseField, 1)

namespace {

// A copy of a rule of its own class, most derived classes first. A class
// that an outside program derives from a rule is copied as the library
// class it derives from.
std::unique_ptr<CRepeateDayInfo> CopyRule(const CRepeateDayInfo& rule) {
  // dynamic_cast also succeeds for a class derived from the one named, so a base tested too early
  // would catch the derived rule and copy only its base part. A new rule class needs its line
  // above that of its base.
  if (const auto* r = dynamic_cast<const CDayOfYear*>(&rule)) return std::make_unique<CDayOfYear>(*r);
  if (const auto* r = dynamic_cast<const CDayOfMonth*>(&rule)) return std::make_unique<CDayOfMonth>(*r);
  if (const auto* r = dynamic_cast<const CWeekly*>(&rule)) return std::make_unique<CWeekly>(*r);
  if (const auto* r = dynamic_cast<const CDayName*>(&rule)) return std::make_unique<CDayName>(*r);
  if (const auto* r = dynamic_cast<const CDateOfYear*>(&rule)) return std::make_unique<CDateOfYear>(*r);
  if (const auto* r = dynamic_cast<const CDateOfMonth*>(&rule)) return std::make_unique<CDateOfMonth>(*r);
  return std::make_unique<CRepeateDayInfo>(rule);
}

// Two rules of class T that T finds equal.
template <class T>
int SameRule(const CRepeateDayInfo& a, const CRepeateDayInfo& b) {
  // The brand that led here is only a stored number and need not fit the object's class. A failed
  // cast on either side gives 0 before anything is compared.
  const auto* x = dynamic_cast<const T*>(&a);
  const auto* y = dynamic_cast<const T*>(&b);
  return x && y && *x == *y;
}

// The longest reference to an object read before: the 16-bit tag 0x7FFF and
// a 32-bit index. A newly read rule takes more (a tag and at least the base
// rule's four numbers).
constexpr std::uint64_t kLongestBackReference = 6;

// Reads the rule reference. A reference to a rule read before in the same
// archive gets a copy, since that rule already belongs to the field that read
// it first; our own files never hold such references.
std::unique_ptr<CRepeateDayInfo> ReadRule(CArchive& ar) {
  // The bytes used tell the two cases apart: a new rule takes at least 2 + 4 x 4 = 18, well above
  // the limit of 6. The position must be noted before ReadObject moves it.
  const std::uint64_t before = ar.BytesRemaining();
  CObject* object = ar.ReadObject(RUNTIME_CLASS(CRepeateDayInfo));
  if (!object) return nullptr;
  auto* rule = static_cast<CRepeateDayInfo*>(object);
  // Wrapping the pointer of an earlier rule in a second unique_ptr would delete it twice, so only
  // a new object is taken over as it is.
  if (before - ar.BytesRemaining() <= kLongestBackReference) return CopyRule(*rule);
  return std::unique_ptr<CRepeateDayInfo>(rule);
}

}  // namespace

CRepeateEvtField::CRepeateEvtField() : CBaseField(eRepeatType) {}

// The exception list is not among the initializers and so starts empty.
CRepeateEvtField::CRepeateEvtField(const CRepeateEvtField& other)
    : CBaseField(other), m_pRepeateInfo(other.m_pRepeateInfo ? CopyRule(*other.m_pRepeateInfo) : nullptr) {}

CRepeateEvtField::~CRepeateEvtField() = default;

void CRepeateEvtField::Serialize(CArchive& ar) {
  SerializeKind(ar, eRepeatType);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(m_Exceptions.size()));
    for (std::int32_t date : m_Exceptions) ar << static_cast<LONG>(date);
    ar.WriteObject(m_pRepeateInfo.get());
    return;
  }
  const DWORD count = ar.ReadCount();
  // The count comes from the file, so the bytes are asked for before the vector is sized: 3 dates
  // need 12. It is widened to 64 bits because 0x40000000 x 4 would wrap to 0 in 32.
  ar.EnsureAvailable(static_cast<std::uint64_t>(count) * sizeof(LONG));
  std::vector<std::int32_t> exceptions(count);
  for (std::int32_t& date : exceptions) ledra::SerializeInt32(ar, date);
  std::unique_ptr<CRepeateDayInfo> rule = ReadRule(ar);
  // Everything is read into locals first, so an exception thrown midway leaves the old list and
  // rule in place.
  m_Exceptions = std::move(exceptions);
  m_pRepeateInfo = std::move(rule);
}

long CRepeateEvtField::Assign(const CBaseField& other) {
  const auto* from = FieldOfKind<CRepeateEvtField>(&other, m_Kind);
  if (!from) return eTableFailed;
  if (from == this) return 0;
  if (!from->m_pRepeateInfo) {
    m_pRepeateInfo.reset();
    return 0;
  }
  // The null test must come first, as the next one calls through the pointer. When the rules are
  // equal the present object stays, and with it any pointer handed out by GetRepeateInfo.
  if (!m_pRepeateInfo || m_pRepeateInfo->GetMyBrand() != from->m_pRepeateInfo->GetMyBrand() ||
      !CompareRepeateDiffs(*from))
    TakeRuleOfBrand(*from->m_pRepeateInfo);
  m_Exceptions = from->m_Exceptions;
  return 0;
}

int CRepeateEvtField::Compare(const CBaseField* other) {
  const auto* that = FieldOfKind<CRepeateEvtField>(other, eRepeatType);
  if (!that) return -1;
  // The lists are not looked at here: Assign from a field without a rule leaves the exceptions
  // behind, and the two still compare equal.
  if (!m_pRepeateInfo && !that->m_pRepeateInfo) return 0;
  if (!CompareRepeateDiffs(*that)) return -1;
  if (m_Exceptions.size() != that->m_Exceptions.size()) return -1;
  // Order does not count. With no date twice in a list, equal sizes and a search one way are
  // enough: {a, b} equals {b, a}, and {a, b} against {a, c} fails at b.
  for (std::int32_t date : m_Exceptions) {
    if (std::find(that->m_Exceptions.begin(), that->m_Exceptions.end(), date) == that->m_Exceptions.end()) return -1;
  }
  return 0;
}

int CRepeateEvtField::CompareRepeateDiffs(const CRepeateEvtField& other) const {
  if (!m_pRepeateInfo || !other.m_pRepeateInfo) return 0;
  const CRepeateDayInfo& mine = *m_pRepeateInfo;
  const CRepeateDayInfo& theirs = *other.m_pRepeateInfo;
  if (mine.GetMyBrand() != theirs.GetMyBrand()) return 0;
  // A new brand needs a case here and in TakeRuleOfBrand; without them Assign would neither find
  // its rules equal nor take them over.
  switch (mine.GetMyBrand()) {
    case eRepeatDaily: return SameRule<CDayName>(mine, theirs);
    case eRepeatWeekly: return SameRule<CWeekly>(mine, theirs);
    case eRepeatMonthlyByDay: return SameRule<CDayOfMonth>(mine, theirs);
    case eRepeatMonthlyByDate: return SameRule<CDateOfMonth>(mine, theirs);
    case eRepeatYearlyByDate: return SameRule<CDateOfYear>(mine, theirs);
    case eRepeatYearlyByDay: return SameRule<CDayOfYear>(mine, theirs);
    default: return 0;
  }
}

void CRepeateEvtField::TakeRuleOfBrand(const CRepeateDayInfo& rule) {
  switch (rule.GetMyBrand()) {
    case eRepeatDaily:
      if (const auto* r = dynamic_cast<const CDayName*>(&rule)) SetRepDaily(*r);
      break;
    case eRepeatWeekly:
      if (const auto* r = dynamic_cast<const CWeekly*>(&rule)) SetRepWeekly(*r);
      break;
    case eRepeatMonthlyByDay:
      if (const auto* r = dynamic_cast<const CDayOfMonth*>(&rule)) SetRepMonthlyByDay(*r);
      break;
    case eRepeatMonthlyByDate:
      if (const auto* r = dynamic_cast<const CDateOfMonth*>(&rule)) SetRepMonthlyByDate(*r);
      break;
    case eRepeatYearlyByDate:
      if (const auto* r = dynamic_cast<const CDateOfYear*>(&rule)) SetRepYearlyByDate(*r);
      break;
    case eRepeatYearlyByDay:
      if (const auto* r = dynamic_cast<const CDayOfYear*>(&rule)) SetRepYearlyByDay(*r);
      break;
    default: break;
  }
}

// The pointer is good only until the rule is replaced, dropped or loaded anew. On failure the
// caller's pointer is left untouched.
long CRepeateEvtField::GetRepeateInfo(const CRepeateDayInfo*& rule) const {
  if (!m_pRepeateInfo) return eTableFailed;
  rule = m_pRepeateInfo.get();
  return 0;
}

// The copy is made before the old rule goes, so that a failed copy leaves
// the field as it was and a field may be given its own rule.
long CRepeateEvtField::ReplaceRule(const CRepeateDayInfo& rule) {
  try {
    m_pRepeateInfo = CopyRule(rule);
  } catch (const std::bad_alloc&) {
    return eTableFailed;
  }
  return 0;
}

// The parameter type limits what a caller can pass, but the copy follows the object's run-time
// class, and the brand is not checked against either.
long CRepeateEvtField::SetRepDaily(const CDayName& rule) { return ReplaceRule(rule); }
long CRepeateEvtField::SetRepWeekly(const CWeekly& rule) { return ReplaceRule(rule); }
long CRepeateEvtField::SetRepMonthlyByDay(const CDayOfMonth& rule) { return ReplaceRule(rule); }
long CRepeateEvtField::SetRepMonthlyByDate(const CDateOfMonth& rule) { return ReplaceRule(rule); }
long CRepeateEvtField::SetRepYearlyByDay(const CDayOfYear& rule) { return ReplaceRule(rule); }
long CRepeateEvtField::SetRepYearlyByDate(const CDateOfYear& rule) { return ReplaceRule(rule); }

long CRepeateEvtField::StopRepeating() {
  m_pRepeateInfo.reset();
  m_Exceptions.clear();
  return 0;
}

// Exceptions may still be stored when this gives null; they then count as none in GetNumExceptions
// and IsException.
const CRepeateDayInfo* CRepeateEvtField::RepeatingRule() const {
  return m_pRepeateInfo && m_pRepeateInfo->GetMyBrand() != eRepeatNone ? m_pRepeateInfo.get() : nullptr;
}

long CRepeateEvtField::AddException(long time) {
  const CRepeateDayInfo* rule = RepeatingRule();
  if (!rule) return eTableFailed;
  // Every time on one date leads to the same entry: once 09:00 has been added, 15:30 of that day
  // gives the same midnight and is refused.
  const auto date = static_cast<std::int32_t>(rule->StripHoursMins(time));
  if (std::find(m_Exceptions.begin(), m_Exceptions.end(), date) != m_Exceptions.end()) return eTableFailed;
  m_Exceptions.push_back(date);
  return 0;
}

long CRepeateEvtField::RemoveException(long time) {
  const CRepeateDayInfo* rule = RepeatingRule();
  if (!rule) return eTableFailed;
  const auto found = std::find(m_Exceptions.begin(), m_Exceptions.end(),
                               static_cast<std::int32_t>(rule->StripHoursMins(time)));
  if (found == m_Exceptions.end()) return eTableFailed;
  // Later entries move down by one. After index 1 of three is erased, the old index 2 is at 1, and
  // a cursor still at 1 would step past it, so a walk should begin again.
  m_Exceptions.erase(found);
  return 0;
}

int CRepeateEvtField::IsException(long time) const {
  const CRepeateDayInfo* rule = RepeatingRule();
  if (!rule) return 0;
  const auto date = static_cast<std::int32_t>(rule->StripHoursMins(time));
  return std::find(m_Exceptions.begin(), m_Exceptions.end(), date) != m_Exceptions.end();
}

int CRepeateEvtField::GetNumExceptions() const {
  return RepeatingRule() ? static_cast<int>(m_Exceptions.size()) : 0;
}

long CRepeateEvtField::FindFirstException(CDateException& cursor) const {
  if (!RepeatingRule()) return eNotRepeating;
  if (m_Exceptions.empty()) return eNoMoreExceptions;
  cursor.m_Index = 0;
  cursor.m_Date = m_Exceptions.front();
  return 0;
}

long CRepeateEvtField::FindNextException(CDateException& cursor) const {
  if (!RepeatingRule()) return eNotRepeating;
  if (m_Exceptions.empty()) return eNoMoreExceptions;
  // The cursor holds a position, so FindFirstException must come first: a new cursor has index 0
  // and would go straight to 1. From the last of three, index 2, the step gives 3 and the cursor
  // stays as it was. The test for a negative index is there because m_Index is public.
  const long index = cursor.m_Index + 1L;
  if (index < 0 || index >= static_cast<long>(m_Exceptions.size())) return eNoMoreExceptions;
  cursor.m_Index = static_cast<int>(index);
  cursor.m_Date = m_Exceptions[static_cast<std::size_t>(index)];
  return 0;
}
