#pragma once

#include "platform/ui/Image.h"

/// The application's own icon, as a square of that many pixels.
ui::Image appIcon(int pixels);
