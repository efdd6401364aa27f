#pragma once

#include "core/python/Installed.h"

namespace PythonRecords {

/// Fills in what is known about the packages of an environment, from its site-packages folders.
void readSitePackages(Installed& installed, const std::vector<NodeId>& folders, NodeId environment,
                      const FileTree& tree, const std::string& home);

} // namespace PythonRecords
