#pragma once

#include "core/scan/FolderSource.h"

namespace BulkReader {

/// Appends the entries of a folder on disk to `contents`, following no link on the way to it or inside it.
/// Entries read before a failure are kept.
FolderListing read(FolderToRead& folder, FolderContents& contents);

} // namespace BulkReader
