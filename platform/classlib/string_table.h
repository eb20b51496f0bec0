// Per-module string tables (id -> text). Each module registers its table once
// at load time with a static CStringTableRegistration; texts are code page
// 1252 bytes (see CP1252 in classlib/cp1252_literal.h).
#pragma once
#include <cstddef>

#include "classlib/api.h"
#include "os/win_types.h"

struct StringResource {
  UINT id;
  const char* text;
};

class KD_CLASSLIB_API CStringTable {
 public:
  static void Register(const StringResource* entries, std::size_t count);
  // The text of the id, or null when the module has none.
  static const char* Find(UINT id);
};

struct CStringTableRegistration {
  template <std::size_t N>
  explicit CStringTableRegistration(const StringResource (&entries)[N]) {
    CStringTable::Register(entries, N);
  }
};

// Win32's LoadStringA over the module's table (the instance is ignored: each
// module has its own copy of this library and so its own table).
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
