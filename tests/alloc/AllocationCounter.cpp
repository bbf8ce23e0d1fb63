/*
 * Counts heap allocations, but only while at least one Counting object is alive. The replaced
 * operator new family and the __wrap_ C allocators each call note() and then hand off to the
 * __real_ allocators, which the link-time wrapping leaves pointing at the underlying ones. All of
 * these paths share one atomic counter and one atomic depth. A Counting reads the counter when it
 * is built and raises the depth. allocations() returns how far the counter has moved since then,
 * and the destructor lowers the depth again.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

extern "C"
{
// The unwrapped allocators; the allocation paths below call these rather than the public names, so
// they are not counted a second time.
void* __real_malloc (std::size_t);
void* __real_calloc (std::size_t, std::size_t);
void* __real_realloc (void*, std::size_t);
void* __real_aligned_alloc (std::size_t, std::size_t);
int __real_posix_memalign (void**, std::size_t, std::size_t);
}

namespace
{
// A depth rather than a flag, so nested or overlapping Counting objects keep counting on until the
// last one ends.
std::atomic<int> countingDepth { 0 };
std::atomic<std::size_t> allocationCount { 0 };

void note() noexcept
{
    // Relaxed ordering is enough: nothing else is published through these atomics, only the count
    // matters.
    if (countingDepth.load (std::memory_order_relaxed) > 0)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size)
{
    note();
    // A zero-size request becomes one byte, so new never hands back null for size 0; a failed
    // malloc turns into bad_alloc.
    if (void* p = __real_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    note();
    void* p = nullptr;
    // posix_memalign needs an alignment of at least sizeof(void*), so a request for 4 on a 64-bit
    // build becomes 8.
    const auto align = static_cast<std::size_t> (alignment) < sizeof (void*) ? sizeof (void*) : static_cast<std::size_t> (alignment);
    if (__real_posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

extern "C"
{
void* __wrap_malloc (std::size_t size)
{
    note();
    return __real_malloc (size);
}

void* __wrap_calloc (std::size_t count, std::size_t size)
{
    note();
    return __real_calloc (count, size);
}

void* __wrap_realloc (void* p, std::size_t size)
{
    note();
    return __real_realloc (p, size);
}

void* __wrap_aligned_alloc (std::size_t alignment, std::size_t size)
{
    note();
    return __real_aligned_alloc (alignment, size);
}

int __wrap_posix_memalign (void** p, std::size_t alignment, std::size_t size)
{
    note();
    return __real_posix_memalign (p, alignment, size);
}
}

// Each new goes through allocate, which calls __real_malloc directly, so one new counts once and
// not again through __wrap_malloc.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __real_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __real_malloc (size == 0 ? 1 : size);
}

// Releases are not counted; every delete form hands the block to free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

namespace quorin::allocations
{
std::size_t count() noexcept { return allocationCount.load(); }

// start is read before the depth rises, so allocations() counts from zero for this object.
Counting::Counting() noexcept : start (count()) { countingDepth.fetch_add (1); }
Counting::~Counting() { countingDepth.fetch_sub (1); }
// The counter is global, so allocations by any thread during the object's life are included.
std::size_t Counting::allocations() const noexcept { return count() - start; }
} // namespace quorin::allocations
