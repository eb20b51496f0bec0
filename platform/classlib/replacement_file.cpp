#include "classlib/replacement_file.h"

#include "os/win32.h"
#include "os/host_ext.h"

CReplacementFile::CReplacementFile(const char* pszPath, const char* pszSuffix, UINT nFlags)
    : m_path(pszPath), m_tempPath(CString(pszPath) + pszSuffix), m_nFlags(nFlags) {}

CReplacementFile::~CReplacementFile() { Abandon(); }

void CReplacementFile::Begin() {
  CFileException error;
  // An existing target is opened as a save in place would open it.
  if ((m_nFlags & holdTarget) && GetFileAttributesA(m_path) != INVALID_FILE_ATTRIBUTES &&
      !m_guard.Open(m_path, CFile::modeReadWrite | CFile::shareExclusive, &error))
    throw error;
  // What stands at the replacement's name is either another writer's save
  // in progress, which holds its file for itself until the file has taken
  // the target's place, or something that is taken away: a piece of a save
  // that was cut off, a planted link. A save that finds nothing there
  // changes nothing before its file is made.
  HANDLE hFile = CreateReplacement();
  if (hFile == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) {
    if (IsHeldByAnotherSave()) CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, m_path);
    DeleteFileA(m_tempPath);
    hFile = CreateReplacement();
  }
  if (hFile == INVALID_HANDLE_VALUE) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
  m_file.m_hFile = hFile;
  m_file.m_bCloseOnDelete = TRUE;
  m_file.m_strFileName = m_path;
  m_bCreated = true;
  // The whole file is flushed before it takes the target's place: its bytes
  // go to the disk while the rest is still being written.
  os_files::WriteBehind(hFile);
  if ((m_nFlags & privateFile) && !os_files::RestrictToOwner(m_tempPath))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
}

// Open for no one else, except that it may be renamed while open: it takes
// the target's place before this save lets it go.
HANDLE CReplacementFile::CreateReplacement() const {
  return CreateFileA(m_tempPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CReplacementFile::IsHeldByAnotherSave() const {
  const HANDLE hProbe = CreateFileA(m_tempPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hProbe != INVALID_HANDLE_VALUE) {
    CloseHandle(hProbe);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

void CReplacementFile::Commit() {
  m_file.Flush();
  m_guard.Close();
  // Renamed while still held, so that no other save of the same target can
  // take the replacement's name for a file of its own in between.
  if (!MoveFileExA(m_tempPath, m_path, MOVEFILE_REPLACE_EXISTING))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
  m_bCreated = false;
  m_file.Close();
  // Until the folder is on the disk, a power cut may bring back the old file
  // (or none) under the target's name, whatever the file's own bytes.
  if (!os_files::FlushFolderOf(m_path)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
}

void CReplacementFile::Abandon() {
  m_file.Abort();
  m_guard.Abort();
  if (m_bCreated) DeleteFileA(m_tempPath);
  m_bCreated = false;
}
