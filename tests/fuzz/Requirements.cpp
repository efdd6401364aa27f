// A pip requirements file.

#include "core/python/RequirementsFile.h"
#include "core/text/Home.h"
#include "tests/fuzz/support/Fuzz.h"
#include "tests/support/TreeBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto tree = makeTree("/p", {{"requirements.txt", 100}, {"more.txt", 100}});
    PythonRecords::Budget budget;
    (void)PythonRecords::requirements(Fuzz::text(data, size), "/p/requirements.txt", std::nullopt, *tree, Home::path(),
                                      budget);
    return 0;
}
