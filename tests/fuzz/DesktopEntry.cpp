// The .desktop files of installed apps.

#include "platform/system/linux/DesktopEntry.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::text(data, size);
    (void)DesktopEntry::parse(text, "/usr/share/applications/org.example.App.desktop", "pt_BR.UTF-8");
    (void)DesktopEntry::parse(text, "/home/u/.config/autostart/app.desktop", "C");
    return 0;
}
