// The table library's share of the host program's message loop: long loads
// and saves hand the thread's waiting window messages to the program, and
// keep the user away from its main window while a file is being read or
// written. Without a host window these steps do nothing visible.
#pragma once
#include "os/win32.h"

namespace ledra {

// Dispatches the thread's waiting messages for up to budgetMs milliseconds of
// wall-clock time, then lets the host's application object run its idle
// processing once. A quit message ends the pumping and is posted again, so
// that the program's own loop still sees it.
void PumpWaitingMessages(WORD budgetMs);

// How many times this thread has run PumpWaitingMessages.
unsigned long PumpWaitingMessagesRuns();

// Disables input to the host's main window, when there is one, for the
// lifetime of the object; restores it only when it was enabled before.
class CHostInputLock {
 public:
  CHostInputLock();
  ~CHostInputLock();
  CHostInputLock(const CHostInputLock&) = delete;
  CHostInputLock& operator=(const CHostInputLock&) = delete;

 private:
  HWND m_hWnd;
  bool m_bWasEnabled;
};

}  // namespace ledra
