#include "engine/run_lock.h"

namespace {

constexpr const char* kLockFile = "mail.lck";
constexpr DWORD kRetryMilliseconds = 100;

}  // namespace

CRunLock::CRunLock(const CString& strConduitDirectory) : m_strPath(strConduitDirectory + kLockFile) {}

CRunLock::~CRunLock() {
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

bool CRunLock::Acquire() {
  const DWORD start = GetTickCount();
  for (;;) {
    // Opened for no one else: a second opener meets a sharing violation
    // until the first handle is closed, or its process is gone.
    m_hFile = CreateFileA(m_strPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    if (m_hFile != INVALID_HANDLE_VALUE) return true;
    if (GetLastError() != ERROR_SHARING_VIOLATION) return true;
    if (GetTickCount() - start >= kWaitMilliseconds) return false;
    Sleep(kRetryMilliseconds);
  }
}
