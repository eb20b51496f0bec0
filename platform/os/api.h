// Visibility of the OS layer. The layer is one shared library per process
// (kd_os), built with hidden visibility: what it offers to the class library,
// the deliverables, the peers and the tests is marked KD_OS_API, and nothing
// else leaves it.
#pragma once
#if defined(_WIN32)
#if defined(KD_OS_BUILDING)
#define KD_OS_API __declspec(dllexport)
#else
#define KD_OS_API __declspec(dllimport)
#endif
#else
#define KD_OS_API __attribute__((visibility("default")))
#endif
