/*
 * Walks folders and resolves paths behind Win32 calls, using the POSIX directory functions.
 * FindFirstFileA splits the search text into folder and pattern, opens the folder and hands out a
 * FindHandle; from then on it and FindNextFileA both read through NextMatch, which skips names
 * that don't fit and fills the record through Describe. The read position lives in the handle's
 * stream, so a walk only goes forward, and FindClose has to end it. GetFullPathNameA stands apart:
 * it works on the text of the path and asks the host only for the current folder.
 */
#include "os/win32/dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/win32/files.h"
#include "os/host_ext.h"
#include "os/internal/last_error.h"
#include "os/internal/paths.h"

namespace {

// Held by a unique_ptr until FindFirstFileA succeeds, then by the caller as a HANDLE. Copying is
// barred because two owners would close the same stream twice.
struct FindHandle {
  DIR* dir = nullptr;
  std::string pattern;
  bool matchesAll = false;  // "*" or "*.*", the pattern of nearly every walk
  FindHandle() = default;
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (dir) closedir(dir);
  }
};

bool SameLetter(char a, char b) { return cp1252::ToLower(a) == cp1252::ToLower(b); }

// Wildcard match with one point of return for the last '*' seen, which is
// enough for '*' and '?' patterns.
bool Matches(const std::string& pattern, const char* name) {
  const char* p = pattern.c_str();
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    // Tested before the letters, so that a '*' in the name can't use up the pattern's star as an
    // ordinary character.
    if (*p == '*') {
      star = p++;
      resume = name;
    } else if (*p == '?' || (*p && SameLetter(*p, *name))) {
      ++p;
      ++name;
    } else if (star) {
      // The star takes one more character and the rest is tried again: "a*c" on "abcc" first lets
      // it take "b", fails at the last "c", then lets it take "bc" and matches.
      p = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // With the name used up, only stars may be left over: "a*" matches "a", "a?" does not.
  return *p == '\0';
}

// 100-nanosecond intervals since 1601-01-01 UTC.
FILETIME ToFileTime(const struct timespec& ts) {
  constexpr std::uint64_t kEpochDifference = 11644473600ULL;
  // 1970-01-01 comes out as 116444736000000000. Seconds before 1970 are negative, but the unsigned
  // sum wraps back to the right value.
  const std::uint64_t ticks = (static_cast<std::uint64_t>(ts.tv_sec) + kEpochDifference) * 10000000ULL +
                              static_cast<std::uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Expects st to describe the name itself, not a link's target; otherwise the link branch is never
// taken.
DWORD AttributesOf(int dirFd, const char* name, const struct stat& st) {
  DWORD attrs = 0;
  if (S_ISLNK(st.st_mode)) {
    attrs |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target {};
    // This call does follow the link, so a link to a folder also counts as a folder, while a
    // dangling one keeps only the reparse mark.
    if (fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) attrs |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (S_ISDIR(st.st_mode)) {
    attrs |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    // Windows marks every file written since the last backup, which on a
    // host that keeps no such mark is every file.
    attrs |= FILE_ATTRIBUTE_ARCHIVE;
  }
  if (!(st.st_mode & S_IWUSR)) attrs |= FILE_ATTRIBUTE_READONLY;
  if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) attrs |= FILE_ATTRIBUTE_HIDDEN;
  return attrs ? attrs : FILE_ATTRIBUTE_NORMAL;
}

void Describe(int dirFd, const char* name, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof *data);
  // The record was zeroed above, so a name cut to MAX_PATH - 1 bytes still ends in a zero.
  std::memcpy(data->cFileName, name, std::min<std::size_t>(std::strlen(name), MAX_PATH - 1));
  struct stat st {};
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;  // vanished since it was listed
    return;
  }
  data->dwFileAttributes = AttributesOf(dirFd, name, st);
  data->ftLastWriteTime = ToFileTime(st.st_mtim);
  // struct stat carries no creation time; the last write stands in for it.
  data->ftCreationTime = data->ftLastWriteTime;
  data->ftLastAccessTime = ToFileTime(st.st_atim);
  if (!S_ISDIR(st.st_mode)) {
    data->nFileSizeLow = static_cast<DWORD>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
  }
}

// The folder as the host spells it (os_paths::ToHost), in a buffer of the
// thread's that keeps its size: a walk opens folder after folder, each a path
// of its own. The host's separator is the slash, so only backslashes change.
const char* HostFolder(std::string_view folder) {
  static_assert(os_paths::kHostSeparator == '/');
  // The returned pointer holds only until the thread's next call, which reuses the buffer.
  thread_local std::string host;
  host.assign(folder);
  for (std::size_t at = host.find('\\'); at != std::string::npos; at = host.find('\\', at + 1)) host[at] = '/';
  return host.c_str();
}

// Reads entries until one matches; false at the end of the folder.
bool NextMatch(FindHandle& h, WIN32_FIND_DATAA* data) {
  while (const dirent* entry = readdir(h.dir)) {
    if (!h.matchesAll && !Matches(h.pattern, entry->d_name)) continue;
    Describe(dirfd(h.dir), entry->d_name, data);
    return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR lpFileName, WIN32_FIND_DATAA* lpFindFileData) {
  const std::string_view search = lpFileName ? lpFileName : "";
  const std::size_t cut = search.find_last_of("/\\");
  auto h = std::make_unique<FindHandle>();
  h->pattern = cut == std::string_view::npos ? search : search.substr(cut + 1);
  // "*.*" has to be caught here: Matches would demand a dot and leave out a name such as "README".
  h->matchesAll = h->pattern == "*" || h->pattern == "*.*";
  h->dir = opendir(HostFolder(cut == std::string_view::npos ? "."
                              : cut == 0                    ? "/"
                                                            : search.substr(0, cut)));
  if (!h->dir) {
    const int err = errno;
    // ENOENT here means the folder is missing, which ErrorFromErrno would report as a missing
    // file.
    SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : os_files::ErrorFromErrno(err));
    return INVALID_HANDLE_VALUE;
  }
  // On this way out the unique_ptr closes the stream, so the caller has nothing to close.
  if (!lpFindFileData || !NextMatch(*h, lpFindFileData)) {
    SetLastError(lpFindFileData ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h.release();
}

BOOL FindNextFileA(HANDLE hFindFile, WIN32_FIND_DATAA* lpFindFileData) {
  if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE || !lpFindFileData) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!NextMatch(*static_cast<FindHandle*>(hFindFile), lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<FindHandle*>(hFindFile);
  return TRUE;
}

// Returns the length without the closing zero on success, the size needed including that zero when
// the buffer is missing or too small, and 0 on failure.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string path = os_paths::ToHost(lpFileName);
  if (path[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
      SetLastError(os_files::ErrorFromErrno(errno));
      return 0;
    }
    path = std::string(cwd) + "/" + path;
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    // Resolved on the text alone, without looking at links: "/a/../b" becomes "/b". At the root
    // there is nothing to drop, so "/../b" is "/b" too.
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& name : names) {
    full += '/';
    full += name;
  }
  // A closing slash survives, "/a/" staying "/a/"; with no names left the result is the single
  // slash of the root.
  const bool trailing = path.back() == '/' && !names.empty();
  if (full.empty() || trailing) full += '/';

  // A path of 10 characters needs a buffer of 11, hence >= and the added 1.
  if (!lpBuffer || full.size() >= nBufferLength) return static_cast<DWORD>(full.size() + 1);
  std::memcpy(lpBuffer, full.c_str(), full.size() + 1);
  if (lpFilePart) *lpFilePart = full.back() == '/' ? nullptr : lpBuffer + full.find_last_of('/') + 1;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(full.size());
}
