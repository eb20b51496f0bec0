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

// Appends the folder's whole listing to entries, read before anything in it
// changes: an enumeration left open across a rename may show the renamed
// folder again or skip entries. A folder that cannot be listed adds nothing.
void ReadListing(const CString& strPattern, std::vector<Entry>& entries) {
  WIN32_FIND_DATAA data;
  const HANDLE hFind = FindFirstFileA(strPattern, &data);
  if (hFind == INVALID_HANDLE_VALUE) return;
  do entries.push_back({CString(data.cFileName), data.dwFileAttributes});
  while (FindNextFileA(hFind, &data));
  FindClose(hFind);
}

// "backup" in any letter case, by the code page's rules.
bool IsBackupName(const CString& strName) {
  return strName.GetLength() == static_cast<int>(sizeof kBackupName - 1) && strName.CompareNoCase(kBackupName) == 0;
}

// Cuts strPath back to its first nLength characters.
void CutTo(CString& strPath, int nLength) { strPath.Delete(nLength, strPath.GetLength() - nLength); }

// The walk below the folder strPath. A tree of many folders is walked with
// one path and one list of listings: each folder adds its name and its
// listing, and takes them off again when it is done, so that no folder
// makes texts of its own.
void RenameBelow(CString& strPath, std::vector<Entry>& listings) {
  const int nPathLength = strPath.GetLength();
  const std::size_t nFirst = listings.size();
  strPath += kPatternSuffix;
  ReadListing(strPath, listings);
  const int nPrefixLength = nPathLength + static_cast<int>(sizeof kSeparator - 1);
  CutTo(strPath, nPrefixLength);
  bool bRenamedHere = false;
  // By index: the walks below add to listings, which may move it.
  for (std::size_t i = nFirst; i < listings.size(); ++i) {
    const Entry& entry = listings[i];
    if (!(entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (IsBackupName(entry.strName)) {
      // Only an empty folder can be removed; the rename then finds the name
      // free, or fails and leaves both folders as they were. The entry's own
      // name is renamed, so that letter case matters to no file system.
      const CString strPrefix = strPath;
      RemoveDirectoryA(strPrefix + kRenamedName);
      if (MoveFileA(strPrefix + entry.strName, strPrefix + kRenamedName)) bRenamedHere = true;
    } else if (entry.strName != kThisFolder && entry.strName != kParentFolder) {
      if (entry.dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;  // leads out of the tree
      if (bRenamedHere && entry.strName == kRenamedName) continue;  // the folder just renamed
      strPath += entry.strName;
      RenameBelow(strPath, listings);
      CutTo(strPath, nPrefixLength);
    }
  }
  listings.erase(listings.begin() + static_cast<std::ptrdiff_t>(nFirst), listings.end());
  CutTo(strPath, nPathLength);
}

bool IsFileSystemRoot(const CString& strFullPath) {
  CString strPath = strFullPath;
  strPath.TrimRight("\\/");
  return strPath.IsEmpty() || (strPath.GetLength() == 2 && strPath[1] == ':');
}

}  // namespace

void RenameBackupFolders(const CString& strDir) {
  CString strPath = strDir;
  std::vector<Entry> listings;
  RenameBelow(strPath, listings);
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
