// unlaunch: the command to run is whatever follows the program's own name.
#include "os/win32.h"
#include "unlaunch.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) { return UnlaunchMain(lpCmdLine); }
