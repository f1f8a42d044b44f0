#pragma once
// The largest single piece of memory that the code asks for through operator
// new while a LargestAllocation lives. The tests replace the global operator
// new for this; everything else allocates as before.

#include <cstddef>

namespace layout_test {

class LargestAllocation {
public:
    LargestAllocation() noexcept;
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation &) = delete;
    LargestAllocation &operator=(const LargestAllocation &) = delete;

    std::size_t Bytes() const noexcept;
};

} // namespace layout_test
