// What a virtual environment's site-packages holds: a path file, a package's direct_url.json and an egg link, given in
// that order and apart by NUL bytes.

#include "core/python/Installed.h"
#include "core/text/Home.h"
#include "platform/base/Strings.h"
#include "tests/fuzz/support/Fuzz.h"
#include "tests/support/TreeBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string environment = Fuzz::folder();
    static const std::string packages = environment + "/lib/python3.12/site-packages";
    static const std::string files[] = {"extra.pth", "shop-1.0.dist-info/direct_url.json", "local.egg-link"};
    static const bool isReady = [] {
        std::filesystem::create_directories(packages + "/shop-1.0.dist-info");
        Fuzz::write(environment + "/pyvenv.cfg", "home = /usr/bin\nversion = 3.12.1\n");
        return true;
    }();
    (void)isReady;

    const auto parts = Strings::split(Fuzz::text(data, size), '\0', Strings::Empty::keep);
    std::vector<TreeItem> items{{"pyvenv.cfg", 40}};
    for (std::size_t at = 0; at < std::size(files); ++at) {
        const std::string_view part = at < parts.size() ? parts[at] : std::string_view();
        Fuzz::write(packages + "/" + files[at], part);
        items.push_back({"lib/python3.12/site-packages/" + files[at], static_cast<std::int64_t>(part.size())});
    }
    (void)PythonRecords::installed(FileTree::root, *makeTree(environment, items), Home::path());
    return 0;
}
