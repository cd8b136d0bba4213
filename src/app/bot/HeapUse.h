// How much the program's allocations hold, as its allocator counts it: unlike resident memory
// this leaves out what an allocator keeps of freed blocks (AddressSanitizer's quarantine and
// size classes, glibc's free lists), so it is the measure of what the game itself keeps alive.
#pragma once

#include <cstddef>

namespace wb::app {

// Bytes in live allocations now; 0 where the allocator does not say.
std::size_t liveHeapBytes();

}  // namespace wb::app
