// Preloaded into a program, makes each reading of a folder's entries take a while: a scan of a few thousand folders
// then lasts seconds, long enough to be watched as it goes.

#include <dirent.h>
#include <dlfcn.h>
#include <sys/types.h>
#include <time.h>

extern "C" ssize_t getdents64(int folder, void* buffer, size_t size) {
    using Real = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getdents64"));
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
    return real(folder, buffer, size);
}
