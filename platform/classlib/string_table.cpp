#include "classlib/string_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {
std::unordered_map<UINT, const char*>& Table() {
  static std::unordered_map<UINT, const char*> table;
  return table;
}
}  // namespace

void CStringTable::Register(const StringResource* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Table()[entries[i].id] = entries[i].text;
}

const char* CStringTable::Find(UINT id) {
  const auto it = Table().find(id);
  return it == Table().end() ? nullptr : it->second;
}

int LoadStringA(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  const char* text = CStringTable::Find(uID);
  if (!text || !lpBuffer || cchBufferMax <= 0) return 0;
  const int n = std::min(static_cast<int>(std::strlen(text)), cchBufferMax - 1);
  std::memcpy(lpBuffer, text, static_cast<std::size_t>(n));
  lpBuffer[n] = '\0';
  return n;
}
