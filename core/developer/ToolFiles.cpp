#include "core/developer/ToolFiles.h"

#include "core/scan/PlaceGate.h"
#include "core/scan/SmallFile.h"
#include "platform/base/Json.h"
#include "platform/base/PropertyList.h"
#include "platform/system/Files.h"
#include "platform/system/UserPlaces.h"

namespace ToolFiles {
namespace {

constexpr std::size_t largestText = 65'536;
constexpr std::size_t largestDescription = 8'000'000;

} // namespace

std::optional<std::string> text(const std::string& path, const std::string& home) {
    return SmallFile::read(path, largestText, home);
}

std::optional<std::string> text(const FileTree& tree, NodeId node, const std::string& home) {
    return tree.has(node, NodeFlags::cloudOnly) ? std::nullopt : text(tree.path(node), home);
}

Value infoOfApp(const std::string& bundlePath, const std::string& home) {
    if (!UserPlaces::hasAppBundles()) return {};
    const auto resolution = PlaceGate::shared().resolve(bundlePath + "/Contents/Info.plist", home);
    if (!resolution.isPath()) return {};
    const auto bytes = Files::read(resolution.path, largestDescription);
    return bytes ? PropertyList::parse(*bytes).value_or(Value()) : Value();
}

Value json(const std::string& path, const std::string& home) {
    const auto contents = SmallFile::read(path, largestDescription, home);
    return contents ? Json::parse(*contents).value_or(Value()) : Value();
}

} // namespace ToolFiles
