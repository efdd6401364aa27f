#include "platform/system/Privacy.h"

// Linux guards files by their permissions alone, and has no application bundles.

bool Privacy::hasFullDiskAccess() {
    return true;
}

bool Privacy::hasAccessSettings() {
    return false;
}

std::string Privacy::ownBundleIdentifier() {
    return {};
}
