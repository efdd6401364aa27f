#pragma once

#include "app/screens/memory/LimitTarget.h"
#include "platform/ui/View.h"

class AppModel;

/// Sets, changes or removes the limit on one program. Nothing is stored before "Save" or "Remove Limit".
ui::View LimitSheet(AppModel* model, const LimitTarget& target, ui::Action dismiss);
