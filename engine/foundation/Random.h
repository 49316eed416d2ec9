// The engine's pseudo-random generator, the one the game draws from: x := x * 22695477 + 1 (mod 2^32),
// each draw giving (x >> 16) & 0x7FFF. One generator for the process, used from the main thread.
#pragma once

#include <cstdint>

namespace vyx {

constexpr int RandMax = 0x7FFF;

// Sets the generator's state.
void SRand(uint32_t seed);
// The next draw, 0..RandMax.
int Rand();
// Seeds the generator with the current calendar time in seconds.
void InitRandom();

} // namespace vyx
