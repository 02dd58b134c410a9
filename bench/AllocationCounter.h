#pragma once
// Counts the heap allocations made while counting is on, for benchmarks that
// must show a step allocates nothing. Include in exactly one file of a program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
}  // namespace bench

void* operator new(std::size_t size) {
    if (bench::counting.load(std::memory_order_relaxed)) bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
