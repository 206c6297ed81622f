#include "framework/core/pagearray.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace fw::pages {

size_t rounded(size_t bytes) {
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return std::max<size_t>((bytes + page - 1) / page, 1) * page;
}

void* map(size_t bytes, bool huge) {
    void* const at =
        ::mmap(nullptr, rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    if (huge)
        ::madvise(at, rounded(bytes), MADV_HUGEPAGE);
    return at;
}

void* remap(void* at, size_t bytes, size_t newBytes) {
    void* const moved = ::mremap(at, rounded(bytes), rounded(newBytes), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    return moved;
}

void unmap(void* at, size_t bytes) {
    ::munmap(at, rounded(bytes));
}

} // namespace fw::pages
