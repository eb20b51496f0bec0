// An entry point that GetProcAddress found, as the function type it has
// (FARPROC stands for any): the conversion goes through void (*)(), the one
// every compiler accepts between function types without a warning.
#pragma once
#include "os/win32/win_types.h"

namespace kd {
template <typename Fn>
Fn EntryAs(FARPROC proc) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}
}  // namespace kd
