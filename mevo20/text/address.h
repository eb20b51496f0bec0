// Addresses as the handheld writes them ("bob@x.org (Bob Smith)", several
// separated by line ends, commas or semicolons) and as desktop mail systems
// deliver them ("SMTP:bob@x.org", X.400 attribute lists, ...). Pure
// functions; letter case follows code page 1252.
#pragma once
#include "classlib/cstring.h"

// The address part: the text before any "(", trimmed and lowercased.
CString ParseAddress(const CString& s);
// The display-name part, letter case kept: the text in parentheses, or the
// name before a bracketed address, without quotes.
CString ParseDisplayName(const CString& s);
// A desktop address in handheld form: lowercased, without "smtp:" prefix,
// angle brackets, trailing comment or " at " gateway suffix.
CString NormalizeAddress(const CString& s);
bool HasAtSign(const CString& s);
// A display name read from a typed desktop address (ex:, ms:, smtp:, mhs:,
// x400:, x500:), lowercased; empty when the address carries none.
CString NameFromAddress(const CString& s);
// Takes the next address off the front of a list separated by carriage
// returns, line feeds, commas or semicolons. Empty segments (as between the
// two characters of a line end) are skipped, so an empty result means the
// list is used up.
CString NextAddress(CString& list);
// "address (name)", or the address alone when the name is empty or equals
// the address ignoring case.
CString FormatAddress(const CString& address, const CString& name);
