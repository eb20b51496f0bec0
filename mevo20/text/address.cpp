/*
 * Slices addresses and display names out of mail text by searching for fixed markers; helpers such
 * as CutBefore hand back the whole text when their marker is absent. These searches are
 * case-sensitive, so the functions that look for typed prefixes lowercase their input first.
 * NextAddress is the one function here that changes its argument: a caller repeats it until the
 * result is empty.
 */
#include "text/address.h"

#include <string>

namespace {

// The text after the first `open` up to the next `close` (or the end); the
// whole text when `open` does not occur.
CString Enclosed(const CString& s, char open, char close) {
  const int start = s.Find(open);
  if (start < 0) return s;
  // Starting at start + 1 lets open and close be the same character, as with quotation marks;
  // otherwise the opening one would be found again.
  const int end = s.Find(close, start + 1);
  return end < 0 ? s.Mid(start + 1) : s.Mid(start + 1, end - start - 1);
}

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

CString Lowered(CString s) {
  s.MakeLower();
  return s;
}

CString CutBefore(const CString& s, char ch) {
  const int at = s.Find(ch);
  return at < 0 ? s : s.Left(at);
}

// The text after the first occurrence of the marker (which must occur).
CString After(const CString& s, const char* pszMarker) {
  return s.Mid(s.Find(pszMarker) + static_cast<int>(std::char_traits<char>::length(pszMarker)));
}

// Where a gateway suffix such as " at GATE" starts: the first " at ", when
// the text has an "@" before it; -1 otherwise.
int GatewaySuffixAt(const CString& s) {
  const int at = s.Find(" at ");
  const int sign = s.Find('@');
  return at >= 0 && sign >= 0 && sign < at ? at : -1;
}

// The value of an attribute such as "g=" up to the next ';'; empty when the
// attribute is absent (bPresent tells which).
CString AttributeValue(const CString& s, const char* pszAttribute, char end, bool& bPresent) {
  bPresent = s.Find(pszAttribute) >= 0;
  return bPresent ? CutBefore(After(s, pszAttribute), end) : CString();
}

}  // namespace

CString ParseAddress(const CString& s) { return Lowered(Trimmed(CutBefore(s, '('))); }

bool HasAtSign(const CString& s) { return s.Find('@') >= 0; }

CString ParseDisplayName(const CString& s) {
  CString name = s;
  if (name.Find('(') >= 0) {
    name = Enclosed(name, '(', ')');
    if (HasAtSign(name) && name.Find('<') >= 0) name = Enclosed(name, '<', '>');
  } else if (HasAtSign(name) && name.Find('<') >= 0) {
    const CString before = Trimmed(name.Left(name.Find('<')));
    name = !before.IsEmpty() ? before : Enclosed(name, '<', '>');
  }
  if (name.Find('"') >= 0) name = Enclosed(name, '"', '"');
  if (name.Find('\'') >= 0) name = Enclosed(name, '\'', '\'');
  return Trimmed(name);
}

CString NormalizeAddress(const CString& s) {
  CString address = Lowered(s);
  if (!HasAtSign(address)) return Trimmed(address);
  address = CutBefore(address, '(');
  if (address.Find("smtp:") >= 0) address = After(address, "smtp:");
  if (address.Find('<') >= 0) address = Enclosed(address, '<', '>');
  const int gateway = GatewaySuffixAt(address);
  if (gateway >= 0) address = address.Left(gateway);
  return Lowered(Trimmed(address));
}

CString NameFromAddress(const CString& s) {
  if (s.IsEmpty()) return CString();
  const CString address = Lowered(Trimmed(s));
  CString name;
  if (address.Find("ex:") >= 0 || address.Find("ms:") >= 0) {
    const int slash = address.ReverseFind('/');
    if (slash >= 0) name = address.Mid(slash + 1);
  } else if (address.Find("smtp:") >= 0) {
    const CString rest = After(address, "smtp:");
    if (rest.Find('<') >= 0) name = CutBefore(rest, '<');
  } else if (address.Find("mhs:") >= 0) {
    name = CutBefore(After(address, "mhs:"), '@');
  } else if (address.Find("x400:") >= 0) {
    const CString rest = After(address, "x400:");
    bool bGiven = false;
    bool bSurname = false;
    const CString given = AttributeValue(rest, "g=", ';', bGiven);
    const CString surname = AttributeValue(rest, "s=", ';', bSurname);
    // The space goes in only when both attributes are present: "g=bob;s=smith" gives "bob smith",
    // "s=smith" just "smith".
    name = given + (bGiven && bSurname ? " " : "") + surname;
  } else if (address.Find("x500:") >= 0) {
    bool bPresent = false;
    name = AttributeValue(After(address, "x500:"), "cn=", '/', bPresent);
  } else {
    const int gateway = GatewaySuffixAt(address);
    if (gateway >= 0) name = CutBefore(address.Left(gateway), '<');
  }
  return Trimmed(name);
}

CString NextAddress(CString& list) {
  while (!list.IsEmpty()) {
    const int separator = list.FindOneOf("\r\n,;");
    CString address = separator < 0 ? list : list.Left(separator);
    list = separator < 0 ? CString() : list.Mid(separator + 1);
    address.Trim();
    if (!address.IsEmpty()) return address;
  }
  return CString();
}

CString FormatAddress(const CString& address, const CString& name) {
  if (name.IsEmpty() || name.CompareNoCase(address) == 0) return address;
  CString formatted;
  formatted.Format("%s (%s)", static_cast<const char*>(address), static_cast<const char*>(name));
  return formatted;
}
