// String tables (id -> text), one per module: the program and every shared
// library it loads keep their own, as their resources are their own. A module
// registers its table once at load time with a static
// CStringTableRegistration, which takes it back when the module is unloaded.
// Texts are code page 1252 bytes (see CP1252 in classlib/cp1252_literal.h).
//
// Every lookup names the module it looks in: LoadStringA by its instance
// handle (null: the program), CString::LoadString the module whose code
// calls it. When two modules hold the same id, each finds its own text: the
// module that asks wins, and no module falls back on another's table.
#pragma once
#include <cstddef>

#include "classlib/api.h"
#include "os/win32/win_types.h"

struct StringResource {
  UINT id;
  const char* text;
};

class KD_CLASSLIB_API CStringTable {
 public:
  // Adds the entries to the table of the module that holds them (a later
  // entry of the same module replaces an earlier one of the same id).
  static void Register(const StringResource* entries, std::size_t count);
  // Takes back what Register added for these entries.
  static void Unregister(const StringResource* entries, std::size_t count);
  // The text of the id in the module's table, or null when it has none.
  static const char* Find(HMODULE hModule, UINT id);
  // The module that holds the address (code or data); null when none does.
  static HMODULE ModuleOf(const void* address);
};

class CStringTableRegistration {
 public:
  template <std::size_t N>
  explicit CStringTableRegistration(const StringResource (&entries)[N]) : m_entries(entries), m_count(N) {
    CStringTable::Register(entries, N);
  }
  ~CStringTableRegistration() { CStringTable::Unregister(m_entries, m_count); }
  CStringTableRegistration(const CStringTableRegistration&) = delete;
  CStringTableRegistration& operator=(const CStringTableRegistration&) = delete;

 private:
  const StringResource* m_entries;
  std::size_t m_count;
};

namespace kd {
// One byte in every module that uses the class library (KD_MODULE_LOCAL): its
// address names the module whose code takes it.
KD_MODULE_LOCAL inline char g_moduleAnchor = 0;
}  // namespace kd

#if !defined(_WIN32)
// Win32's LoadStringA over the table of the module hInstance (the program's
// for null). Returns the length copied, 0 when the module has no such text.
// On Windows it is the system's, over the module's string resources.
KD_CLASSLIB_API int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
#endif
