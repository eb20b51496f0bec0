// What this host's "Kernel32.Dll" adds to the Universal Thunk for the 16-bit
// libraries it serves (not a Win32 service).
//
// On this host a 16-bit library reads flat addresses as they are, so the
// thunk's translation of a listed word leaves its value unchanged. What a
// 16-bit library cannot see from the value is whether the word was
// translated at all; this export tells it, so that a stand-in can refuse a
// call whose caller listed the wrong words (on Win32s such a call would get
// an address it cannot use).
#pragma once
#include "os/win32/universal_thunk.h"

// The export's name.
constexpr const char* UT_TRANSLATED_WORDS = "UTTranslatedWords";
// The addresses of the words translated for the call in progress (the
// innermost one, when a callback calls the thunk again), in the order of the
// caller's list and ending with null; null outside a call.
using UTTRANSLATEDWORDS = LPVOID* const* WINAPI();
using LPUTTRANSLATEDWORDS = UTTRANSLATEDWORDS*;
