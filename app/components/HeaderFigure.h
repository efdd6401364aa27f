#pragma once

#include "platform/ui/View.h"

/// A large figure over its caption, for the right end of a page header.
ui::View HeaderFigure(ui::LiveText figure, ui::LiveText caption);
