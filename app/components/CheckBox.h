#pragma once

#include "app/model/CheckState.h"
#include "platform/ui/View.h"

/// The box that puts something into the cleanup. Screen readers call it `label`, or else "Include in the cleanup".
ui::View CheckBox(ui::Live<CheckState> state, ui::Action action, ui::LiveText label = {},
                  ui::Live<bool> enabled = true);
