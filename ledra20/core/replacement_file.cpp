#include "core/replacement_file.h"

#include "os/files.h"

namespace ledra {

CReplacementFile::CReplacementFile(const CString& path) : m_path(path), m_tempPath(path + ".~sav") {}

CReplacementFile::~CReplacementFile() { Abandon(); }

void CReplacementFile::Begin() {
  CFileException error;
  // An existing file is opened as the save itself would open it, so that a
  // file in use or closed to writing gives the same cause as before.
  if (GetFileAttributesA(m_path) != INVALID_FILE_ATTRIBUTES &&
      !m_guard.Open(m_path, CFile::modeReadWrite | CFile::shareExclusive, &error))
    throw error;
  if (!m_file.Open(m_tempPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)) {
    error.m_strFileName = m_path;
    throw error;
  }
  m_bCreated = true;
  m_file.m_strFileName = m_path;
}

void CReplacementFile::Commit() {
  m_file.Flush();
  m_file.Close();
  m_guard.Close();
  if (!MoveFileExA(m_tempPath, m_path, MOVEFILE_REPLACE_EXISTING))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
  m_bCreated = false;
}

void CReplacementFile::Abandon() {
  m_file.Abort();
  m_guard.Abort();
  if (m_bCreated) DeleteFileA(m_tempPath);
  m_bCreated = false;
}

}  // namespace ledra
