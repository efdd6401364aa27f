#pragma once

#include "core/findings/Finding.h"

class AppModel;

/// Asks whether to move the items, of one path each, to the Trash right now. The question gives their size, the
/// warnings on them and on what they contain, what will be skipped, and the programs that use them.
void confirmMoveToTrash(AppModel* model, const std::vector<Finding>& findings, const std::string& source);
