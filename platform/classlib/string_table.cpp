/*
 * Keeps an id-to-text map for each module in one process-wide structure behind a single mutex.
 * Register and Unregister work out the module from the address of the entries themselves, while
 * Find searches only the map of the module it is given. Only text pointers are stored, so the
 * strings must live as long as their registration. ModuleOf remembers its answers until either of
 * the two changes the tables.
 */
#include "classlib/string_table.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "os/win32.h"

namespace {

struct Tables {
  std::mutex lock;
  std::map<HMODULE, std::unordered_map<UINT, const char*>> byModule;
  // The module of every address asked about since the last change of the
  // modules with tables (a module loaded later may lie where one was).
  std::unordered_map<const void*, HMODULE> moduleOf;
};

// Built on the first call, so static registrations can use it whatever order files are initialised
// in.
Tables& TheTables() {
  static Tables tables;
  return tables;
}

HMODULE LookUpModule(const void* address) {
  HMODULE module = nullptr;
  // The module's reference count is left alone, so the caller owes no FreeLibrary.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module))
    return nullptr;
  return module;
}

}  // namespace

HMODULE CStringTable::ModuleOf(const void* address) {
  Tables& t = TheTables();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    const auto known = t.moduleOf.find(address);
    if (known != t.moduleOf.end()) return known->second;
  }
  const HMODULE module = LookUpModule(address);
  std::lock_guard<std::mutex> guard(t.lock);
  t.moduleOf[address] = module;
  return module;
}

void CStringTable::Register(const StringResource* entries, std::size_t count) {
  const HMODULE module = LookUpModule(entries);
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  t.moduleOf.clear();
  auto& table = t.byModule[module];
  for (std::size_t i = 0; i < count; ++i) table[entries[i].id] = entries[i].text;
}

void CStringTable::Unregister(const StringResource* entries, std::size_t count) {
  const HMODULE module = LookUpModule(entries);
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  t.moduleOf.clear();
  const auto table = t.byModule.find(module);
  if (table == t.byModule.end()) return;
  for (std::size_t i = 0; i < count; ++i) {
    const auto entry = table->second.find(entries[i].id);
    // The pointers are compared, not the characters: if a later registration gave the id another
    // text, that newer entry stays.
    if (entry != table->second.end() && entry->second == entries[i].text) table->second.erase(entry);
  }
  if (table->second.empty()) t.byModule.erase(table);
}

const char* CStringTable::Find(HMODULE hModule, UINT id) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto table = t.byModule.find(hModule);
  if (table == t.byModule.end()) return nullptr;
  const auto entry = table->second.find(id);
  return entry == table->second.end() ? nullptr : entry->second;
}

#if !defined(_WIN32)
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  const char* text = CStringTable::Find(hInstance ? hInstance : GetModuleHandleA(nullptr), uID);
  if (!text || !lpBuffer || cchBufferMax <= 0) return 0;
  // One byte is kept for the terminator: "plain" with room for 4 copies "pla" and returns 3.
  const int n = std::min(static_cast<int>(std::strlen(text)), cchBufferMax - 1);
  std::memcpy(lpBuffer, text, static_cast<std::size_t>(n));
  lpBuffer[n] = '\0';
  return n;
}
#endif
