// The lock files of uv, Poetry and PDM.

#include "core/python/LockFile.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PythonRecords::Budget budget;
    (void)PythonRecords::lockPackages(Fuzz::text(data, size), budget);
    return 0;
}
