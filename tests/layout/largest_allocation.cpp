#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> recording{false};
std::atomic<std::size_t> largest{0};

} // namespace

void *operator new(std::size_t size)
{
    if (recording.load(std::memory_order_relaxed)) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    if (void *memory = std::malloc(size > 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace layout_test {

LargestAllocation::LargestAllocation() noexcept
{
    largest = 0;
    recording = true;
}

LargestAllocation::~LargestAllocation()
{
    recording = false;
}

std::size_t LargestAllocation::Bytes() const noexcept
{
    return largest.load();
}

} // namespace layout_test
