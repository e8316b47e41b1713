// The replacement operators live in their own file: seen inline next to their callers, GCC
// takes the free() below for a mismatch with the new expression.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace mofu {

std::size_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace mofu
