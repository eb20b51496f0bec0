// Bakmov20: the framework's part. The application's start-up hook runs with
// the command-line tail; it asks not to go on, so the program ends there.
#include "bakmov_app.h"
#include "os/win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  CBakmovApp app(lpCmdLine);
  app.InitInstance();
  return 0;
}
