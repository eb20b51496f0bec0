// Message boxes, shown through a presenter (scripted in tests, a terminal for people).
#pragma once
#include "os/win_types.h"
