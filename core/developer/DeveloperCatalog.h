#pragma once

#include "core/developer/CatalogEntry.h"

#include <vector>

/// The folders that developer tools are known to fill. The lists are built on first use and never change.
namespace DeveloperCatalog {

/// The whole catalog: the five lists below, in their order.
const std::vector<CatalogEntry>& entries();

const std::vector<CatalogEntry>& packageCaches();
const std::vector<CatalogEntry>& xcode();
const std::vector<CatalogEntry>& containers();
const std::vector<CatalogEntry>& aiModels();
const std::vector<CatalogEntry>& editors();

} // namespace DeveloperCatalog
