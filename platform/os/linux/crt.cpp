#include "os/host_ext.h"

#include <cstdint>

namespace {
// One generator per thread, as the run-time keeps it.
thread_local std::uint32_t g_holdrand = 1;
}  // namespace

namespace crt {

void srand(unsigned int seed) { g_holdrand = static_cast<std::uint32_t>(seed); }

int rand() {
  g_holdrand = g_holdrand * 214013u + 2531011u;
  return static_cast<int>((g_holdrand >> 16) & 0x7FFF);
}

}  // namespace crt
