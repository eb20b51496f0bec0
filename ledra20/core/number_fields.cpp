/*
 * Implements the three field kinds that hold one 32-bit number, each stored in an archive as its
 * kind followed by the value. Assign and Compare take any field and check its kind first: a
 * mismatch makes Assign fail with the value untouched, while Compare answers 0. The typed
 * operators compare values alone and ignore the kind.
 */
#include "core/number_fields.h"

#include "core/archive32.h"
#include "core/table_status.h"

IMPLEMENT_SERIAL(CIntegerField, CBaseField, 1)
IMPLEMENT_SERIAL(CDateField, CBaseField, 1)
IMPLEMENT_SERIAL(CBoolField, CBaseField, 1)

namespace {

// Compares instead of subtracting, since a difference can overflow: 2147483647 against -1 gives 1
// here, while the subtraction would not fit in 32 bits.
int ThreeWay(std::int32_t mine, std::int32_t theirs) {
  if (theirs < mine) return 1;
  if (theirs > mine) return -1;
  return 0;
}

}  // namespace

// --- CIntegerField

CIntegerField::CIntegerField(int value) : CBaseField(eIntegerType), m_Value(value) {}
CIntegerField::CIntegerField(const CIntegerField& other) : CBaseField(other), m_Value(other.m_Value) {}
CIntegerField::~CIntegerField() = default;

void CIntegerField::Serialize(CArchive& ar) {
  // The kind goes before the number. This order is the stored layout, so changing it would make
  // existing data unreadable.
  SerializeKind(ar, eIntegerType);
  ledra::SerializeInt32(ar, m_Value);
}

long CIntegerField::Assign(const CBaseField& other) {
  const auto* from = FieldOfKind<CIntegerField>(&other, m_Kind);
  if (!from) return eTableFailed;
  int value;
  from->GetValue(value);
  m_Value = value;
  return 0;
}

// A result of 0 means equal or not comparable; a caller that must tell them apart has to check the
// kind itself.
int CIntegerField::Compare(const CBaseField* other) {
  const auto* that = FieldOfKind<CIntegerField>(other, eIntegerType);
  return that ? ThreeWay(m_Value, that->m_Value) : 0;
}

CIntegerField& CIntegerField::operator=(const CIntegerField& other) {
  if (&other != this) {
    // The kind is copied along with the value, which CDateField's operator does not do.
    m_Kind = other.m_Kind;
    m_Value = other.m_Value;
  }
  return *this;
}
int CIntegerField::operator==(const CIntegerField& other) const { return m_Value == other.m_Value; }
int CIntegerField::operator>(const CIntegerField& other) const { return m_Value > other.m_Value; }
int CIntegerField::operator<(const CIntegerField& other) const { return m_Value < other.m_Value; }

int CIntegerField::GetValue(int& out) const {
  out = m_Value;
  return 0;
}

int CIntegerField::SetValue(int value) {
  m_Value = value;
  return 0;
}

// --- CDateField

CDateField::CDateField(long value) : CBaseField(eDateType), m_Value(static_cast<std::int32_t>(value)) {}
CDateField::CDateField(const CDateField& other) : CBaseField(other), m_Value(other.m_Value) {}
CDateField::~CDateField() = default;

void CDateField::Serialize(CArchive& ar) {
  SerializeKind(ar, eDateType);
  ledra::SerializeInt32(ar, m_Value);
}

long CDateField::Assign(const CBaseField& other) {
  const auto* from = FieldOfKind<CDateField>(&other, m_Kind);
  if (!from) return eTableFailed;
  long value;
  from->GetValue(value);
  // The value came from a 32-bit member, so narrowing it again loses nothing.
  m_Value = static_cast<std::int32_t>(value);
  return 0;
}

int CDateField::Compare(const CBaseField* other) {
  const auto* that = FieldOfKind<CDateField>(other, eDateType);
  return that ? ThreeWay(m_Value, that->m_Value) : 0;
}

CDateField& CDateField::operator=(const CDateField& other) {
  if (other.m_Kind == m_Kind) m_Value = other.m_Value;
  return *this;
}
int CDateField::operator==(const CDateField& other) const { return m_Value == other.m_Value; }
int CDateField::operator>(const CDateField& other) const { return m_Value > other.m_Value; }
int CDateField::operator<(const CDateField& other) const { return m_Value < other.m_Value; }

int CDateField::GetValue(long& out) const {
  out = m_Value;
  return 0;
}

int CDateField::SetValue(long value) {
  // Where long has 64 bits, only values within 32 bits are kept intact; the last such moment is
  // 2147483647, which is 2038-01-19 03:14:07 UTC.
  m_Value = static_cast<std::int32_t>(value);
  return 0;
}

// --- CBoolField

CBoolField::CBoolField(int value) : CBaseField(eBoolType), m_Value(value) {}
CBoolField::CBoolField(const CBoolField& other) : CBaseField(other), m_Value(other.m_Value) {}
CBoolField::~CBoolField() = default;

void CBoolField::Serialize(CArchive& ar) {
  SerializeKind(ar, eBoolType);
  ledra::SerializeInt32(ar, m_Value);
}

long CBoolField::Assign(const CBaseField& other) {
  const auto* from = FieldOfKind<CBoolField>(&other, m_Kind);
  if (!from) return eTableFailed;
  // IsTrue hands over the stored number, so a flag of 2 arrives as 2 and not as 1.
  m_Value = from->IsTrue();
  return 0;
}

// Flags are ordered by their stored numbers: 1 and 2 are both true, yet comparing 1 with 2 gives
// -1.
int CBoolField::Compare(const CBaseField* other) {
  const auto* that = FieldOfKind<CBoolField>(other, eBoolType);
  return that ? ThreeWay(m_Value, that->m_Value) : 0;
}

CBoolField& CBoolField::operator=(const CBoolField& other) {
  if (&other != this) {
    m_Kind = other.m_Kind;
    m_Value = other.m_Value;
  }
  return *this;
}
int CBoolField::operator==(const CBoolField& other) const { return m_Value == other.m_Value; }
int CBoolField::operator>(const CBoolField& other) const { return m_Value > other.m_Value; }
int CBoolField::operator<(const CBoolField& other) const { return m_Value < other.m_Value; }

int CBoolField::IsTrue() const { return m_Value; }

int CBoolField::SetBool(int value) {
  m_Value = value;
  return 0;
}
