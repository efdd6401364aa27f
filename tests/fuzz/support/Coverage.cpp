// Where afl++'s own compiler can't load its plugin, g++ itself marks every branch (-fsanitize-coverage=trace-pc), and
// this turns each mark into an edge of afl-fuzz's map, as afl++'s instrumentation does.

#include <cstddef>
#include <cstdint>

// afl-fuzz looks for these in the program to learn that the driver starts the fork server itself, once it is ready,
// and then reads many inputs in one process.
__attribute__((used)) const char persistentMark[] = "##SIG_AFL_PERSISTENT##";
__attribute__((used)) const char deferredMark[] = "##SIG_AFL_DEFER_FORKSRV##";

extern "C" {

extern std::uint8_t* __afl_area_ptr;

__attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_pc() {
    constexpr std::uintptr_t mapMask = (1 << 16) - 1;
    static thread_local std::uintptr_t previous = 0;
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const std::uintptr_t location = (here ^ here >> 16) & mapMask;
    ++__afl_area_ptr[location ^ previous];
    previous = location >> 1;
}
}
