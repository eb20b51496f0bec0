// The Bakmov20 application: its start-up hook does the whole job and tells
// the framework not to go on, so the program ends without showing a window.
#pragma once
#include "os/win32.h"

class CBakmovApp {
 public:
  // lpCmdLine: the command-line tail, the folder where the walk starts.
  explicit CBakmovApp(LPCSTR lpCmdLine) : m_lpCmdLine(lpCmdLine) {}

  // Walks the tree at m_lpCmdLine, taken as it stands (no unquoting, no
  // trimming); an empty, missing or root folder is not walked. Always FALSE.
  BOOL InitInstance();

  LPCSTR m_lpCmdLine;
};
