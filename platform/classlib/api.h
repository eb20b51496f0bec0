// Visibility of the class library. The library is one shared library per
// process (kd_classlib), built with hidden visibility: its classes and
// functions are marked KD_CLASSLIB_API, and nothing else leaves it.
//
// KD_MODULE_LOCAL marks an inline function that must keep one copy in every
// module (program or shared library) that uses it, whatever that module's
// own visibility settings: it is how a module names itself to the library
// (see CString::LoadString).
#pragma once
#if defined(_WIN32)
#if defined(KD_CLASSLIB_BUILDING)
#define KD_CLASSLIB_API __declspec(dllexport)
#else
#define KD_CLASSLIB_API __declspec(dllimport)
#endif
#define KD_MODULE_LOCAL
#else
#define KD_CLASSLIB_API __attribute__((visibility("default")))
#define KD_MODULE_LOCAL __attribute__((visibility("hidden")))
#endif
