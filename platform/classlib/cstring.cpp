/*
 * Text operations on a byte string held in m_str: comparing, slicing, trimming, searching,
 * editing, formatting and loading from a string table. Positions and counts are in bytes, and case
 * follows code page 1252. Slices come back as new strings and pass through Mid, which brings its
 * arguments into range; edits change m_str in place. Direct writing goes in pairs: GetBuffer hands
 * out the bytes, and ReleaseBuffer then settles the length.
 */
#include "classlib/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/string_table.h"
#include "os/win32.h"
#include "os/host_ext.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int CString::Compare(const char* psz) const {
  const std::string_view other = psz ? psz : "";
  // Bytes compare as unsigned, so 0xE9 sorts after 'z'. This text counts in full, even past a zero
  // byte, while psz ends at its first one.
  return Sign(std::string_view(m_str).compare(other));
}

int CString::CompareNoCase(const char* psz) const { return Sign(cp1252::CompareNoCase(m_str, psz ? psz : "")); }

int CString::Collate(const char* psz) const {
  // CompareStringA answers 1, 2 or 3 for less, equal or greater; taking 2 away gives -1, 0 or 1.
  return CompareStringA(LOCALE_USER_DEFAULT, 0, m_str.c_str(), GetLength(), psz ? psz : "", -1) - 2;
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - nFirst); }

CString CString::Mid(int nFirst, int nCount) const {
  // The start is clamped first because the limit for the count depends on it and must not be
  // negative. On "abcde", Mid(3, 10) becomes (3, 2) and gives "de"; Mid(9, 2) becomes (5, 0) and
  // gives an empty text.
  nFirst = std::clamp(nFirst, 0, GetLength());
  nCount = std::clamp(nCount, 0, GetLength() - nFirst);
  return CString(m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  nCount = std::clamp(nCount, 0, GetLength());
  return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(const char* pszCharSet) const {
  // With no byte outside the set, n is npos and substr takes the whole text. An empty set stops at
  // 0 and gives an empty text.
  const std::size_t n = m_str.find_first_not_of(pszCharSet ? pszCharSet : "");
  return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const {
  const std::size_t n = m_str.find_first_of(pszCharSet ? pszCharSet : "");
  return CString(m_str.substr(0, n));
}

void CString::MakeUpper() {
  for (char& c : m_str) c = cp1252::ToUpper(c);
}

void CString::MakeLower() {
  for (char& c : m_str) c = cp1252::ToLower(c);
}

void CString::MakeReverse() { std::reverse(m_str.begin(), m_str.end()); }

void CString::TrimRight() {
  std::size_t n = m_str.size();
  while (n > 0 && IsSpace(m_str[n - 1])) --n;
  m_str.resize(n);
}

void CString::TrimLeft() {
  std::size_t n = 0;
  while (n < m_str.size() && IsSpace(m_str[n])) ++n;
  m_str.erase(0, n);
}

void CString::TrimRight(char chTarget) {
  std::size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == chTarget) --n;
  m_str.resize(n);
}

void CString::TrimLeft(char chTarget) {
  std::size_t n = 0;
  while (n < m_str.size() && m_str[n] == chTarget) ++n;
  m_str.erase(0, n);
}

void CString::TrimRight(const char* pszTargets) {
  const std::size_t last = m_str.find_last_not_of(pszTargets ? pszTargets : "");
  m_str.resize(last == std::string::npos ? 0 : last + 1);
}

void CString::TrimLeft(const char* pszTargets) {
  const std::size_t first = m_str.find_first_not_of(pszTargets ? pszTargets : "");
  m_str.erase(0, first == std::string::npos ? m_str.size() : first);
}

int CString::Find(char ch, int nStart) const {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  const std::size_t at = m_str.find(ch, static_cast<std::size_t>(nStart));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* pszSub, int nStart) const {
  // Unlike the search for a character, a start equal to the length is allowed: Find("", 3) on
  // "abc" gives 3.
  if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
  const std::size_t at = m_str.find(pszSub, static_cast<std::size_t>(nStart));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const std::size_t at = m_str.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* pszCharSet) const {
  const std::size_t at = m_str.find_first_of(pszCharSet ? pszCharSet : "");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char chOld, char chNew) {
  int count = 0;
  for (char& c : m_str)
    if (c == chOld) {
      c = chNew;
      ++count;
    }
  return count;
}

int CString::Replace(const char* pszOld, const char* pszNew) {
  const std::string_view from = pszOld ? pszOld : "";
  const std::string_view to = pszNew ? pszNew : "";
  // An empty pattern matches everywhere without moving pos forward, so the loop below would not
  // end.
  if (from.empty()) return 0;
  int count = 0;
  std::string out;
  std::size_t pos = 0;
  // The search resumes after each match and does not look at inserted text: on "aaa", replacing
  // "aa" with "b" gives "ba" and 1. m_str stays untouched until the end, so both arguments may
  // point into it.
  for (std::size_t at; (at = m_str.find(from, pos)) != std::string::npos; pos = at + from.size()) {
    out.append(m_str, pos, at - pos).append(to);
    ++count;
  }
  out.append(m_str, pos, std::string::npos);
  m_str = std::move(out);
  return count;
}

int CString::Remove(char ch) {
  const std::size_t before = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch) { return Insert(nIndex, std::string(1, ch).c_str()); }

int CString::Insert(int nIndex, const char* psz) {
  nIndex = std::clamp(nIndex, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(nIndex), psz ? psz : "");
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  // A negative index moves to 0 without shortening the count: Delete(-2, 3) removes the first
  // three bytes.
  if (nIndex < 0) nIndex = 0;
  if (nCount > 0 && nIndex < GetLength()) m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(nCount));
  return GetLength();
}

void CString::FormatV(const char* pszFormat, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so the first pass runs on a copy and args is left for the second,
  // which writes.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
  va_end(copy);
  if (n < 0) {
    m_str.clear();
    return;
  }
  // One byte more than the text, for the terminator vsnprintf writes; the resize below drops it.
  // Formatting into a separate string lets arguments point at this object's own text.
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), pszFormat, args);
  out.resize(static_cast<std::size_t>(n));
  m_str = std::move(out);
}

void CString::Format(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...) {
  CString tail;
  va_list args;
  va_start(args, pszFormat);
  tail.FormatV(pszFormat, args);
  va_end(args);
  m_str += tail.m_str;
}

char* CString::GetBuffer(int nMinBufLength) {
  // Growing changes the length too: GetLength counts the added zero bytes until ReleaseBuffer cuts
  // them off.
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<std::size_t>(nMinBufLength));
  return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength) {
  m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // A negative length means up to the first zero byte: after GetBuffer(10) on an empty string and
  // writing "abc", the length becomes 3.
  if (nNewLength < 0) nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
  m_str.resize(static_cast<std::size_t>(std::min(nNewLength, GetLength())));
}

BOOL CString::LoadString(HMODULE hModule, UINT nID) {
  const char* text = CStringTable::Find(hModule, nID);
  // An identifier that is not found leaves the current text as it was.
  if (!text) return FALSE;
  m_str = text;
  return TRUE;
}
