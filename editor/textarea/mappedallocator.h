// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstddef>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace kelvane {

// Large arrays straight from the system and back to it. glibc raises the
// size it maps to that of the last mapping freed, and serves what is below
// from its heap, which gives nothing back once it is freed in the middle:
// a text's tables made and freed at every Open would leave the heap larger
// each time.
template <class T>
struct MappedAllocator {
    using value_type = T;
    static constexpr size_t kLarge = size_t(1) << 20;

    MappedAllocator() = default;
    template <class U>
    MappedAllocator(const MappedAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
#ifdef Q_OS_UNIX
        if (bytes >= kLarge) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<T*>(p);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, size_t n) noexcept
    {
#ifdef Q_OS_UNIX
        if (n * sizeof(T) >= kLarge) {
            munmap(p, n * sizeof(T));
            return;
        }
#endif
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const MappedAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const MappedAllocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace kelvane
