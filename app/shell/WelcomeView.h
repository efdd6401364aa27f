#pragma once

#include "platform/ui/Live.h"
#include "platform/ui/View.h"

#include <string>

class AppModel;

/// The row last picked on the welcome screen, and the target last scanned when it was picked.
struct WelcomeChoice {
    std::string scanned;
    std::string offer;
    bool operator==(const WelcomeChoice&) const = default;
};

/// Asks what to scan, and offers the sample data and the Memory screen instead. The choice is kept by the caller,
/// so that it survives a cancelled scan.
ui::View WelcomeView(AppModel* model, ui::State<WelcomeChoice> choice);
