#pragma once

#include "platform/ui/View.h"

/// The icon that `IconCache` gives for the path, `size` points square.
ui::View FileIcon(ui::LiveText path, ui::Live<bool> isDirectory, double size = 20);
