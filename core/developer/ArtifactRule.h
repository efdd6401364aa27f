#pragma once

#include "core/scan/FileTree.h"

#include <optional>
#include <string_view>
#include <vector>

/// One kind of folder that a tool makes inside a project and can make again. The folder is recognised by its name
/// and by one of `inside`, `markerExtension` and `markers`, whichever the rule has.
struct ArtifactRule {
    std::vector<std::string_view> names;
    /// One of these stands next to the folder.
    std::vector<std::string_view> markers;
    /// Something with this extension stands next to the folder.
    std::optional<std::string_view> markerExtension;
    /// This lies directly inside the folder.
    std::optional<std::string_view> inside;
    std::string_view label;
    /// How the folder comes back: a command, or a short phrase.
    std::string_view restore;
    /// A Python environment, which comes back only if the project lists its packages.
    bool needsManifest = false;
    /// Those of `names` that may hold release builds.
    std::vector<std::string_view> releaseOutputs;
    /// When set, the folder always needs a review, for this reason.
    std::optional<std::string_view> reviewExplanation;

    /// Every rule. Among those that share a name the first that holds wins.
    static const std::vector<ArtifactRule>& all();

    /// The rule that `folder`, a child of `parent`, is an artifact of; null when there is none.
    static const ArtifactRule* matching(const FileTree& tree, NodeId folder, NodeId parent);
};
