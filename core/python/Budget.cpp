#include "core/python/Budget.h"

#include <algorithm>

namespace PythonRecords {
namespace {

constexpr std::size_t costOfKeptByte = 8;
constexpr std::size_t bytesKeptPerByteSplit = 16;
constexpr std::size_t bytesPerSetNode = 64;
/// What a requirement is charged beside its texts: its size with 64-bit pointers, so that a budget runs out at the same
/// point on 32-bit systems, where it is 104 bytes.
constexpr std::size_t bytesPerRequirement = 160;
static_assert(sizeof(Requirement) <= bytesPerRequirement);

} // namespace

bool Budget::spend(std::size_t bytes) {
    left_ -= std::min(left_, bytes);
    return !isSpent();
}

bool Budget::keep(std::size_t bytes) {
    return spend(bytes * costOfKeptByte);
}

bool Budget::keep(const Requirement& requirement) {
    std::size_t bytes = bytesPerRequirement + requirement.name.size();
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
