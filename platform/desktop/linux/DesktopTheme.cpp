#include "platform/desktop/linux/DesktopTheme.h"

#include "platform/base/Strings.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <bit>
#include <cstring>
#include <memory>

namespace {

/// Reads the numbers of an `_XSETTINGS_SETTINGS` property in the byte order it names.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool has(std::size_t count) const { return at_ <= bytes_.size() && count <= bytes_.size() - at_; }
    void skip(std::size_t count) { at_ += count; }

    std::optional<std::uint32_t> number(int width) {
        if (!has(width)) return std::nullopt;
        std::uint32_t value = 0;
        for (int index = 0; index < width; ++index) {
            const auto byte = static_cast<std::uint8_t>(bytes_[at_ + (bigEndian ? index : width - 1 - index)]);
            value = (value << 8) | byte;
        }
        at_ += width;
        return value;
    }
    std::optional<std::string_view> text(std::uint32_t length) {
        if (!has(length)) return std::nullopt;
        const std::string_view text = bytes_.substr(at_, length);
        at_ += (length + 3) & ~std::size_t{3};
        return text;
    }

    bool bigEndian = false;

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

enum : std::uint8_t { integerSetting = 0, stringSetting = 1, colourSetting = 2 };

std::optional<std::string_view> iniValue(std::string_view ini, std::string_view key) {
    bool inSettings = false;
    std::optional<std::string_view> found;
    for (std::string_view line : Strings::split(ini, '\n')) {
        line = Strings::trimmed(line);
        if (line.starts_with('[')) inSettings = line == "[Settings]";
        const std::size_t equals = line.find('=');
        if (inSettings && equals != std::string_view::npos && Strings::trimmed(line.substr(0, equals)) == key)
            found = Strings::trimmed(line.substr(equals + 1));
    }
    return found;
}

} // namespace

namespace DesktopTheme {

bool isDarkName(std::string_view themeName) {
    return Strings::asciiLowercased(themeName).contains("dark");
}

std::optional<std::string> xsettingsString(std::string_view property, std::string_view name) {
    Reader reader(property);
    if (!reader.has(12)) return std::nullopt;
    const std::uint8_t order = static_cast<std::uint8_t>(property[0]);
    if (order > 1) return std::nullopt;
    reader.bigEndian = order == 1;
    reader.skip(8); // the order, three unused bytes and the serial
    const auto count = reader.number(4);
    for (std::uint32_t setting = 0; count && setting < *count; ++setting) {
        const auto type = reader.number(1);
        reader.skip(1);
        const auto nameLength = reader.number(2);
        const auto settingName = nameLength ? reader.text(*nameLength) : std::nullopt;
        if (!type || !settingName || !reader.number(4)) return std::nullopt;
        if (*type == integerSetting) {
            if (!reader.number(4)) return std::nullopt;
        } else if (*type == stringSetting) {
            const auto length = reader.number(4);
            const auto value = length ? reader.text(*length) : std::nullopt;
            if (!value) return std::nullopt;
            if (*settingName == name) return std::string(*value);
        } else if (*type == colourSetting) {
            if (!reader.has(8)) return std::nullopt;
            reader.skip(8);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<bool> gtkSettingsPreferDark(std::string_view settingsIni) {
    if (const auto prefer = iniValue(settingsIni, "gtk-application-prefer-dark-theme");
        prefer && (*prefer == "1" || *prefer == "true"))
        return true;
    if (const auto theme = iniValue(settingsIni, "gtk-theme-name"); theme && !theme->empty())
        return isDarkName(Strings::trimmed(*theme, "\"'"));
    return std::nullopt;
}

/// The manager owns a selection for the screen and keeps the settings in a property of the window that owns it; a
/// new manager takes the selection over, which the root window's clients hear of through MANAGER.
struct XSettingsWatch::State : QAbstractNativeEventFilter {
    explicit State(std::function<void(std::optional<bool>)> tell) : handler(std::move(tell)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7F;
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (changed->window == owner && changed->atom == settingsAtom) read();
        } else if (kind == XCB_CLIENT_MESSAGE) {
            const auto* news = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (news->type == managerAtom && news->data.data32[1] == selectionAtom) findOwner();
        } else if (kind == XCB_DESTROY_NOTIFY) {
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner) findOwner();
        }
        return false;
    }

    bool start() {
        const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        connection = x11 ? x11->connection() : nullptr;
        if (!connection) return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (!screen) return false;
        root = screen->root;
        selectionAtom = atom("_XSETTINGS_S0");
        settingsAtom = atom("_XSETTINGS_SETTINGS");
        managerAtom = atom("MANAGER");
        // The connection is the toolkit's, which hears of the work area and the screen's settings through the root's
        // property changes: the events it chose stay chosen.
        const std::uint32_t rootEvents[] = {eventsChosenOn(root) | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, rootEvents);
        findOwner();
        return true;
    }

    std::uint32_t eventsChosenOn(xcb_window_t window) const {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
            &std::free);
        return reply ? reply->your_event_mask : 0;
    }

    xcb_atom_t atom(std::string_view name) const {
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void findOwner() {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selectionAtom), nullptr),
            &std::free);
        owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
        if (owner != XCB_WINDOW_NONE) {
            const std::uint32_t ownerEvents[] = {eventsChosenOn(owner) | XCB_EVENT_MASK_PROPERTY_CHANGE |
                                                 XCB_EVENT_MASK_STRUCTURE_NOTIFY};
            xcb_change_window_attributes(connection, owner, XCB_CW_EVENT_MASK, ownerEvents);
        }
        read();
    }

    void read() {
        std::optional<bool> dark;
        if (owner != XCB_WINDOW_NONE) {
            const auto cookie = xcb_get_property(connection, 0, owner, settingsAtom, settingsAtom, 0, 1 << 16);
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
                xcb_get_property_reply(connection, cookie, nullptr), &std::free);
            if (reply && reply->format == 8) {
                const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                             static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
                if (const auto theme = xsettingsString(bytes, "Net/ThemeName"); theme && !theme->empty())
                    dark = isDarkName(*theme);
            }
        }
        if (std::exchange(told, true) && dark == last) return;
        last = dark;
        handler(dark);
    }

    std::function<void(std::optional<bool>)> handler;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t owner = XCB_WINDOW_NONE;
    xcb_atom_t selectionAtom = XCB_ATOM_NONE;
    xcb_atom_t settingsAtom = XCB_ATOM_NONE;
    xcb_atom_t managerAtom = XCB_ATOM_NONE;
    std::optional<bool> last;
    bool told = false;
};

XSettingsWatch::XSettingsWatch(std::function<void(std::optional<bool>)> handler)
    : state_(std::make_unique<State>(std::move(handler))) {
    if (state_->start()) qGuiApp->installNativeEventFilter(state_.get());
}

XSettingsWatch::~XSettingsWatch() {
    if (qGuiApp && state_->connection) qGuiApp->removeNativeEventFilter(state_.get());
}

} // namespace DesktopTheme
