// Windows and messages: window classes registered by running programs,
// FindWindowA, PostMessageA and the message queue that PumpWaitingMessages reads.
#pragma once
#include "os/win_types.h"
