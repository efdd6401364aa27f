#pragma once

#include <string_view>
#include <vector>

/// How Python describes this operating system, and how it lays out a virtual environment here.
struct PythonPlatform {
    std::string_view osName;         ///< The marker variable `os_name`.
    std::string_view sysPlatform;    ///< The marker variable `sys_platform`.
    std::string_view platformSystem; ///< The marker variable `platform_system`.
    /// The folders of an environment that may hold its packages.
    std::vector<std::string_view> libraryFolders;

    static const PythonPlatform& current();
};
