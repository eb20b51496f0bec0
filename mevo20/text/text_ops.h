// Small text helpers of the mail conduit.
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"

// True when part occurs in text, letters compared by code page 1252 rules.
bool ContainsNoCase(const CString& text, const CString& part);
// Replaces every occurrence of find, scanning on after each replacement (so
// line feed -> carriage return + line feed ends). An empty find does nothing.
void ReplaceAll(CString& s, const CString& find, const CString& replacement);
// The value with its bytes in the reverse order: a handheld's big-endian
// number to the desktop's order and back.
WORD SwapWord(WORD value);
DWORD SwapLong(DWORD value);
