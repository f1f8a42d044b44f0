// The allocation counter that the reader tests use sees every form of
// operator new, and each allocation is freed by the function that matches it
// (under AddressSanitizer a mismatch is an error of its own).

#include "largest_allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace {

struct alignas(64) OverAligned {
    char bytes[200];
};

// Passed through a volatile pointer, so that the compiler cannot leave out
// an allocation that nothing else uses.
template <class T>
T *Kept(T *pointer)
{
    static T *volatile kept;
    kept = pointer;
    return kept;
}

TEST(LargestAllocation, SeesEveryFormOfNewAndFreesEachAsItWasAllocated)
{
    const layout_test::LargestAllocation largest;
    delete[] Kept(new char[300]);
    EXPECT_GE(largest.Bytes(), 300u) << "array new";

    delete[] Kept(new (std::nothrow) char[400]);
    EXPECT_GE(largest.Bytes(), 400u) << "nothrow array new";

    delete Kept(new (std::nothrow) int(5));
    delete Kept(new (std::nothrow) OverAligned);

    OverAligned *aligned = Kept(new OverAligned[3]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % alignof(OverAligned), 0u);
    delete[] aligned;
    EXPECT_GE(largest.Bytes(), 3 * sizeof(OverAligned)) << "aligned array new";
}

} // namespace
