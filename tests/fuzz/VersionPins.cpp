// The files in which projects pin a language version (.nvmrc, .python-version, package.json, go.mod ...). The first
// byte chooses the file's name.

#include "core/developer/VersionPins.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> names = VersionPins::fileNames();
    if (size == 0) return 0;
    (void)VersionPins::parse(names[data[0] % names.size()], Fuzz::text(data + 1, size - 1));
    return 0;
}
