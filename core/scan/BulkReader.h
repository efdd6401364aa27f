#pragma once

#include "core/scan/FolderSource.h"

#include <string>

namespace BulkReader {

/// Appends the entries of a folder on disk to `contents`, following no link on the way to it or inside it.
/// The opener may be null. Entries read before a failure are kept.
FolderListing read(const std::string& path, FolderOpener* opener, FolderContents& contents);

} // namespace BulkReader
