#include "os/win32/modules.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "os/internal/module_names.h"
#include "os/internal/paths.h"

namespace {

// A module handle is the loader's record of the shared object. It is only
// ever compared with the records of the objects that are loaded now, so a
// stale or made-up handle is recognised without being read.
link_map* AsMap(HMODULE h) { return reinterpret_cast<link_map*>(h); }
HMODULE AsModule(link_map* map) { return reinterpret_cast<HMODULE>(map); }

// The uses that LoadLibraryA (or GetModuleHandleExA) counted on one object,
// and the loader handle to end each of them with (the loader gives the same
// handle for every load of an object).
struct CountedUses {
  link_map* map;
  void* handle;
  unsigned uses;
};

// Plain data that no destructor ever ends: a library's detach at process
// exit may still free the modules it loaded after every static destructor
// of the process has run.
constexpr std::size_t kMaxLoadedModules = 128;
struct Loads {
  std::mutex lock;
  CountedUses byModule[kMaxLoadedModules];

  CountedUses* Find(link_map* map) {
    for (CountedUses& entry : byModule)
      if (map && entry.map == map) return &entry;
    return nullptr;
  }
  // Counts one more use; false when every entry is taken.
  bool Count(link_map* map, void* handle) {
    CountedUses* entry = Find(map);
    if (!entry) entry = FreeEntry();
    if (!entry) return false;
    if (entry->uses == 0) *entry = {map, handle, 0};
    ++entry->uses;
    return true;
  }
  CountedUses* FreeEntry() {
    for (CountedUses& entry : byModule)
      if (entry.uses == 0) return &entry;
    return nullptr;
  }
  // Ends one use: the loader handle to close it with; null when the object
  // has no counted use.
  void* Release(link_map* map) {
    CountedUses* entry = Find(map);
    if (!entry) return nullptr;
    void* handle = entry->handle;
    if (--entry->uses == 0) *entry = {};
    return handle;
  }
};
static_assert(std::is_trivially_destructible_v<Loads>);

constinit Loads g_loads{};

Loads& TheLoads() { return g_loads; }

// The program's own record heads the loader's list for the life of the
// process: it is asked for once.
link_map* ProgramMap() {
  static link_map* const program = [] {
    void* self = dlopen(nullptr, RTLD_LAZY);
    link_map* map = nullptr;
    if (self) {
      dlinfo(self, RTLD_DI_LINKMAP, &map);
      dlclose(self);
    }
    return map;
  }();
  return program;
}

bool IsLoaded(link_map* wanted) {
  if (!wanted) return false;
  for (link_map* map = ProgramMap(); map; map = map->l_next)
    if (map == wanted) return true;
  return false;
}

link_map* MapOfAddress(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
  return map;
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string PathOf(link_map* map) {
  if (map == ProgramMap() || !map->l_name || !*map->l_name) return ProgramPath();
  char resolved[PATH_MAX];
  return realpath(map->l_name, resolved) ? std::string(resolved) : std::string(map->l_name);
}

// A loader handle for a loaded object, to look names up in it; closed by the caller.
void* OpenLoaded(link_map* map) {
  if (map == ProgramMap()) return dlopen(nullptr, RTLD_LAZY);
  return dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return text.size() >= n && strncasecmp(text.c_str() + text.size() - n, suffix, n) == 0;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folders searched for a name without a folder, in order: first that of
// the module whose code asks (caller is an address in it), not that of this
// library, which every module of the process shares.
std::vector<std::string> SearchFolders(const void* caller) {
  std::vector<std::string> folders;
  if (link_map* own = MapOfAddress(caller)) {
    const std::string folder = FolderOf(PathOf(own));
    if (!folder.empty()) folders.push_back(folder);
  }
  if (const char* list = std::getenv(os_modules::kSearchPathVariable)) {
    std::string entries = list;
    std::size_t start = 0;
    while (start <= entries.size()) {
      const auto colon = entries.find(':', start);
      const std::string entry = entries.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!entry.empty() && entry.front() == '/') folders.push_back(entry);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  return folders;
}

// The file of that name in the folder, found without regard to case.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
  struct stat st {};
  const std::string exact = folder + "/" + name;
  if (stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    const std::string candidate = folder + "/" + entry->d_name;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      found = candidate;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::optional<std::string> Locate(const char* moduleName, const void* caller) {
  const std::string path = os_paths::ToHost(moduleName);
  const auto slash = path.find_last_of('/');
  const std::string fileName = os_modules::HostFileName(slash == std::string::npos ? path.c_str()
                                                                                    : path.c_str() + slash + 1);
  if (slash == std::string::npos) {
    for (const std::string& folder : SearchFolders(caller))
      if (auto found = FindInFolder(folder, fileName)) return found;
    return std::nullopt;
  }
  const std::string folder = path.substr(0, slash);
  if (path.front() == '/') return FindInFolder(folder.empty() ? "/" : folder, fileName);
  for (const std::string& base : SearchFolders(caller))
    if (auto found = FindInFolder(base + "/" + folder, fileName)) return found;
  return std::nullopt;
}

HMODULE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

namespace os_modules {

std::string HostEntryName(const char* lpProcName) {
  const std::string name = lpProcName;
  const std::size_t at = name.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == name.size()) return name;
  for (std::size_t i = at + 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return name;
  return name.substr(0, at);
}

std::string HostFileName(const char* lpModuleName) {
  std::string name = lpModuleName ? lpModuleName : "";
  if (EndsWithNoCase(name, ".so") || name.find(".so.") != std::string::npos) return name;
  if (EndsWithNoCase(name, ".dll")) name.resize(name.size() - 4);
  return "lib" + name + ".so";
}

}  // namespace os_modules

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  // The return address lies in the code that called: the module it belongs
  // to is the one whose folder comes first.
  const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
  if (!lpLibFileName || !*lpLibFileName) return Fail(ERROR_MOD_NOT_FOUND);
  const auto path = Locate(lpLibFileName, caller);
  if (!path) return Fail(ERROR_MOD_NOT_FOUND);
  void* handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Fail(ERROR_MOD_NOT_FOUND);
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) {
    dlclose(handle);
    return Fail(ERROR_MOD_NOT_FOUND);
  }
  Loads& loads = TheLoads();
  std::lock_guard<std::mutex> guard(loads.lock);
  if (!loads.Count(map, handle)) {
    dlclose(handle);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return AsModule(map);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  void* handle = nullptr;
  {
    Loads& loads = TheLoads();
    std::lock_guard<std::mutex> guard(loads.lock);
    handle = loads.Release(AsMap(hLibModule));
    if (!handle) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  dlclose(handle);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  link_map* map = AsMap(hModule);
  if (!IsLoaded(map)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!lpProcName || !*lpProcName) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  const std::string entryName = os_modules::HostEntryName(lpProcName);
  void* symbol = nullptr;
  Loads& loads = TheLoads();
  std::unique_lock<std::mutex> hold(loads.lock);
  if (const CountedUses* counted = loads.Find(map); counted && counted->uses > 0) {
    // A module LoadLibraryA counted is looked up through its own loader
    // handle, which stays open while the lock keeps FreeLibrary away.
    symbol = dlsym(counted->handle, entryName.c_str());
  } else {
    hold.unlock();
    void* handle = OpenLoaded(map);
    if (!handle) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    symbol = dlsym(handle, entryName.c_str());
    dlclose(handle);
  }
  if (hold.owns_lock()) hold.unlock();
  // The loader also searches the object's dependencies; only its own exports count.
  if (!symbol || MapOfAddress(symbol) != map) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return AsModule(ProgramMap());
  const std::string path = os_paths::ToHost(lpModuleName);
  const auto slash = path.find_last_of('/');
  const std::string wanted = os_modules::HostFileName(slash == std::string::npos ? path.c_str()
                                                                                  : path.c_str() + slash + 1);
  // A name with an absolute folder must match the folder as well.
  const bool anyFolder = slash == std::string::npos || path.front() != '/';
  for (link_map* map = ProgramMap(); map; map = map->l_next) {
    const std::string loaded = PathOf(map);
    const auto cut = loaded.find_last_of('/');
    const std::string fileName = cut == std::string::npos ? loaded : loaded.substr(cut + 1);
    if (strcasecmp(fileName.c_str(), wanted.c_str()) != 0) continue;
    if (anyFolder || FolderOf(loaded) == path.substr(0, slash)) return AsModule(map);
  }
  return Fail(ERROR_MOD_NOT_FOUND);
}

BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
  if (!phModule) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phModule = nullptr;
  HMODULE module = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                       ? AsModule(MapOfAddress(static_cast<const void*>(lpModuleName)))
                       : GetModuleHandleA(lpModuleName);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (!(dwFlags & (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT | GET_MODULE_HANDLE_EX_FLAG_PIN))) {
    // Count a use, as LoadLibraryA would, so that FreeLibrary can end it.
    void* handle = OpenLoaded(AsMap(module));
    if (!handle) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    Loads& loads = TheLoads();
    std::lock_guard<std::mutex> guard(loads.lock);
    if (!loads.Count(AsMap(module), handle)) {
      dlclose(handle);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  *phModule = module;
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  link_map* map = hModule ? AsMap(hModule) : ProgramMap();
  if (!IsLoaded(map)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const std::string path = PathOf(map);
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const DWORD n = static_cast<DWORD>(std::min<std::size_t>(path.size(), nSize - 1));
  std::memcpy(lpFilename, path.data(), n);
  lpFilename[n] = '\0';
  if (path.size() >= nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  SetLastError(ERROR_SUCCESS);
  return n;
}
