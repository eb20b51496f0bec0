// The MAPI profiles, read through the profile administration entry points of
// the MAPI library (string 5026, "mapi32.dll"), as the setup dialog lists
// them.
#pragma once
#include <functional>

// Hands every 8-bit string property of every row of the profile table to
// the callback, in the table's order. A missing library or entry point skips
// its step; a failed step skips the steps that need it; nothing is reported.
void ForEachMapiProfileString(const std::function<void(const char*)>& add);
