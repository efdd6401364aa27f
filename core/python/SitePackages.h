#pragma once

#include "core/python/Installed.h"

namespace PythonRecords {

/// Fills in the names, metadata, locations and hidden installs from the site-packages folders of an environment.
void readSitePackages(Installed& installed, const std::vector<NodeId>& folders, NodeId environment,
                      const FileTree& tree);

} // namespace PythonRecords
