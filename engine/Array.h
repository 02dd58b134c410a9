#pragma once
// The engine's one container: a growable block of plain values or pointers.
// Growth and shrinking go through the free functions below; code reads the
// three fields directly.

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T>
class Array {
    // Elements move as raw bytes, so only trivially copyable types may live here.
    static_assert(std::is_trivially_copyable<T>::value, "Array elements move as raw bytes");

public:
    unsigned int length;
    T* elements;
    unsigned int capacity;

    Array() : length(0), elements(nullptr), capacity(1) {
        elements = static_cast<T*>(std::calloc(1, sizeof(T)));
        if (!elements) {
            std::fputs("Array: out of memory\n", stderr);
            std::abort();
        }
    }
    ~Array() {
        std::free(elements);
        elements = nullptr;
    }
    // A copy would share the block and free it twice; content is copied with ArraySet.
    Array(Array const&) = delete;
    Array& operator=(Array const&) = delete;

    T& operator[](int index) {
        assert(index >= 0 && static_cast<unsigned int>(index) < capacity);
        return elements[index];
    }
    T const& operator[](int index) const {
        assert(index >= 0 && static_cast<unsigned int>(index) < capacity);
        return elements[index];
    }
};

namespace ArrayDetail {
// Never goes on with a null block: running out of memory here ends the program.
template <typename T>
inline void Resize(Array<T>& a, unsigned int slots) {
    void* block = std::realloc(static_cast<void*>(a.elements), sizeof(T) * (slots ? slots : 1));
    if (!block) {
        std::fputs("Array: out of memory\n", stderr);
        std::abort();
    }
    a.elements = static_cast<T*>(block);
}
}  // namespace ArrayDetail

template <typename T>
void ArrayAdd(T x, Array<T>& a) {
    a.capacity = a.length + 1;
    ArrayDetail::Resize(a, a.capacity);
    a.elements[a.length] = x;
    a.length = a.capacity;
}

template <typename T>
void ArrayAdd(T const* src, unsigned int n, Array<T>& a) {
    if (n == 0) return;
    a.capacity = a.length + n;
    ArrayDetail::Resize(a, a.capacity);
    std::memcpy(static_cast<void*>(a.elements + a.length), static_cast<void const*>(src), sizeof(T) * n);
    a.length = a.capacity;
}

// Grows the block to at least `slots` elements, keeping the content and
// zeroing the new slots; never shrinks it.
template <typename T>
void ArrayReserve(Array<T>& a, unsigned int slots) {
    if (slots <= a.capacity) return;
    ArrayDetail::Resize(a, slots);
    std::memset(static_cast<void*>(a.elements + a.capacity), 0, sizeof(T) * (slots - a.capacity));
    a.capacity = slots;
}

template <typename T>
void ArrayAddCached(T x, Array<T>& a) {
    if (a.length >= a.capacity) ArrayReserve(a, a.capacity * 2);
    a.elements[a.length] = x;
    ++a.length;
}

template <typename T>
void ArraySet(T const* src, unsigned int n, Array<T>& a) {
    if (n != a.capacity) {
        a.capacity = n ? n : 1;
        ArrayDetail::Resize(a, a.capacity);
    }
    if (n) std::memmove(static_cast<void*>(a.elements), static_cast<void const*>(src), sizeof(T) * n);
    a.length = n;
}

template <typename T>
void ArraySet(Array<T> const& src, Array<T>& a) {
    ArraySet(src.elements, src.length, a);
}

template <typename T>
void ArrayRemove(T x, Array<T>& a) {
    unsigned int kept = 0;
    for (unsigned int i = 0; i < a.length; ++i) {
        if (!(a.elements[i] == x)) a.elements[kept++] = a.elements[i];
    }
    a.length = kept;
    a.capacity = kept ? kept : 1;
    ArrayDetail::Resize(a, a.capacity);
}

template <typename T>
void ArrayRemoveAll(Array<T>& a) {
    a.length = 0;
    a.capacity = 1;
    ArrayDetail::Resize(a, 1);
}

template <typename T>
void ArrayRemoveAllCached(Array<T>& a) {
    a.length = 0;
}

template <typename T>
void ArrayRelease(Array<T>& a) {
    std::free(a.elements);
    a.elements = nullptr;
}

// Deletes the objects of slots 0 .. length-1. Slots above the length may hold
// stale copies of pointers that were removed, so they are never deleted.
template <typename T>
void ArrayReleaseClasses(Array<T>& a) {
    static_assert(std::is_pointer<T>::value, "ArrayReleaseClasses needs an array of pointers");
    if (a.elements) {
        for (unsigned int i = 0; i < a.length; ++i) {
            delete a.elements[i];
            a.elements[i] = nullptr;
        }
    }
    ArrayRelease(a);
}
