#pragma once

#include "core/findings/Finding.h"
#include "core/scan/FileTree.h"

#include <string>
#include <string_view>

/// The start of a finding that stands for one node: one to review, with the node's path, size, date and icon, the
/// path as its subtitle, and `idPrefix` followed by the path as its id.
Finding nodeFinding(const FileTree& tree, NodeId node, std::string_view idPrefix, std::string title);
