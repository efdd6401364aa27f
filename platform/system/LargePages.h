#pragma once

#include <cstddef>

/// Tells the system that a block of memory will be filled from end to end, so that it may back it with large pages,
/// which spares hundreds of page faults each. Only a hint: the contents and the block's bounds never change.
void preferLargePages(void* block, std::size_t size);
