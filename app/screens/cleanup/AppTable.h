#pragma once

#include "core/analysis/AppsReport.h"
#include "platform/ui/Lists.h"

/// What the table of installed apps decides.
namespace AppTable {

/// The columns that can be sorted by, as `SortOrder::column` counts them.
enum SortColumn { name, appBytes, dataBytes, total, lastUsed };

/// The apps whose name holds the search text, whatever its case, in this order. Equal ones keep the report's order.
std::vector<InstalledApp> rows(const std::vector<InstalledApp>& apps, std::string_view search, ui::SortOrder order);

/// Whether the app is known not to have been opened for more than a year.
bool isLongUnused(const InstalledApp& app, Date now);

} // namespace AppTable
