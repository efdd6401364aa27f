#include "core/analysis/AppsReport.h"

#include "core/text/Format.h"
#include "platform/base/Collections.h"

std::int64_t InstalledApp::dataBytes() const {
    return ::totalBytes(data);
}

std::int64_t InstalledApp::totalBytes() const {
    return appBytes + dataBytes();
}

bool InstalledApp::isAppleApp() const {
    return bundleID && bundleID->starts_with("com.apple.");
}

std::vector<Finding> InstalledApp::uninstallFindings() const {
    std::vector findings{Finding::make({.id = "app:" + path,
                                        .title = name,
                                        .subtitle = Format::path(path),
                                        .paths = {path},
                                        .bytes = appBytes,
                                        .date = lastUsed,
                                        .explanation = "The app itself.",
                                        .bundleIDs = bundleID ? std::vector{*bundleID} : std::vector<std::string>(),
                                        .iconPath = path})};
    appendAll(findings, data);
    return findings;
}
