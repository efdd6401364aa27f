#include "core/text/UserHome.h"

#include "core/text/Home.h"
#include "platform/system/Files.h"
#include "platform/system/UserFolders.h"

UserHome UserHome::ofThisProcess() {
    return {.path = Home::path(), .data = UserFolders::applicationSupport(), .user = Files::currentUser()};
}
