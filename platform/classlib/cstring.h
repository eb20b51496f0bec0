// CString: a counted text of 8-bit characters in code page 1252.
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

#include "classlib/api.h"
#include "classlib/string_table.h"
#include "os/win32/win_types.h"

class KD_CLASSLIB_API CString {
 public:
  CString() = default;
  CString(const char* psz) : m_str(psz ? psz : "") {}
  CString(const char* pch, int nLength) : m_str(pch ? std::string(pch, nLength > 0 ? nLength : 0) : std::string()) {}
  CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
  explicit CString(std::string s) : m_str(std::move(s)) {}
  explicit CString(std::string_view s) : m_str(s) {}

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char GetAt(int nIndex) const { return m_str[static_cast<std::size_t>(nIndex)]; }
  void SetAt(int nIndex, char ch) { m_str[static_cast<std::size_t>(nIndex)] = ch; }
  char operator[](int nIndex) const { return GetAt(nIndex); }
  operator const char*() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }
  std::string_view view() const { return m_str; }

  CString& operator=(const char* psz) {
    m_str = psz ? psz : "";
    return *this;
  }
  // Takes the bytes in place, reusing the storage the text already has. An
  // empty text (as a freshly made one) takes them by the simpler append: its
  // own bytes cannot be among them.
  CString& operator=(std::string_view s) {
    if (m_str.empty()) {
      m_str.append(s);
    } else {
      m_str.assign(s);
    }
    return *this;
  }
  CString& operator=(char ch) {
    m_str.assign(1, ch);
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(const char* psz) {
    if (psz) m_str += psz;
    return *this;
  }
  CString& operator+=(char ch) {
    m_str += ch;
    return *this;
  }

  // Byte comparison, as strcmp: <0, 0, >0.
  int Compare(const char* psz) const;
  // Comparison that folds letters by the code page 1252 rules.
  int CompareNoCase(const char* psz) const;
  // Comparison by the locale's collation.
  int Collate(const char* psz) const;

  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const char* pszCharSet) const;
  CString SpanExcluding(const char* pszCharSet) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();

  void TrimRight();
  void TrimLeft();
  void TrimRight(char chTarget);
  void TrimLeft(char chTarget);
  void TrimRight(const char* pszTargets);
  void TrimLeft(const char* pszTargets);
  void Trim() {
    TrimRight();
    TrimLeft();
  }

  // Positions count from 0; -1 when not found.
  int Find(char ch, int nStart = 0) const;
  int Find(const char* pszSub, int nStart = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* pszCharSet) const;

  int Replace(char chOld, char chNew);
  int Replace(const char* pszOld, const char* pszNew);
  int Remove(char ch);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, const char* psz);
  int Delete(int nIndex, int nCount = 1);

  void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* pszFormat, va_list args);
  void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

  // Direct access to the characters: the buffer holds at least nMinBufLength
  // characters plus a terminator until ReleaseBuffer sets the length (-1:
  // up to the first zero).
  char* GetBuffer(int nMinBufLength);
  char* GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);

  // Loads the text with this id from the string table of the module whose
  // code calls this; false (and the text unchanged) when that table has none.
  KD_MODULE_LOCAL BOOL LoadString(UINT nID) { return LoadString(CStringTable::ModuleOf(&kd::g_moduleAnchor), nID); }
  // The same from the table of the given module.
  BOOL LoadString(HMODULE hModule, UINT nID);

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
  friend bool operator>(const CString& a, const CString& b) { return b.m_str < a.m_str; }
  friend bool operator<=(const CString& a, const CString& b) { return !(b.m_str < a.m_str); }
  friend bool operator>=(const CString& a, const CString& b) { return !(a.m_str < b.m_str); }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_str + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString(std::string(a ? a : "") + b.m_str); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }
  friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_str); }

 private:
  std::string m_str;
};
