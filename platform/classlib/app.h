// The program's application object, as far as the libraries it loads see
// it: its main window and its idle processing. A program has at most one; an
// object becomes the application object when it is constructed and stops
// being it when destroyed. Libraries reach it through AfxGetApp, which is
// null in a program without one.
#pragma once
#include "classlib/api.h"
#include "os/win32/win_types.h"

class KD_CLASSLIB_API CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Idle processing, run when the messages waiting have been handled; the
  // result says whether the application wants more idle time. The default
  // has nothing to do.
  virtual BOOL OnIdle(LONG lCount);

  // The main window; null while the program has none.
  HWND m_hMainWnd = nullptr;
};

// The program's application object, or null.
KD_CLASSLIB_API CWinApp* AfxGetApp();
