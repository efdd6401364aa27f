// The pyvenv.cfg of a virtual environment, as the developer analysis and the Python analysis read it.

#include "core/developer/PythonEnvironments.h"
#include "core/python/Installed.h"
#include "core/text/Home.h"
#include "tests/fuzz/support/Fuzz.h"
#include "tests/support/TreeBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::text(data, size);
    (void)PythonEnvironments::referencedPaths(text);

    static const std::string environment = Fuzz::folder();
    Fuzz::write(environment + "/pyvenv.cfg", text);
    const auto tree =
        makeTree(environment, {{"pyvenv.cfg", static_cast<std::int64_t>(size)}, {"lib/python3.12/site-packages/"}});
    (void)PythonRecords::installed(FileTree::root, *tree, Home::path());
    return 0;
}
