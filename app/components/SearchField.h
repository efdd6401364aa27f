#pragma once

#include "platform/ui/View.h"

#include <string_view>
#include <vector>

/// A filter field with a button that clears it, at most 320 points wide.
ui::View SearchField(const std::string& prompt, ui::Bound<std::string> text);

/// The words of a filter text, lower-cased and in their order.
std::vector<std::string> searchWords(std::string_view text);
