#pragma once

#include <cstddef>

/// Tells the system that a block of memory is used from end to end, so that it may back it with large pages. Asked for
/// before the block is filled, each spares hundreds of page faults, but may stall whoever touches it first while the
/// system frees room for it; asked for after, the system makes them in the background. Only a hint: the contents and
/// the block's bounds never change.
void preferLargePages(void* block, std::size_t size);
