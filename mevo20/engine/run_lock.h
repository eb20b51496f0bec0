// One sync of a user at a time. Two runs over the same conduit folder would
// each pair the same desktop mail with records of their own and send the
// same outbox message twice. A run holds the lock file in the conduit's
// folder open for itself alone while it lasts; the system lets it go when
// the run's process ends, however it ends, so a killed run never leaves the
// folder locked.
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"

class CRunLock {
 public:
  // How long a run waits for another run of the same user to end before it
  // gives up: long enough for a run that is about to finish, short enough
  // that nobody takes the waiting run for a hung one.
  static constexpr DWORD kWaitMilliseconds = 5000;

  explicit CRunLock(const CString& strConduitDirectory);
  ~CRunLock();
  CRunLock(const CRunLock&) = delete;
  CRunLock& operator=(const CRunLock&) = delete;

  // Takes the lock, waiting as long as another run holds it. False only
  // when another run still held it after the wait. A folder where no lock
  // file can be made at all does not stop the run: that run meets (and
  // logs) the same fault at its first save.
  bool Acquire();

 private:
  CString m_strPath;
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
};
