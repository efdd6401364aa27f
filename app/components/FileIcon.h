#pragma once

#include "platform/ui/View.h"

/// The icon that `IconCache` gives for the path, `size` points square.
ui::View FileIcon(ui::TextValue path, ui::Value<bool> isDirectory, double size = 20);
