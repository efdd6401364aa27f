#pragma once

#include "core/findings/Finding.h"
#include "core/scan/DiskScanner.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TreeBuilder.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

inline constexpr std::int64_t MB = 1'000'000;
inline constexpr Date now = 1'750'000'000;

inline Date daysAgo(double days) {
    return now - days * Dates::day;
}

inline std::vector<std::string> titles(const std::vector<Finding>& findings) {
    return mapped(findings, &Finding::title);
}

/// A tree written by hand whose root is the temporary home.
inline std::shared_ptr<FileTree> homeTree(const std::vector<TreeItem>& items) {
    return makeTree(TemporaryHome::path(), items);
}

/// What the real scanner finds in the temporary home.
inline std::shared_ptr<const FileTree> scanHome() {
    return DiskScanner(ScanTarget::home(TemporaryHome::path()), Home::path()).run().value();
}

inline std::string xmlPlist(std::string_view members) {
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>{}</dict></plist>)",
                       members);
}

/// Writes an app bundle; `bundle` is relative to the home.
inline void writeApp(const std::string& bundle, std::string_view bundleID) {
    TemporaryHome::write(
        bundle + "/Contents/Info.plist",
        xmlPlist(fmt::format(
            "<key>CFBundleIdentifier</key><string>{}</string><key>CFBundleVersion</key><string>7</string>", bundleID)));
}
