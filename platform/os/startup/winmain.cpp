// The start-up code of a program that defines WinMain, as a C run-time has
// it: linked into the program itself (never into a library), it calls
// WinMain with the program's module, the command line after the program
// name, and the default show state.
#include "os/internal/command_line.h"
#include "os/win32.h"

int main() {
  return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(os_process::SkipProgramName(GetCommandLineA())),
                 SW_SHOWDEFAULT);
}
