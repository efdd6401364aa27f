#pragma once

#include "core/developer/DeveloperAnalyzer.h"
#include "core/scan/DiskScanner.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TreeBuilder.h"

#include <gmock/gmock.h>

#include <stdexcept>

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Optional;
using testing::StartsWith;
using testing::UnorderedElementsAre;

constexpr std::int64_t megabyte = 1'000'000;
constexpr Date now = 1'750'000'000;
constexpr Date daysAgo(double days) {
    return now - days * Dates::day;
}

/// A tree of the test's home. Files that the analysis reads must be written to it as well.
inline std::shared_ptr<FileTree> homeTree(const std::vector<TreeItem>& items) {
    return makeTree(TemporaryHome::path(), items);
}

inline std::shared_ptr<const FileTree> scanned(const std::string& folder = TemporaryHome::path()) {
    return DiskScanner(ScanTarget::folder(folder), Home::path()).run().value();
}

inline Report analyzed(const FileTree& tree, std::stop_token stop = {}) {
    return DeveloperAnalyzer::analyze(tree,
                                      {.inactiveAfterDays = 90,
                                       .now = now,
                                       .home = TemporaryHome::path(),
                                       .appFolders = {{TemporaryHome::path("Applications")}}},
                                      stop);
}

inline std::vector<std::string> titles(const std::vector<Finding>& findings) {
    return mapped(findings, &Finding::title);
}

inline Finding titled(const std::vector<Finding>& findings, const std::string& title) {
    if (const Finding* finding = firstWhere(findings, [&](const Finding& each) { return each.title == title; }))
        return *finding;
    throw std::runtime_error("No finding is titled " + title + " among " + testing::PrintToString(titles(findings)));
}

inline std::stop_token stopped() {
    std::stop_source source;
    source.request_stop();
    return source.get_token();
}

/// Writes the Info.plist of an app bundle, given the XML of its entries.
inline void writeInfo(const std::string& bundle, const std::string& entries) {
    TemporaryHome::write(bundle + "/Contents/Info.plist",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>");
}
