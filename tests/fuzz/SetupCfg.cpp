// A setup.cfg.

#include "core/python/SetupFiles.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PythonRecords::Budget budget;
    (void)PythonRecords::setupCfgInstall(Fuzz::text(data, size), "/p", budget);
    return 0;
}
