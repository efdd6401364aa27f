#include "platform/system/LargePages.h"

#include <memory>
#include <sys/mman.h>

void preferLargePages(void* block, std::size_t size) {
    constexpr std::size_t largePage = 2 << 20;
    if (std::align(largePage, largePage, block, size)) ::madvise(block, size - size % largePage, MADV_HUGEPAGE);
}
