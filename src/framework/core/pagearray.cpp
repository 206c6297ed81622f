#include "framework/core/pagearray.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

// Older C libraries lack the name; older kernels refuse it, harmlessly.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace fw::pages {

namespace {

size_t pageSize() {
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

// Mappings and growths still to be given before the shortage a test asked
// for; negative while none was asked for.
std::atomic<long> grantsLeft{-1};

void takeGrant() {
    long left = grantsLeft.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0)
            throw std::bad_alloc();
        if (grantsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return;
    }
}

} // namespace

void giveOnly(long grants) {
    grantsLeft = grants;
}

size_t rounded(size_t bytes) {
    const size_t page = pageSize();
    return std::max<size_t>((bytes + page - 1) / page, 1) * page;
}

void* map(size_t bytes, bool huge) {
    takeGrant();
    void* const at =
        ::mmap(nullptr, rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    if (huge)
        ::madvise(at, rounded(bytes), MADV_HUGEPAGE);
    return at;
}

void* remap(void* at, size_t bytes, size_t newBytes) {
    takeGrant();
    void* const moved = ::mremap(at, rounded(bytes), rounded(newBytes), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    return moved;
}

void take(void* at, size_t bytes) {
    // The range's first and last pages may hold rows written already; taking
    // a page leaves what it holds as it is.
    const size_t page = pageSize();
    const auto first = reinterpret_cast<uintptr_t>(at) / page * page;
    const auto end = reinterpret_cast<uintptr_t>(at) + bytes;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void unmap(void* at, size_t bytes) {
    ::munmap(at, rounded(bytes));
}

} // namespace fw::pages
