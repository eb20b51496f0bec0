/*
 * Implements CFile over a Win32 file handle and CMemFile over a vector of bytes with a position.
 * In CFile a null m_hFile means closed: Open sets it, Close and Abort clear it, and the transfers
 * between them need it set. A failed system call becomes a CFileException, except in Open, which
 * reports it through its argument, and in Abort, which drops it.
 */
#include "classlib/file.h"

#include <algorithm>
#include <cstring>

#include "os/win32.h"

namespace {

// The low two bits hold a number, not separate flags: modeRead is 0 and cannot be tested as a bit.
DWORD AccessOf(UINT flags) {
  switch (flags & 3) {
    case CFile::modeRead: return GENERIC_READ;
    case CFile::modeWrite: return GENERIC_WRITE;
    default: return GENERIC_READ | GENERIC_WRITE;
  }
}

DWORD ShareOf(UINT flags) {
  // Also a number within a mask: 0x30 contains the bits of 0x10 and 0x20, so only whole values can
  // be compared. Win32 wants what others may do, the reverse of what is denied: shareDenyWrite
  // leaves them FILE_SHARE_READ.
  switch (flags & 0x70) {
    case CFile::shareExclusive: return 0;
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;  // compatibility mode behaves as exclusive
  }
}

DWORD DispositionOf(UINT flags) {
  // modeNoTruncate counts only together with modeCreate: an existing file then keeps its contents
  // instead of being emptied.
  if (flags & CFile::modeCreate) return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  return OPEN_EXISTING;
}

}  // namespace

CFile::CFile(const char* lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) throw error;
}

CFile::~CFile() {
  // Close could throw, which a destructor must not do.
  if (m_hFile) Abort();
}

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // The file open before is closed first, so it is gone even when the new one fails to open.
  if (m_hFile) Abort();
  m_strFileName = lpszFileName;
  HANDLE h = CreateFileA(lpszFileName, AccessOf(nOpenFlags), ShareOf(nOpenFlags), nullptr, DispositionOf(nOpenFlags),
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (pError) {
      // Read before the exception and its strings are built, as that work could change the last
      // error.
      const LONG os = static_cast<LONG>(GetLastError());
      *pError = CFileException(CFileException::OsErrorToException(os), os, lpszFileName);
    }
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD read = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD written = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  // A short write without a system error is taken as a full disk; -1 says there is no Win32
  // number.
  if (written != nCount) throw CFileException(CFileException::diskFull, -1, m_strFileName);
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
  const DWORD pos = SetFilePointer(m_hFile, lOff, nullptr, nFrom);
  // The failure value 0xFFFFFFFF could also be a position, so the last error decides.
  if (pos == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  return static_cast<LONG>(pos);
}

DWORD CFile::GetLength() const {
  const DWORD size = GetFileSize(m_hFile, nullptr);
  if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  return size;
}

DWORD CFile::GetPosition() const {
  const DWORD pos = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  if (pos == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  return pos;
}

void CFile::SetLength(DWORD dwNewLen) {
  // SetEndOfFile cuts or extends at the file pointer, which therefore moves first and stays at the
  // new end.
  Seek(static_cast<LONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Flush() {
  if (m_hFile && !FlushFileBuffers(m_hFile))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Close() {
  if (!m_hFile) return;
  HANDLE h = m_hFile;
  // Cleared before CloseHandle, so that a throw does not leave the destructor a handle to close
  // twice.
  m_hFile = nullptr;
  m_bCloseOnDelete = FALSE;
  if (!CloseHandle(h)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Abort() {
  if (!m_hFile) return;
  CloseHandle(m_hFile);
  m_hFile = nullptr;
  m_bCloseOnDelete = FALSE;
}

void CFile::Remove(const char* lpszFileName) {
  if (!DeleteFileA(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName) {
  if (!MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

CMemFile::CMemFile(const void* data, std::size_t size)
    : m_data(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size) {}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // A seek may have gone past the end; the inner min keeps the subtraction from wrapping. With 10
  // bytes, position 8 and nCount 5 give 2, and position 12 gives 0.
  const std::size_t n = std::min<std::size_t>(nCount, m_data.size() - std::min(m_pos, m_data.size()));
  if (n) std::memcpy(lpBuf, m_data.data() + m_pos, n);
  m_pos += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  // Writing beyond the end fills the gap with zeros: size 4, position 6 and 2 bytes make size 8.
  if (m_pos + nCount > m_data.size()) m_data.resize(m_pos + nCount);
  if (nCount) std::memcpy(m_data.data() + m_pos, lpBuf, nCount);
  m_pos += nCount;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
  const std::int64_t base = nFrom == begin ? 0 : nFrom == current ? static_cast<std::int64_t>(m_pos)
                                                                  : static_cast<std::int64_t>(m_data.size());
  // Thrown before m_pos changes, so a refused seek keeps the old position. Positions past the end
  // are accepted.
  if (base + lOff < 0) throw CFileException(CFileException::badSeek);
  m_pos = static_cast<std::size_t>(base + lOff);
  return static_cast<LONG>(m_pos);
}

void CMemFile::SetLength(DWORD dwNewLen) {
  m_data.resize(dwNewLen);
  m_pos = std::min<std::size_t>(m_pos, dwNewLen);
}
