// unlaunch: the command to run is whatever follows the program's own name.
#include "unlaunch.h"

int main() { return UnlaunchMain(os_process::SkipProgramName(GetCommandLineA())); }
