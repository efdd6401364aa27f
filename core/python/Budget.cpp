#include "core/python/Budget.h"

#include <algorithm>

namespace PythonRecords {
namespace {

constexpr std::size_t costOfKeptByte = 8;
constexpr std::size_t bytesKeptPerByteSplit = 16;
constexpr std::size_t bytesPerSetNode = 64;

} // namespace

bool Budget::spend(std::size_t bytes) {
    left_ -= std::min(left_, bytes);
    return !isSpent();
}

bool Budget::keep(std::size_t bytes) {
    return spend(bytes * costOfKeptByte);
}

bool Budget::keep(const Requirement& requirement) {
    std::size_t bytes = sizeof(Requirement) + requirement.name.size();
    for (const auto& extra : requirement.extras)
        bytes += bytesPerSetNode + extra.size();
    if (requirement.marker) bytes += requirement.marker->size();
    if (requirement.location) bytes += requirement.location->size();
    return keep(bytes);
}

bool Budget::split(std::string_view text) {
    return keep(text.size() * bytesKeptPerByteSplit);
}

void Budget::append(Requirements& list, Requirement requirement) {
    if (keep(requirement)) list.push_back(std::move(requirement));
}

void Budget::append(Requirements& list, const Requirements& more) {
    for (const auto& requirement : more) {
        if (!keep(requirement)) return;
        list.push_back(requirement);
    }
}

} // namespace PythonRecords
