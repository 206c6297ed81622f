/*
 * Steps one 64-bit state to make pseudo-random numbers and maps them evenly onto a range; the same
 * seed gives the same numbers again.
 */
#include "framework/core/random.h"

#include <random>
#include <utility>

namespace fw {

Random& Random::shared() {
    static Random instance;
    return instance;
}

Random::Random() {
    std::random_device device;
    state_ = (uint64_t(device()) << 32) ^ device();
}

void Random::seed(uint64_t value) {
    state_ = value;
}

uint64_t Random::next() {
    // splitmix64: small, fast and good enough for names.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int64_t Random::InRange(int64_t low, int64_t high) {
    if (low > high)
        std::swap(low, high);
    const uint64_t span = uint64_t(high) - uint64_t(low);
    // Here span + 1 would wrap to 0, and a remainder by 0 is undefined.
    if (span == UINT64_MAX)
        return int64_t(next());
    // Rejection sampling keeps every value equally likely.
    const uint64_t range = span + 1;
    // Draws from this multiple of range up are thrown away: for 1 to 6, range is 6 and UINT64_MAX
    // % 6 is 3, so the limit is UINT64_MAX - 3.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return int64_t(uint64_t(low) + r % range);
}

} // namespace fw
