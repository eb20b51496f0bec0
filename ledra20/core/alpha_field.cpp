#include "core/alpha_field.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/table_status.h"
#include "os/win32.h"

IMPLEMENT_SERIAL(CAlphaField, CBaseField, 1)

CAlphaField::CAlphaField(const char* data, long length) : CBaseField(eAlphaType), m_Length(0) {
  if (length > 0 && data) Replace(data, length);
}

CAlphaField::CAlphaField(const CAlphaField& other) : CBaseField(other), m_Length(0) {
  Replace(other.m_pData.get(), other.m_Length);
}

CAlphaField::~CAlphaField() = default;

// The old bytes go first, so data must not point into this field's own buffer.
bool CAlphaField::Replace(const char* data, long length) {
  m_pData.reset();
  m_Length = 0;
  if (length <= 0 || !data) return true;
  m_pData.reset(new (std::nothrow) char[static_cast<std::size_t>(length)]);
  if (!m_pData) return false;
  std::memcpy(m_pData.get(), data, static_cast<std::size_t>(length));
  m_Length = static_cast<std::int32_t>(length);
  return true;
}

void CAlphaField::Serialize(CArchive& ar) {
  SerializeKind(ar, eAlphaType);
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_Length);
    if (m_Length > 0) ar.Write(m_pData.get(), static_cast<UINT>(m_Length));
    return;
  }
  LONG length;
  ar >> length;
  m_pData.reset();
  m_Length = 0;
  if (length <= 0) return;
  // The bytes must be there before a buffer of that size is taken.
  ar.EnsureAvailable(static_cast<std::uint64_t>(length));
  // The bytes land in a local buffer, so the field stays empty if ReadExact throws.
  auto bytes = std::make_unique<char[]>(static_cast<std::size_t>(length));
  ar.ReadExact(bytes.get(), static_cast<UINT>(length));
  m_pData = std::move(bytes);
  m_Length = length;
}

long CAlphaField::Assign(const CBaseField& other) {
  const auto* from = FieldOfKind<CAlphaField>(&other, m_Kind);
  if (!from || from == this) return eTableFailed;
  m_pData.reset();
  m_Length = 0;
  const long length = from->GetLength();
  if (length <= 0) return eTableFailed;
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<std::size_t>(length)]);
  if (!bytes) return eTableFailed;
  from->GetValue(bytes.get(), length);
  m_pData = std::move(bytes);
  m_Length = static_cast<std::int32_t>(length);
  return 0;
}

// A result of 0 does not imply operator==: "abc" against "abcdef" matches over the three common
// bytes and gives 0, though the lengths differ.
int CAlphaField::Compare(const CBaseField* other) {
  const auto* that = FieldOfKind<CAlphaField>(other, eAlphaType);
  if (!that) return 0;
  if (*this > *that) return 1;
  if (*this < *that) return -1;
  return 0;
}

CAlphaField& CAlphaField::operator=(const CAlphaField& other) {
  if (&other != this) {
    m_Kind = other.m_Kind;
    Replace(other.m_pData.get(), other.m_Length);
  }
  return *this;
}

// Two empty fields are not equal here, since neither has a buffer.
int CAlphaField::operator==(const CAlphaField& other) const {
  if (!m_pData || !other.m_pData || m_Length != other.m_Length) return 0;
  return _strnicmp(m_pData.get(), other.m_pData.get(), static_cast<std::size_t>(m_Length)) == 0;
}

// result is set only when this returns true, so callers must test the return value first.
bool CAlphaField::CompareCommon(const CAlphaField& other, int& result) const {
  const std::int32_t n = std::min(m_Length, other.m_Length);
  if (!m_pData || !other.m_pData || n <= 0) return false;
  result = _strnicmp(m_pData.get(), other.m_pData.get(), static_cast<std::size_t>(n));
  return true;
}

int CAlphaField::operator>(const CAlphaField& other) const {
  int result;
  return CompareCommon(other, result) && result > 0;
}

int CAlphaField::operator<(const CAlphaField& other) const {
  int result;
  return CompareCommon(other, result) && result < 0;
}

long CAlphaField::GetLength() const { return m_Length; }

int CAlphaField::GetValue(char* dest, long size) const {
  if (size < m_Length) return eTableFailed;
  if (m_Length > 0) std::memcpy(dest, m_pData.get(), static_cast<std::size_t>(m_Length));
  return 0;
}

int CAlphaField::SetValue(const char* src, long length) {
  if (length > 0 && !src) return eTableFailed;
  if (length != m_Length) {
    m_pData.reset();
    m_Length = 0;
    if (length > 0) {
      m_pData.reset(new (std::nothrow) char[static_cast<std::size_t>(length)]);
      if (!m_pData) return eTableFailed;
    }
  }
  if (length <= 0) return eTableFailed;
  std::memmove(m_pData.get(), src, static_cast<std::size_t>(length));
  m_Length = static_cast<std::int32_t>(length);
  return 0;
}
