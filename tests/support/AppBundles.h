#pragma once

#include "platform/system/UserPlaces.h"

/// For the tests of what the engines read from a Mac's apps: while one lives, apps are bundles that describe
/// themselves in an Info.plist, as on a Mac. Every other test runs in the system's own world, where they never are.
class PretendedAppBundles {
public:
    PretendedAppBundles() { UserPlaces::pretendAppBundles(true); }
    ~PretendedAppBundles() { UserPlaces::pretendAppBundles(false); }
    PretendedAppBundles(const PretendedAppBundles&) = delete;
    PretendedAppBundles& operator=(const PretendedAppBundles&) = delete;
};
