#pragma once

#include "core/analysis/LargeFiles.h"

#include <stop_token>

/// What the lists of large files and of one kind of file hold.
namespace FileSearch {

/// The largest matches of the query among those whose path, as it is shown, holds each of the lower-case words.
/// What it returns after a stop is incomplete.
std::vector<LargeItem> find(const FileTree& tree, const LargeFileQuery& query, const std::vector<std::string>& words,
                            Date now, std::stop_token stop = {});

/// The columns of the table.
enum class Field { box, name, folder, kind, date, size };

/// Items that are alike in the field keep their order.
void sort(std::vector<const LargeItem*>& items, Field field, bool descending);

/// "41 items · 96.2 GB", or "The largest 500 · 96.2 GB" when the list is as long as it may be. Empty without items.
std::string summary(const std::vector<LargeItem>& items, std::size_t limit);

} // namespace FileSearch
