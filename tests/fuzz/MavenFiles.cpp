// The download records (_remote.repositories) and checksum files of a Maven repository.

#include "core/developer/MavenFiles.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::text(data, size);
    const MavenRepository::Recorded recorded = MavenRepository::recorded(text);
    (void)MavenRepository::versions("1.0-SNAPSHOT", "lib", recorded.downloaded);
    for (const std::string_view kind : {"sha1", "sha256", "sha512", "md5"})
        (void)MavenRepository::writtenHash(text, kind, "lib-1.0.jar");
    return 0;
}
