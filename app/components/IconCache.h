#pragma once

#include "platform/ui/Image.h"

#include <string>

/// The icons that apps bring along. Everything else is shown by a symbol, which needs no look at the disk.
namespace IconCache {

/// The app's own icon; empty for other paths, in sample mode, and until it has been read in the background. Observed.
ui::Image icon(const std::string& path);

/// Makes every icon load again. In sample mode none is read.
void reset(bool sampleMode);

} // namespace IconCache
