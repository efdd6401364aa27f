#pragma once

#include "core/developer/ArtifactRule.h"
#include "core/developer/MarkerFiles.h"
#include "core/scan/FileTree.h"

#include <stop_token>
#include <string>
#include <unordered_set>
#include <vector>

/// The search of the user's own folders for build folders and heap dumps large enough to be listed. It keeps out
/// of installed tools, apps and the Trash, and reads no file.
namespace ProjectWalk {

struct Hit {
    NodeId node;
    /// The repository or the outermost package that the folder belongs to.
    NodeId project;
    const ArtifactRule* rule;
};

struct HeapDump {
    NodeId node;
    bool atTopOfHome;
};

struct Found {
    std::vector<Hit> hits;
    std::vector<HeapDump> dumps;
};

/// Walks the home folder, or a scanned folder that does not hold it. The `claimed` folders are passed over.
Found run(const FileTree& tree, const std::string& home, const MarkerFiles& markers,
          const std::unordered_set<NodeId>& claimed, std::stop_token stop = {});

} // namespace ProjectWalk
