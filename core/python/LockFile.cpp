#include "core/python/LockFile.h"

#include "core/python/ValueScanners.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <utility>

namespace PythonRecords {
namespace {

bool isProjectSource(std::string_view source) {
    return contains(stringsAssigned("editable", source, KeyStart::anywhere), ".") ||
           contains(stringsAssigned("virtual", source, KeyStart::anywhere), ".");
}

} // namespace

// Lock files run to megabytes of hashes, so this skims their lines and builds no TOML entries.
LockedPackages lockPackages(std::string_view text, Budget& budget) {
    LockedPackages packages;
    bool inPackage = false;
    std::optional<std::string> current;
    for (const auto rawLine : Strings::lines(text)) {
        const auto line = Strings::trimmedStart(rawLine);
        if (line.starts_with('[')) {
            inPackage = line.starts_with("[[package]]");
            current.reset();
            continue;
        }
        const auto equals = inPackage ? line.find('=') : std::string_view::npos;
        if (equals == std::string_view::npos) continue;
        const auto key = Strings::trimmed(line.substr(0, equals));
        const auto value = line.substr(equals + 1);
        if (const auto name = key == "name" ? firstString(value) : std::nullopt) {
            current = normalized(*name);
            if (!budget.keep(Requirement{.name = *current})) break;
            packages.all.insert(*current);
        } else if (key == "source" && current && isProjectSource(value)) {
            packages.project.insert(*std::exchange(current, std::nullopt));
        }
    }
    return packages;
}

} // namespace PythonRecords
