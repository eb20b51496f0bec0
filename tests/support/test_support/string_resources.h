// A module's string resources as the system gives them, against the class
// library's string table of a module (Windows only): the resources are made
// from the table, so the two must hold the same texts under the same ids.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/string_table.h"

// A module of the build loaded for its resources only (no code of it runs),
// freed with the object.
class CResourceModule {
 public:
  explicit CResourceModule(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    m_hModule = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~CResourceModule() {
    if (m_hModule) FreeLibrary(m_hModule);
  }
  CResourceModule(const CResourceModule&) = delete;
  CResourceModule& operator=(const CResourceModule&) = delete;
  HMODULE Handle() const { return m_hModule; }

 private:
  HMODULE m_hModule = nullptr;
};

// Every id, 0 to 65535, where the resources and the table differ: a text
// one has and the other lacks, or two texts that are not the same. The
// system's text is the resource's UTF-16 as stored (LoadStringW) in code
// page 1252; where the system's own code page is 1252, LoadStringA's too.
inline std::vector<std::string> StringResourceDifferences(HMODULE hResources, HMODULE hTableModule) {
  std::vector<std::string> differences;
  for (UINT id = 0; id <= 0xFFFF; ++id) {
    const char* table = CStringTable::Find(hTableModule, id);
    const wchar_t* stored = nullptr;
    const int length = LoadStringW(hResources, id, reinterpret_cast<LPWSTR>(&stored), 0);
    std::string system;
    if (length > 0) {
      system.resize(static_cast<std::size_t>(length) * 2);
      system.resize(static_cast<std::size_t>(
          WideCharToMultiByte(1252, 0, stored, length, system.data(), static_cast<int>(system.size()), nullptr, nullptr)));
    }
    std::string ansi;
    if (GetACP() == 1252 && length > 0) {
      char buffer[4096];
      ansi.assign(buffer, static_cast<std::size_t>(LoadStringA(hResources, id, buffer, sizeof buffer)));
    }
    const bool same = table ? length > 0 && system == table && (ansi.empty() || ansi == table) : length == 0;
    if (!same)
      differences.push_back(std::to_string(id) + ": table \"" + (table ? table : "(none)") + "\", resources \"" +
                            (length > 0 ? system : "(none)") + "\"");
  }
  return differences;
}
