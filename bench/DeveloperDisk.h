#pragma once

#include "core/scan/FileTree.h"

#include <memory>

/// A startup disk of about that many nodes, made in memory and shaped like a developer's: the system, apps, and a
/// home with hundreds of projects and their "node_modules", a Library, media and downloads.
/// With `crowd`, the home's folder "Crowd" holds that many files more.
std::shared_ptr<const FileTree> makeDeveloperDisk(std::size_t nodes, std::size_t crowd = 0);
