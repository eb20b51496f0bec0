// Visibility of the table library's classes. The library builds with hidden
// visibility; every class that outside programs link against carries
// LEDRA_API, and nothing else leaves the shared object.
#pragma once

#if defined(_WIN32)
#if defined(LEDRA20_BUILDING)
#define LEDRA_API __declspec(dllexport)
#else
#define LEDRA_API __declspec(dllimport)
#endif
#else
#define LEDRA_API __attribute__((visibility("default")))
#endif
