#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

/// What the harnesses share.
namespace Fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A folder of the harness's own, made at the first call and removed at the exit, for readers that take a path: in
/// TMPDIR, else in memory where there is room, as ext4 writes out a file that is emptied and written again when it
/// is closed. afl-fuzz kills the harness at the end of a run, so scripts/fuzz gives each run a TMPDIR it removes.
inline const std::string& folder() {
    static const std::string made = [] {
        std::error_code ignored;
        const char* chosen = std::getenv("TMPDIR");
        const std::string base = chosen && std::filesystem::is_directory(chosen, ignored) ? chosen
                                 : std::filesystem::is_directory("/dev/shm", ignored)     ? "/dev/shm"
                                                                                          : "/tmp";
        std::string name = base + "/sorrelwick-fuzz-XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        return name;
    }();
    static const bool removesAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(folder(), ignored);
                                      }) == 0;
    (void)removesAtExit;
    return made;
}

/// Puts the input where a reader will look for it.
inline void write(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) ||
        std::fclose(file) != 0)
        std::abort();
}

} // namespace Fuzz
