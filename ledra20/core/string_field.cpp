#include "core/string_field.h"

#include <new>

#include "os/win32.h"

IMPLEMENT_SERIAL(CStringField, CBaseField, 1)

namespace {

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Copies a text, reporting an exhausted heap as a failure instead of an error.
int CopyText(CString& to, const CString& from) {
  try {
    to = from;
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

[[gnu::noinline]] void CopyTextOutOfLine(CString& to, const CString& from) { to = from; }

}  // namespace

CStringField::CStringField() : CBaseField(eNoType), m_CaseSensitive(0) {}

// Tables make every text field empty before reading its value: an empty
// text is not copied, and the copy stays out of line, so that making an
// empty field inlined into a table's field maker costs a few stores.
CStringField::CStringField(const CString& text, int caseSensitive)
    : CBaseField(eStringType), m_CaseSensitive(caseSensitive) {
  if (!text.IsEmpty()) CopyTextOutOfLine(m_Value, text);
}

CStringField::CStringField(const CStringField& other)
    : CBaseField(other), m_CaseSensitive(other.m_CaseSensitive), m_Value(other.m_Value) {}

CStringField::~CStringField() = default;

void CStringField::Serialize(CArchive& ar) {
  SerializeKind(ar, eStringType);
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_CaseSensitive) << m_Value;
  } else {
    LONG flag;
    ar >> flag >> m_Value;
    m_CaseSensitive = flag;
  }
}

long CStringField::Assign(const CBaseField& other) {
  const auto* from = FieldOfKind<CStringField>(&other, m_Kind);
  if (!from) return -1;
  return from->GetValue(m_Value) == 0 ? 0 : -1;
}

int CStringField::Compare(const CBaseField* other) {
  const auto* that = FieldOfKind<CStringField>(other, eStringType);
  if (!that) return 0;
  const int a = SkipToFirstValid(m_Value);
  const int b = SkipToFirstValid(that->m_Value);
  if (a >= 0 && b >= 0) {
    const int result = CompareStringA(LOCALE_SYSTEM_DEFAULT, SORT_STRINGSORT, static_cast<const char*>(m_Value) + a,
                                      m_Value.GetLength() - a, static_cast<const char*>(that->m_Value) + b,
                                      that->m_Value.GetLength() - b);
    return result - 2;
  }
  if (a < 0 && b >= 0) return -1;
  if (a >= 0 && b < 0) return 1;
  return 0;
}

int CStringField::IsEmpty() { return m_Value.GetLength() == 0 ? 1 : 0; }

CStringField& CStringField::operator=(const CStringField& other) {
  if (&other != this) {
    m_Kind = other.m_Kind;
    m_Value = other.m_Value;
  }
  return *this;
}

int CStringField::CompareBytes(const CStringField& other) const {
  const auto* mine = reinterpret_cast<const unsigned char*>(static_cast<const char*>(m_Value));
  const auto* theirs = reinterpret_cast<const unsigned char*>(static_cast<const char*>(other.m_Value));
  return m_CaseSensitive ? _mbscmp(mine, theirs) : _mbsicmp(mine, theirs);
}

int CStringField::operator==(const CStringField& other) const { return CompareBytes(other) == 0; }
int CStringField::operator>(const CStringField& other) const { return CompareBytes(other) > 0; }
int CStringField::operator<(const CStringField& other) const { return CompareBytes(other) < 0; }

long CStringField::GetLength() const { return m_Value.GetLength(); }

int CStringField::GetValue(CString& out) const { return CopyText(out, m_Value); }

int CStringField::SetValue(const CString& value) { return CopyText(m_Value, value); }

int CStringField::SkipToFirstValid(const CString& text) const {
  for (int i = 0; i < text.GetLength(); ++i)
    if (!IsBlank(text[i])) return i;
  return -1;
}

int CStringField::AddCRs(CString& out) const {
  if (m_Value.IsEmpty() || m_Value.Find('\n') < 0) return 0;
  CString converted = m_Value;
  converted.Replace("\r", "\r\n");
  out = converted;
  return 1;
}

int CStringField::StripCRs(const CString& text) {
  if (text.Find('\n') < 0) {
    m_Value = text;
    return 0;
  }
  CString kept;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != '\n') {
      kept += text[i];
    } else if (i + 1 < text.GetLength()) {
      kept += text[++i];
    }
  }
  m_Value = kept;
  return 1;
}
