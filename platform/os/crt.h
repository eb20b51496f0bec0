// The C run-time's pseudo-random generator, reproduced so that values drawn
// from a seed are the same on every build (stored scrambled passwords depend
// on it). Named apart from the host's rand/srand.
#pragma once

namespace crt {
constexpr int RAND_MAX_VALUE = 0x7FFF;
void srand(unsigned int seed);
int rand();
}  // namespace crt
