#include "platform/desktop/linux/DesktopTheme.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

/// An `_XSETTINGS_SETTINGS` property as a settings manager writes it, in either byte order.
class Property {
public:
    explicit Property(bool bigEndian) : bigEndian_(bigEndian) {}

    Property& integer(const std::string& name, std::uint32_t value) {
        header(0, name);
        number(value, 4);
        ++count_;
        return *this;
    }
    Property& string(const std::string& name, const std::string& value) {
        header(1, name);
        number(static_cast<std::uint32_t>(value.size()), 4);
        padded(value);
        ++count_;
        return *this;
    }
    Property& colour(const std::string& name) {
        header(2, name);
        body_ += std::string(8, '\x7F');
        ++count_;
        return *this;
    }

    std::string bytes() const {
        std::string head(1, bigEndian_ ? '\1' : '\0');
        head += std::string(3, '\0');
        Property numbers(bigEndian_);
        numbers.number(7, 4);
        numbers.number(count_, 4);
        return head + numbers.body_ + body_;
    }

private:
    void header(char type, const std::string& name) {
        body_ += type;
        body_ += '\0';
        number(static_cast<std::uint32_t>(name.size()), 2);
        padded(name);
        number(1, 4);
    }
    void number(std::uint32_t value, int width) {
        for (int index = 0; index < width; ++index) {
            const int shift = 8 * (bigEndian_ ? width - 1 - index : index);
            body_ += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    void padded(const std::string& text) {
        body_ += text;
        body_ += std::string((4 - text.size() % 4) % 4, '\0');
    }

    bool bigEndian_;
    std::string body_;
    std::uint32_t count_ = 0;
};

} // namespace

TEST(DesktopTheme, TheSettingsManagersThemeIsReadInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        const std::string property = Property(bigEndian)
                                         .integer("Net/DoubleClickTime", 400)
                                         .colour("Gtk/Color")
                                         .string("Net/IconThemeName", "elementary")
                                         .string("Net/ThemeName", "Adwaita-dark")
                                         .bytes();
        EXPECT_EQ(DesktopTheme::xsettingsString(property, "Net/ThemeName"), "Adwaita-dark") << bigEndian;
        EXPECT_EQ(DesktopTheme::xsettingsString(property, "Gtk/FontName"), std::nullopt);
        // Cut anywhere, the property reads as nothing rather than as what lies past its end.
        for (std::size_t length = 0; length < property.size(); ++length)
            EXPECT_EQ(DesktopTheme::xsettingsString(property.substr(0, length), "Net/ThemeName"), std::nullopt);
    }
    EXPECT_EQ(DesktopTheme::xsettingsString("\x05garbage-garbage", "Net/ThemeName"), std::nullopt);
}

TEST(DesktopTheme, ThemesNamedForBeingDarkAreDark) {
    EXPECT_TRUE(DesktopTheme::isDarkName("Adwaita-dark"));
    EXPECT_TRUE(DesktopTheme::isDarkName("Greybird-Dark"));
    EXPECT_FALSE(DesktopTheme::isDarkName("Greybird"));
    EXPECT_FALSE(DesktopTheme::isDarkName("Adwaita"));
}

TEST(DesktopTheme, GtksSettingsFileAsksForDarkByItsPreferenceThenItsTheme) {
    struct Case {
        std::string ini;
        std::optional<bool> dark;
    };
    const Case cases[] = {
        {"[Settings]\ngtk-application-prefer-dark-theme=1\ngtk-theme-name=Adwaita\n", true},
        {"[Settings]\ngtk-application-prefer-dark-theme = true\n", true},
        {"[Settings]\ngtk-theme-name=Adwaita-dark\n", true},
        {"[Settings]\ngtk-application-prefer-dark-theme=0\ngtk-theme-name=Adwaita-dark\n", true},
        {"[Settings]\ngtk-theme-name=\"Adwaita\"\n", false},
        {"[Settings]\ngtk-font-name=Cantarell 11\n", std::nullopt},
        {"[Other]\ngtk-theme-name=Adwaita-dark\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DesktopTheme::gtkSettingsPreferDark(test.ini), test.dark) << test.ini;
}
