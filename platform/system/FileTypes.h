#pragma once

#include <optional>
#include <span>
#include <string_view>

/// What the system knows about file-name extensions, which are given in lower case and without the dot.
namespace FileTypes {

enum class Category {
    video,
    audio,
    image,
    archive,
    diskImage,
    code,     ///< Source code, scripts, JSON, XML, YAML and property lists.
    document, ///< PDF, presentations, spreadsheets, text and other composite content.
};

/// Nothing for an extension that the system does not know.
std::optional<Category> category(std::string_view extension);

/// Whether a folder with this extension is shown as one item.
bool isPackage(std::string_view extension);

/// The packages this system installs software from, which count as installers beside disk images.
std::span<const std::string_view> installerPackages();

} // namespace FileTypes
