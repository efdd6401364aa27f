#pragma once

#include "platform/base/Value.h"

/// The dictionary in a folder's Info.plist. None when the file is missing, damaged, huge or no regular file.
std::optional<Value> readInfoPlist(const std::string& folder);
