#pragma once

// Everything a screen is made of: the view layer and the shared views.

#include "app/components/Badges.h"
#include "app/components/Bars.h"
#include "app/components/CheckBox.h"
#include "app/components/CleanupBar.h"
#include "app/components/FileIcon.h"
#include "app/components/IconCache.h"
#include "app/components/Page.h"
#include "app/components/SearchField.h"
#include "app/components/Theme.h"
#include "platform/ui/Ui.h"
