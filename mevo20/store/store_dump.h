// A readable listing of a "mail.dat" for support: every stored field,
// message after message. A damaged file is listed as far as it can be read,
// followed by where and why the reading stopped. Texts are written as they
// are stored (code page 1252), control characters escaped, one field a line.
#pragma once
#include <ostream>

// True when the whole file was read.
bool DumpMessageStore(const char* pszPath, std::ostream& out);
