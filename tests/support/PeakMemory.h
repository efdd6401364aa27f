#pragma once

#include <cstdint>
#include <functional>

/// By how many bytes the resident memory of a copy of this process grew at most while it ran `work`, to the
/// megabyte and up to 255 of them. The test must not have started any threads.
std::int64_t peakGrowthOf(const std::function<void()>& work);

/// Whether what `peakGrowthOf` measures is the program's own memory: the address sanitizer adds its shadow and the
/// blocks it holds back after they are freed.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool measuresOwnMemory = false;
#else
inline constexpr bool measuresOwnMemory = true;
#endif
