// GTK's settings.ini, and the X settings manager's property, which tell whether the desktop's theme is dark.

#include "platform/desktop/linux/DesktopTheme.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::text(data, size);
    (void)DesktopTheme::gtkSettingsPreferDark(text);
    (void)DesktopTheme::xsettingsString(text, "Net/ThemeName");
    return 0;
}
