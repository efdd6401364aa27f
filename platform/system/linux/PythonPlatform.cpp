#include "platform/system/PythonPlatform.h"

const PythonPlatform& PythonPlatform::current() {
    static const PythonPlatform platform{
        .osName = "posix",
        .sysPlatform = "linux",
        .platformSystem = "Linux",
        .libraryFolders = {"lib", "lib64"},
    };
    return platform;
}
