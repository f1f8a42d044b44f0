/*
 * Replaces the global operator new and delete to note the largest single request made while
 * recording is on. Every form of new goes through Allocate or AllocateAligned, which pass the size
 * to Record before they take memory from the C heap. A LargestAllocation clears the maximum and
 * starts recording, Bytes reads it, and the destructor stops. This state is shared by the whole
 * process, so only one such object should live at a time.
 */
#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every replaceable form of operator new and delete is replaced, so that
// each allocation and its release meet in malloc and free: a form left to
// the runtime (a sanitizer brings its own) would free with another function
// than it allocated with.

namespace {

// Both atomics are initialized at compile time, so operator new can already use them while other
// files construct their globals.
std::atomic<bool> recording{false};
std::atomic<std::size_t> largest{0};

// Must not allocate, since that would lead back into operator new.
void Record(std::size_t size) noexcept
{
    if (!recording.load(std::memory_order_relaxed))
        return;
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange loads the current maximum into seen. If size is 300 and another thread has
    // just stored 400, the loop ends and 400 stays.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void *Allocate(std::size_t size) noexcept
{
    Record(size);
    // malloc(0) may return null, which OrThrow would take for exhausted memory.
    return std::malloc(size > 0 ? size : 1);
}

void *AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    Record(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc takes only whole multiples of the alignment.
    const std::size_t rounded = (size > 0 ? size + align - 1 : align) / align * align;
    // 200 bytes aligned to 64 become 263 / 64 * 64 = 256, and a size of 0 becomes 64. Record has
    // seen the size asked for, not the rounded one.
    return std::aligned_alloc(align, rounded);
}

void *OrThrow(void *memory)
{
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

void *operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void *operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new(std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void *operator new[](std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void *operator new(std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept
{
    return AllocateAligned(size, a);
}
void *operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept
{
    return AllocateAligned(size, a);
}

void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }

namespace layout_test {

LargestAllocation::LargestAllocation() noexcept
{
    // Cleared before recording starts; the other way round, a size noted in between would be lost.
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
