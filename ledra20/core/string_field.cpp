/*
 * Implements a text field's storing, loading, copying and comparing. Two separate orders live
 * here: Compare collates the text after its leading blanks, for sorting, while the relational
 * operators all go through CompareBytes and heed the case flag. Assign, GetValue and SetValue
 * share one copying helper, so that running out of memory reaches their callers as a status.
 */
#include "core/string_field.h"

#include <new>

#include "core/table_status.h"
#include "os/win32.h"

IMPLEMENT_SERIAL(CStringField, CBaseField, 1)

// A table's text fields come from the field pool's 32-byte blocks.
static_assert(sizeof(CStringField) <= 32);

namespace {

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Index of the first character that is not blank; -1 for an empty or
// all-blank text.
int FirstNonBlank(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsBlank(text[i])) return static_cast<int>(i);
  return -1;
}

// Copies a text, reporting an exhausted heap as a failure instead of an error.
template <class To>
int CopyText(To& to, std::string_view from) {
  try {
    to = from;
    return 0;
  } catch (const std::bad_alloc&) {
    // Only an exhausted heap becomes a status; other exceptions pass on to the caller.
    return eTableFailed;
  }
}

[[gnu::noinline]] void CopyTextOutOfLine(CFieldText& to, const CString& from) { to.Assign(from.view()); }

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
  // Kind, case flag and text are stored in this order, and loading has to take them in the same
  // order.
  SerializeKind(ar, eStringType);
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_CaseSensitive);
    ar.WriteText(m_Value.view());
  } else {
    LONG flag;
    ar >> flag;
    std::string spill;
    m_Value.Assign(ar.ReadText(spill));
    // Set last, so a text that fails to load with an exception leaves the old case rule in place.
    m_CaseSensitive = flag;
  }
}

long CStringField::Assign(const CBaseField& other) {
  const auto* from = FieldOfKind<CStringField>(&other, m_Kind);
  // Without a matching field to copy from, this field keeps its text. On success only the text
  // changes, not the kind or case flag.
  if (!from) return eTableFailed;
  return CopyText(m_Value, from->m_Value.view());
}

// CTextSortKeys builds keys meant to give this same order, so a change to the blanks skipped, the
// locale or the collation flags must be made there too. The case flag plays no part.
int CStringField::Compare(const CBaseField* other) {
  const auto* that = FieldOfKind<CStringField>(other, eStringType);
  if (!that) return 0;
  const std::string_view mine = m_Value.view(), theirs = that->m_Value.view();
  const int a = FirstNonBlank(mine);
  const int b = FirstNonBlank(theirs);
  if (a >= 0 && b >= 0) {
    const int result = CompareStringA(LOCALE_SYSTEM_DEFAULT, SORT_STRINGSORT, mine.data() + a,
                                      static_cast<int>(mine.size()) - a, theirs.data() + b,
                                      static_cast<int>(theirs.size()) - b);
    // CompareStringA answers 1, 2 or 3 for less, equal or greater; subtracting 2 gives -1, 0 or 1.
    return result - 2;
  }
  // A blank text sorts before one with content, and two blank texts tie whatever their lengths.
  if (a < 0 && b >= 0) return -1;
  if (a >= 0 && b < 0) return 1;
  return 0;
}

int CStringField::IsEmpty() { return m_Value.empty() ? 1 : 0; }

CStringField& CStringField::operator=(const CStringField& other) {
  if (&other != this) {
    m_Kind = other.m_Kind;
    m_Value = other.m_Value;
  }
  return *this;
}

int CStringField::CompareBytes(const CStringField& other) const {
  const auto* mine = reinterpret_cast<const unsigned char*>(m_Value.c_str());
  const auto* theirs = reinterpret_cast<const unsigned char*>(other.m_Value.c_str());
  // Both functions stop at the first null character, unlike Compare, which passes explicit
  // lengths. With "Ab" ignoring case and "ab" heeding it, "Ab" == "ab" holds but "ab" == "Ab" does
  // not.
  return m_CaseSensitive ? _mbscmp(mine, theirs) : _mbsicmp(mine, theirs);
}

int CStringField::operator==(const CStringField& other) const { return CompareBytes(other) == 0; }
int CStringField::operator>(const CStringField& other) const { return CompareBytes(other) > 0; }
int CStringField::operator<(const CStringField& other) const { return CompareBytes(other) < 0; }

long CStringField::GetLength() const { return static_cast<long>(m_Value.size()); }

int CStringField::GetValue(CString& out) const { return CopyText(out, m_Value.view()); }

int CStringField::SetValue(const CString& value) { return CopyText(m_Value, value.view()); }

int CStringField::SkipToFirstValid(const CString& text) const { return FirstNonBlank(text.view()); }

int CStringField::AddCRs(CString& out) const {
  if (m_Value.view().find('\n') == std::string_view::npos) return 0;
  CString converted(m_Value.view());
  converted.Replace("\r", "\r\n");
  out = converted;
  return 1;
}

int CStringField::StripCRs(const CString& text) {
  if (text.Find('\n') < 0) {
    m_Value.Assign(text.view());
    return 0;
  }
  CString kept;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != '\n') {
      kept += text[i];
    } else if (i + 1 < text.GetLength()) {
      // The character after a line feed is copied untested, so of two line feeds in a row the
      // second survives: "a\n\nb" becomes "a\nb". A line feed at the very end is simply dropped.
      kept += text[++i];
    }
  }
  m_Value.Assign(kept.view());
  return 1;
}
