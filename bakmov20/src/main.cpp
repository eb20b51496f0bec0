// Bakmov20: the framework's part. The application's start-up hook runs with
// the command-line tail; it asks not to go on, so the program ends there.
#include "bakmov_app.h"
#include "os/win32.h"

int main() {
  CBakmovApp app(os_process::SkipProgramName(GetCommandLineA()));
  app.InitInstance();
  return 0;
}
