// The host extensions on Windows: each is what the system itself offers for
// the job, so that the code that uses them is the same on both hosts.
#include "os/host_ext.h"

#include <aclapi.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The user the process runs as, as a security identifier in a buffer of its
// own; empty when the process token cannot be read.
std::vector<BYTE> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  const bool ok = size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  if (!ok) return {};
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  std::vector<BYTE> copy(GetLengthSid(sid));
  if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

std::wstring Widen(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return {};
  // Code page 1252 has no room for most characters: they become '?'. UTF-8
  // takes no default character.
  const char* replacement = codePage == CP_UTF8 ? nullptr : "?";
  const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, replacement,
                                    nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, replacement, nullptr);
  return out;
}

constexpr UINT kWindows1252 = 1252;

}  // namespace

namespace os_files {

// The file's access list is replaced by one that lets its owner alone read
// and write it, and inherits nothing from the folder.
BOOL RestrictToOwner(LPCSTR lpFileName) {
  std::vector<BYTE> sid = CurrentUserSid();
  if (sid.empty()) return FALSE;
  EXPLICIT_ACCESS_A access{};
  access.grfAccessPermissions = GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_USER;
  access.Trustee.ptstrName = reinterpret_cast<LPSTR>(sid.data());
  PACL acl = nullptr;
  if (SetEntriesInAclA(1, &access, nullptr, &acl) != ERROR_SUCCESS) return FALSE;
  const DWORD status = SetNamedSecurityInfoA(const_cast<LPSTR>(lpFileName), SE_FILE_OBJECT,
                                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, acl, nullptr);
  LocalFree(acl);
  if (status != ERROR_SUCCESS) {
    SetLastError(status);
    return FALSE;
  }
  return TRUE;
}

// The system's cache already writes a file behind as it grows; there is
// nothing to ask for.
void WriteBehind(HANDLE) {}

// A folder opened for backup semantics is a handle like a file's, and
// flushing it writes the folder's entries through.
BOOL FlushFolderOf(LPCSTR lpFileName) {
  std::string folder = lpFileName ? lpFileName : "";
  const std::size_t cut = folder.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string(".") : folder.substr(0, cut == 0 ? 1 : cut);
  if (folder.back() == ':') folder += '\\';  // "C:" alone would be the drive's current folder
  HANDLE handle = CreateFileA(folder.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FALSE;
  const BOOL flushed = FlushFileBuffers(handle);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!flushed) SetLastError(error);
  return flushed;
}

}  // namespace os_files

// The C run-time's own generator: the numbers stored passwords were
// scrambled with.
namespace crt {

void srand(unsigned int seed) { std::srand(seed); }
int rand() { return std::rand(); }

}  // namespace crt

namespace cp1252 {

std::string ToUtf8(std::string_view text) { return Narrow(Widen(text, kWindows1252), CP_UTF8); }
std::string FromUtf8(std::string_view text) { return Narrow(Widen(text, CP_UTF8), kWindows1252); }

}  // namespace cp1252
