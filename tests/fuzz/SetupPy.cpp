// A setup.py, read as text and never run.

#include "core/python/SetupFiles.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PythonRecords::Budget budget;
    (void)PythonRecords::setupPyInstall(Fuzz::text(data, size), "/p", budget);
    return 0;
}
