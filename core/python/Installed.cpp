#include "core/python/Installed.h"

#include "core/python/SitePackages.h"
#include "core/python/TreeFiles.h"
#include "core/scan/PlaceGate.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"
#include "platform/system/PythonPlatform.h"

namespace PythonRecords {
namespace {

/// What the folders of an environment say about it.
struct Layout {
    std::vector<NodeId> sitePackages;
    std::set<Numbers> versions;  ///< From names such as "python3.12".
    std::set<bool> freeThreaded; ///< For each such name, whether it ends with "t".
    bool hasGap = false;         ///< Something that could hold packages wasn't scanned.
};

void addVersionFolder(Layout& layout, NodeId folder, const FileTree& tree) {
    const std::string name = Strings::asciiLowercased(tree.nameBytes(folder));
    const auto version = Strings::afterPrefix(name, "python");
    if (!version) return;
    const auto sitePackages = childFolder(folder, "site-packages", tree);
    if (isIncomplete(tree.flags(folder))) layout.hasGap = true;
    if (!sitePackages) return;

    layout.sitePackages.push_back(*sitePackages);
    layout.freeThreaded.insert(version->ends_with('t'));
    const auto series = numbers(Strings::beforeSuffix(*version, "t").value_or(*version));
    if (series && series->size() == 2) layout.versions.insert(*series);
}

Layout layoutOf(NodeId environment, const FileTree& tree) {
    Layout layout;
    for (const auto name : PythonPlatform::current().libraryFolders) {
        const auto library = childFolder(environment, name, tree);
        if (!library) continue;
        if (isIncomplete(tree.flags(*library))) layout.hasGap = true;
        if (const auto direct = childFolder(*library, "site-packages", tree)) layout.sitePackages.push_back(*direct);
        for (const NodeId child : tree.children(*library))
            addVersionFolder(layout, child, tree);
    }
    for (const NodeId folder : layout.sitePackages) {
        if (tree.has(folder, NodeFlags::notFullyScanned)) layout.hasGap = true;
    }
    return layout;
}

/// The whole numbers, three at most, that a version such as "3.12.0rc1" or "3.12.4.final.0" begins with.
Numbers leadingNumbers(std::string_view version) {
    Numbers result;
    for (const auto piece : Strings::split(version, '.', Strings::Empty::keep)) {
        const auto number = Strings::wholeNumber(piece);
        if (!number || result.size() == 3) break;
        result.push_back(*number);
    }
    return result;
}

void readSetting(Installed& installed, std::string_view key, std::string_view value) {
    if (key == "version" || key == "version_info") {
        if (auto version = leadingNumbers(value); version.size() >= 2) installed.python.version = std::move(version);
    }
    if (key == "implementation") installed.python.implementation = Unicode::lowercased(value);
    if (key == "home" && Path::isAbsolute(value)) installed.home = PlaceGate::normalize(value);
    if (key == "include-system-site-packages")
        installed.systemSitePackages = Strings::equalIgnoringAsciiCase(value, "true");
}

void readConfiguration(Installed& installed, NodeId environment, const FileTree& tree, const std::string& home) {
    const auto file = childFile(environment, "pyvenv.cfg", tree);
    const auto text = file ? contents(*file, tree, environmentFileLimit, home) : std::nullopt;
    if (!text) return;
    for (const auto line : Strings::lines(*text)) {
        if (const auto setting = Strings::cut(line, "=")) {
            readSetting(installed, Strings::asciiLowercased(Strings::trimmed(setting->before)),
                        Strings::trimmed(setting->after));
        }
    }
}

/// Completes the configured Python from the folders' names. When the two disagree, its version is unknown.
void reconcile(Interpreter& python, const Layout& layout) {
    if (!python.implementation && !layout.versions.empty()) python.implementation = "cpython";
    if (layout.versions.size() != 1) return;
    const Numbers& series = *layout.versions.begin();
    if (!python.version) python.version = series;
    if (python.majorMinor() != series) python.version.reset();
}

std::vector<std::string> programNames(const Installed& installed) {
    const std::string name = "python" + dotted(installed.python.majorMinor());
    if (installed.freeThreaded) return {name + "t", name};
    return {name};
}

void findProgram(Installed& installed, const std::string& home) {
    using Kind = PlaceGate::Resolution::Kind;
    bool allChecked = true;
    for (const auto& name : programNames(installed)) {
        const std::string candidate = Path::append(*installed.home, name);
        const auto resolved = PlaceGate::shared().resolve(candidate, home);
        if (resolved.isPath() && Files::isExecutableFile(resolved.path)) {
            installed.program = candidate;
            return;
        }
        if (resolved.kind == Kind::blocked || resolved.kind == Kind::unknown) allChecked = false;
    }
    installed.pythonGone = allChecked;
}

} // namespace

std::optional<Installed> installed(NodeId environment, const FileTree& tree, const std::string& home) {
    const Layout layout = layoutOf(environment, tree);
    if (layout.sitePackages.empty() || layout.hasGap) return std::nullopt;

    Installed result{.freeThreaded = layout.freeThreaded == std::set{true}};
    readConfiguration(result, environment, tree, home);
    reconcile(result.python, layout);
    if (result.python.hasVersion() && tree.isDemo) result.program = programNames(result).front();
    if (result.python.hasVersion() && !tree.isDemo && result.home) findProgram(result, home);
    readSitePackages(result, layout.sitePackages, environment, tree, home);
    return result;
}

} // namespace PythonRecords
