// A Pipfile.lock.

#include "core/python/Pipfile.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PythonRecords::Budget budget;
    (void)PythonRecords::pipfileLock(Fuzz::text(data, size), "Pipfile.lock", "/p", budget);
    return 0;
}
