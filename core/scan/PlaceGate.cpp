#include "core/scan/PlaceGate.h"

#include "core/scan/NormalPath.h"
#include "core/scan/ScanTarget.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"
#include "platform/system/Volumes.h"

#include <cerrno>

namespace {

constexpr int mostLinksFollowed = 32;

/// Takes the first component, and the slashes before it, off a path. Empty when none is left.
std::string_view takeComponent(std::string_view& path) {
    path.remove_prefix(std::min(path.find_first_not_of('/'), path.size()));
    const std::string_view component = path.substr(0, path.find('/'));
    path.remove_prefix(component.size());
    return component;
}

std::string_view withoutAliases(std::string_view path) {
    for (;;) {
        std::string_view rest = path;
        const std::string_view first = takeComponent(rest);
        if (Strings::equalIgnoringAsciiCase(first, ".resolve"))
            takeComponent(rest);
        else if (first != "." && !Strings::equalIgnoringAsciiCase(first, ".nofollow"))
            return path;
        path = rest;
    }
}

} // namespace

PlaceGate& PlaceGate::shared() {
    // Never destroyed: background work may still ask it while the process ends.
    static PlaceGate* const gate = new PlaceGate();
    return *gate;
}

std::string PlaceGate::normalize(std::string_view path) {
    const std::string tidy = ScanTarget::tidy(withoutAliases(path));
    const std::string_view shown = withinDataVolume(tidy).value_or(tidy);
    return std::string(shown.empty() ? "/" : shown);
}

bool PlaceGate::isOtherVolume(std::string_view path, std::string_view home) const {
    const auto volume = Volumes::rootOf(path);
    if (!volume || volumes_.contains(Unicode::lowercased(*volume))) return false;
    const std::string homeNormal = normalize(home);
    const auto homeVolume = Volumes::rootOf(homeNormal);
    return !homeVolume || !Strings::equalIgnoringAsciiCase(*homeVolume, *volume);
}

bool PlaceGate::mayTouch(std::string_view path, const std::string& home) const {
    const std::string normal = normalize(path);
    if (remainderIgnoringCase(normal, "/.vol")) return false;

    const std::scoped_lock guard(lock_);
    if (isOtherVolume(normal, home)) return false;
    if (fullDiskAccess_) return true;
    const std::optional<Place> place = Places::containing(normal, home);
    return !place || allowed_.contains(*place);
}

PlaceGate::Resolution PlaceGate::resolve(std::string_view start, const std::string& home) const {
    using enum Resolution::Kind;
    std::string expanded; // Holds `pending` once a link has been followed.
    std::string_view pending = withoutAliases(start);
    std::string done;
    int linksFollowed = 0;

    for (std::string_view name = takeComponent(pending); !name.empty(); name = takeComponent(pending)) {
        if (name == "..") done.erase(std::min(done.rfind('/'), done.size()));
        if (name == "." || name == "..") continue;

        std::string candidate = done + "/" + std::string(name);
        if (!mayTouch(candidate, home)) return {blocked};
        const auto found = Files::status(candidate);
        if (!found) return {found.error().code == ENOENT || found.error().code == ENOTDIR ? missing : unknown};
        if (!found->isLink()) {
            done = std::move(candidate);
            continue;
        }

        const auto target = Files::readLink(candidate);
        if (++linksFollowed > mostLinksFollowed || !target || target->empty()) return {unknown};
        const bool isAbsolute = target->starts_with('/');
        if (isAbsolute) done.clear();
        expanded = std::string(isAbsolute ? withoutAliases(*target) : *target).append(pending);
        pending = expanded;
    }
    return {path, done.empty() ? "/" : done};
}

void PlaceGate::update(std::set<Place> allowed, bool fullDiskAccess) {
    const std::scoped_lock guard(lock_);
    allowed_ = std::move(allowed);
    fullDiskAccess_ = fullDiskAccess;
}

void PlaceGate::allowVolume(std::string_view path) {
    const std::string normal = normalize(path);
    if (const auto volume = Volumes::rootOf(normal)) {
        const std::scoped_lock guard(lock_);
        volumes_.insert(Unicode::lowercased(*volume));
    }
}
