#pragma once
// Counts the heap allocations that the program's own code makes while
// counting is on. The GL driver's allocations (made in its own libraries and
// threads) are not ours and are not counted. Include it in one source file of
// a benchmark program: it replaces the allocation functions.
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace alloc_counter {

std::uintptr_t gProgramStart = 0;
std::uintptr_t gProgramEnd = 0;
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

// Counts an allocation whose caller is code of this program (the engine is linked in statically).
inline void Note(void const* caller) {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    auto const at = reinterpret_cast<std::uintptr_t>(caller);
    if (at >= gProgramStart && at < gProgramEnd) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

int FindProgram(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0]) return 0;  // the program itself has no name here
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        ElfW(Phdr) const& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        gProgramStart = info->dlpi_addr + segment.p_vaddr;
        gProgramEnd = gProgramStart + segment.p_memsz;
    }
    return 1;
}

}  // namespace alloc_counter

extern "C" void* malloc(size_t n) {
    alloc_counter::Note(__builtin_return_address(0));
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    alloc_counter::Note(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    alloc_counter::Note(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
void* operator new(size_t n) {
    alloc_counter::Note(__builtin_return_address(0));
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, std::nothrow_t const&) noexcept {
    alloc_counter::Note(__builtin_return_address(0));
    return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, std::nothrow_t const& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

namespace alloc_counter {

// Finds this program's code; false when the counter cannot see its own allocations.
inline bool Start() {
    dl_iterate_phdr(FindProgram, nullptr);
    gCounting = true;
    delete new int(1);
    gCounting = false;
    bool const works = gAllocations.load() == 1;
    gAllocations = 0;
    return works;
}

// Runs `frame` `count` times while counting; the allocations made in them.
template <typename Frame>
long CountDuring(int count, Frame frame) {
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < count; ++i) frame();
    gCounting = false;
    return gAllocations.load();
}

// Prints the figures, the per-frame one last; the program's exit code.
inline int Report(int measured, long total) {
    std::printf("frames measured: %d, allocations in them: %ld\n", measured, total);
    std::printf("allocations per steady frame: %ld\n", (total + measured - 1) / measured);
    return total == 0 ? 0 : 2;
}

}  // namespace alloc_counter
