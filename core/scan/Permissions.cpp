#include "core/scan/Permissions.h"

#include "platform/system/Privacy.h"

bool Permissions::hasFullDiskAccess() {
    return Privacy::hasFullDiskAccess();
}
