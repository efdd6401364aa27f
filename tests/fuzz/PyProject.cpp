// A Python project's pyproject.toml.

#include "core/python/PyProject.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PythonRecords::Budget budget;
    const auto project = PythonRecords::PyProject::read(Fuzz::text(data, size), "/p", budget);
    (void)project.install(budget);
    return 0;
}
