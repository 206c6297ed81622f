#pragma once

#include <cstdint>

namespace fw {

// The program's random source: one generator for the whole run, seeded from
// the system unless a test seeds it.
class Random {
public:
    static Random& shared();
    void seed(uint64_t value);
    // A whole number in [low, high]; bounds given the wrong way round are
    // swapped. Works over the whole 64-bit range.
    int64_t InRange(int64_t low, int64_t high);

private:
    Random();
    uint64_t state_;
    uint64_t next();
};

} // namespace fw
