#pragma once

#include <atomic>
#include <cstddef>

// Counts every heap allocation made by this program while counting is on:
// the global operator new family is replaced, and malloc, calloc, realloc,
// aligned_alloc and posix_memalign are wrapped at link time.
namespace quorin::allocations
{
std::size_t count() noexcept;

// Counts the allocations made while it lives.
class Counting
{
public:
    Counting() noexcept;
    ~Counting();
    Counting (const Counting&) = delete;
    Counting& operator= (const Counting&) = delete;

    std::size_t allocations() const noexcept;

private:
    std::size_t start;
};
} // namespace quorin::allocations
