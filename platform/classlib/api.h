// Visibility of the class library. Its classes are visible from every shared
// object that contains them, because exported classes of a deliverable derive
// from them; a deliverable that must export only named entry points hides the
// rest with a linker version script.
#pragma once
#if defined(_WIN32)
#define KD_CLASSLIB_API
#else
#define KD_CLASSLIB_API __attribute__((visibility("default")))
#endif
