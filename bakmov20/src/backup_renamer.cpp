#include "backup_renamer.h"

#include <vector>

#include "os/win32.h"

namespace {

constexpr char kPatternSuffix[] = "\\*.*";
constexpr char kSeparator[] = "\\";
constexpr char kThisFolder[] = ".";
constexpr char kParentFolder[] = "..";
constexpr char kBackupName[] = "backup";
constexpr char kRenamedName[] = "BakOld.V10";

struct Entry {
  CString strName;
  DWORD dwAttributes;
};

// The folder's whole listing, read before anything in it changes: an
// enumeration left open across a rename may show the renamed folder again
// or skip entries. A folder that cannot be listed has no entries.
std::vector<Entry> ReadListing(const CString& strPattern) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAA data;
  const HANDLE hFind = FindFirstFileA(strPattern, &data);
  if (hFind == INVALID_HANDLE_VALUE) return entries;
  do entries.push_back({CString(data.cFileName), data.dwFileAttributes});
  while (FindNextFileA(hFind, &data));
  FindClose(hFind);
  return entries;
}

bool IsFileSystemRoot(const CString& strFullPath) {
  CString strPath = strFullPath;
  strPath.TrimRight("\\/");
  return strPath.IsEmpty() || (strPath.GetLength() == 2 && strPath[1] == ':');
}

}  // namespace

void RenameBackupFolders(const CString& strDir) {
  const std::vector<Entry> entries = ReadListing(strDir + kPatternSuffix);
  const CString strPrefix = strDir + kSeparator;
  bool bRenamedHere = false;
  for (const Entry& entry : entries) {
    if (!(entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    CString strLower = entry.strName;
    strLower.MakeLower();
    if (strLower == kBackupName) {
      // Only an empty folder can be removed; the rename then finds the name
      // free, or fails and leaves both folders as they were. The entry's own
      // name is renamed, so that letter case matters to no file system.
      RemoveDirectoryA(strPrefix + kRenamedName);
      if (MoveFileA(strPrefix + entry.strName, strPrefix + kRenamedName)) bRenamedHere = true;
    } else if (strLower != kThisFolder && strLower != kParentFolder) {
      if (entry.dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;  // leads out of the tree
      if (bRenamedHere && entry.strName == kRenamedName) continue;  // the folder just renamed
      RenameBackupFolders(strPrefix + entry.strName);
    }
  }
}

bool IsWalkableStart(const CString& strDir) {
  if (strDir.IsEmpty()) return false;
  const DWORD dwNeeded = GetFullPathNameA(strDir, 0, nullptr, nullptr);
  if (dwNeeded == 0) return false;
  CString strFull;
  const DWORD dwLength = GetFullPathNameA(strDir, dwNeeded, strFull.GetBuffer(static_cast<int>(dwNeeded)), nullptr);
  strFull.ReleaseBuffer(static_cast<int>(dwLength));
  if (dwLength == 0 || dwLength >= dwNeeded || IsFileSystemRoot(strFull)) return false;
  const DWORD dwAttributes = GetFileAttributesA(strDir);
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
