#include "classlib/replacement_file.h"

#include "os/files.h"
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
  // Whatever stands at the replacement's name (a piece of a save that was
  // cut off, a planted link) is taken away; a save that finds nothing there
  // changes nothing before its file is made.
  HANDLE hFile = CreateReplacement();
  if (hFile == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) {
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

HANDLE CReplacementFile::CreateReplacement() const {
  return CreateFileA(m_tempPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void CReplacementFile::Commit() {
  m_file.Flush();
  m_file.Close();
  m_guard.Close();
  if (!MoveFileExA(m_tempPath, m_path, MOVEFILE_REPLACE_EXISTING))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
  m_bCreated = false;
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
