#include "bot/HeapUse.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WB_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WB_ASAN 1
#endif

#if defined(WB_ASAN)
// AddressSanitizer's allocator replaces malloc; g++ ships its runtime without the header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wb::app {

std::size_t liveHeapBytes() {
#if defined(WB_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use, and the large ones mapped apart
#else
  return 0;
#endif
}

}  // namespace wb::app
