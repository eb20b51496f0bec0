// Statuses of the message store.
#pragma once
#include "os/win32.h"

// Load found no "mail.dat": the store is left as it was.
constexpr LONG MAIL_STORE_MISSING = 0x1102;
