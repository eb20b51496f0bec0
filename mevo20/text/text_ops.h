// Small text and byte-order helpers of the mail conduit.
#pragma once
#include "classlib/cstring.h"

// True when part occurs in text, letters compared by code page 1252 rules.
bool ContainsNoCase(const CString& text, const CString& part);
// Replaces every occurrence of find, scanning on after each replacement (so
// line feed -> carriage return + line feed ends). An empty find does nothing.
void ReplaceAll(CString& s, const CString& find, const CString& replacement);

// Byte order reversal between the handheld's big-endian numbers and the host.
constexpr WORD SwapWord(WORD w) { return static_cast<WORD>((w >> 8) | (w << 8)); }
constexpr DWORD SwapLong(DWORD dw) {
  return (dw >> 24) | ((dw >> 8) & 0x0000FF00u) | ((dw << 8) & 0x00FF0000u) | (dw << 24);
}
