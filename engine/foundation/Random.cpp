/*
 * Keeps one 32-bit state that seeding replaces and each draw advances.
 */
#include "foundation/Random.h"

#include <ctime>

namespace vyx {

namespace {
uint32_t state = 1;
}

void SRand(uint32_t seed) {
    state = seed;
}

int Rand() {
    // From state 1 this gives 22695478, so the draw is 346.
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void InitRandom() {
    SRand(static_cast<uint32_t>(std::time(nullptr)));
}

} // namespace vyx
