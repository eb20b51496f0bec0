#include "unlaunch.h"

#include "classlib/string_table.h"
#include "resource.h"

namespace {

constexpr int kStringBuffer = 256;

// When a window of the program's class is open, tells the user that the
// program must close and, once the box is dismissed, posts the request. The
// message is posted, not sent: the launcher never waits for the program.
void AskToClose(UINT idClass, UINT idCaption, UINT idText, UINT message, WPARAM wParam) {
  char szClass[kStringBuffer] = "";
  LoadStringA(nullptr, idClass, szClass, kStringBuffer);
  const HWND hWnd = FindWindowA(szClass, nullptr);
  if (!hWnd) return;

  char szCaption[kStringBuffer] = "";
  char szText[kStringBuffer] = "";
  LoadStringA(nullptr, idCaption, szCaption, kStringBuffer);
  LoadStringA(nullptr, idText, szText, kStringBuffer);
  MessageBoxA(nullptr, szText, szCaption, MB_ICONINFORMATION);
  PostMessageA(hWnd, message, wParam, 0);
}

}  // namespace

int UnlaunchMain(LPCSTR lpszCommand) {
  AskToClose(IDS_DESKTOP_CLASS, IDS_DESKTOP_CAPTION, IDS_DESKTOP_OPEN, WM_CLOSE, 0);
  AskToClose(IDS_MANAGER_CLASS, IDS_MANAGER_CAPTION, IDS_MANAGER_OPEN, WM_MANAGER_QUIT, 1);
  // Started whether or not either program was open; a failure is not reported.
  WinExec(lpszCommand, SW_SHOW);
  return 0;
}
