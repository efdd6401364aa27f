#include "platform/system/linux/X11Display.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <cstdlib>

#include <xcb/res.h>
#include <xcb/xcb.h>

namespace {

enum Atom {
    supported,
    managerCheck,
    clientList,
    ownerPid,
    type,
    dock,
    desktop,
    state,
    hidden,
    protocols,
    closeRequest
};

constexpr std::string_view atomNames[] = {
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
};

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};

/// Waits for the answer to a request. Null when it failed, as it does for a window that has just been closed.
template <class Reply, class Cookie>
std::unique_ptr<Reply, Free> await(xcb_connection_t* connection,
                                   Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<Reply, Free> reply(fetch(connection, cookie, &error));
    std::free(error);
    return reply;
}

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    return xcb_get_property(connection, false, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16);
}

/// The property's elements; none when it is missing or holds elements of another size.
template <class Element = std::uint32_t>
std::vector<Element> values(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    const auto reply = await(connection, xcb_get_property_reply, cookie);
    if (!reply || reply->format != 8 * sizeof(Element)) return {};
    const auto* first = static_cast<const Element*>(xcb_get_property_value(reply.get()));
    return {first, first + reply->value_len};
}

std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
    return values(connection, askProperty(connection, window, name));
}

std::vector<std::uint32_t> internAtoms(xcb_connection_t* connection) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const std::string_view name : atomNames)
        cookies.push_back(xcb_intern_atom(connection, false, static_cast<std::uint16_t>(name.size()), name.data()));
    std::vector<std::uint32_t> atoms;
    for (const auto cookie : cookies) {
        const auto reply = await(connection, xcb_intern_atom_reply, cookie);
        atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return atoms;
}

/// Everything asked about one window. All windows are asked about before the first answer is awaited.
struct WindowQuestions {
    xcb_window_t id;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t size;
    xcb_translate_coordinates_cookie_t place;
    xcb_get_property_cookie_t classNames, type, state, claimedOwner;
    std::optional<xcb_res_query_client_ids_cookie_t> owner;
};

xcb_res_query_client_ids_cookie_t askOwner(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(connection, 1, &wanted);
}

/// The server's word is better than the window's own, which is wrong for programs in a sandbox.
Pid owner(xcb_connection_t* connection, const WindowQuestions& asked) {
    const auto claimed = values(connection, asked.claimedOwner);
    if (const auto reply = asked.owner ? await(connection, xcb_res_query_client_ids_reply, *asked.owner) : nullptr) {
        const auto ids = xcb_res_query_client_ids_ids_iterator(reply.get());
        if (ids.rem > 0 && xcb_res_client_id_value_value_length(ids.data) > 0)
            return static_cast<Pid>(*xcb_res_client_id_value_value(ids.data));
    }
    return claimed.empty() ? 0 : static_cast<Pid>(claimed.front());
}

ScreenRect frame(xcb_connection_t* connection, const WindowQuestions& asked) {
    const auto size = await(connection, xcb_get_geometry_reply, asked.size);
    const auto place = await(connection, xcb_translate_coordinates_reply, asked.place);
    if (!size || !place) return {};
    return {double(place->dst_x), double(place->dst_y), double(size->width), double(size->height)};
}

std::vector<std::string> classNames(xcb_connection_t* connection, const WindowQuestions& asked) {
    const auto bytes = values<char>(connection, asked.classNames);
    return mapped(Strings::split(std::string_view(bytes.data(), bytes.size()), '\0'), Strings::asciiLowercased);
}

} // namespace

std::optional<X11Display> X11Display::connect() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return std::nullopt;
    int screenNumber = 0;
    X11Display display;
    display.connection_.reset(xcb_connect(name, &screenNumber), xcb_disconnect);
    xcb_connection_t* const connection = display.connection_.get();
    if (xcb_connection_has_error(connection)) return std::nullopt;

    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screenNumber > 0 && screens.rem > 1; --screenNumber)
        xcb_screen_next(&screens);
    display.root_ = screens.data->root;
    display.screen_ = {0, 0, double(screens.data->width_in_pixels), double(screens.data->height_in_pixels)};

    xcb_prefetch_extension_data(connection, &xcb_res_id);
    display.atoms_ = internAtoms(connection);
    // A server across the network knows the process IDs of its own machine only.
    const auto* extension = xcb_get_extension_data(connection, &xcb_res_id);
    display.knowsOwners_ = extension && extension->present && socketSuffix();
    return display;
}

std::optional<std::string> X11Display::socketSuffix() {
    const char* variable = std::getenv("DISPLAY");
    std::string_view name = variable ? variable : "";
    if (name.starts_with("unix:")) name.remove_prefix(4);
    if (!name.starts_with(':')) return std::nullopt;
    return "/.X11-unix/X" + std::string(name.substr(1, name.find('.') - 1));
}

std::uint32_t X11Display::windowManagerCheck(std::uint32_t window) const {
    const auto named = property(connection_.get(), window, atoms_[managerCheck]);
    return named.empty() ? 0 : named.front();
}

std::optional<X11Display::Listing> X11Display::listing() const {
    // A window manager that has gone leaves its list behind, but not the window that vouches for it.
    const std::uint32_t managerWindow = windowManagerCheck(root_);
    if (managerWindow == 0 || windowManagerCheck(managerWindow) != managerWindow) return std::nullopt;
    if (!contains(property(connection_.get(), root_, atoms_[supported]), atoms_[clientList])) return std::nullopt;

    const auto manager = describe({&managerWindow, 1});
    Listing listing{.windowManager = manager.empty() ? 0 : manager.front().info.owner,
                    .windows = describe(property(connection_.get(), root_, atoms_[clientList]))};
    return xcb_connection_has_error(connection_.get()) ? std::nullopt : std::optional(std::move(listing));
}

std::vector<X11Window> X11Display::describe(std::span<const std::uint32_t> windows) const {
    xcb_connection_t* const x = connection_.get();
    std::vector<WindowQuestions> questions;
    for (const xcb_window_t id : windows) {
        questions.push_back({id, xcb_get_window_attributes(x, id), xcb_get_geometry(x, id),
                             xcb_translate_coordinates(x, id, root_, 0, 0), askProperty(x, id, XCB_ATOM_WM_CLASS),
                             askProperty(x, id, atoms_[type]), askProperty(x, id, atoms_[state]),
                             askProperty(x, id, atoms_[ownerPid]),
                             knowsOwners_ ? std::optional(askOwner(x, id)) : std::nullopt});
    }

    std::vector<X11Window> described;
    for (const WindowQuestions& asked : questions) {
        const auto attributes = await(x, xcb_get_window_attributes_reply, asked.attributes);
        if (!attributes) continue;
        const auto types = values(x, asked.type);
        const bool isShown =
            attributes->map_state == XCB_MAP_STATE_VIEWABLE && !contains(values(x, asked.state), atoms_[hidden]);
        described.push_back({
            .id = asked.id,
            .info = {.owner = owner(x, asked), .bounds = frame(x, asked), .isOnScreen = isShown},
            .classNames = classNames(x, asked),
            .isDesktopPart = contains(types, atoms_[dock]) || contains(types, atoms_[desktop]),
        });
    }
    return described;
}

bool X11Display::askToClose(const std::vector<std::uint32_t>& windows) const {
    xcb_connection_t* const x = connection_.get();
    const auto isDialog = [&](xcb_window_t window) {
        const auto mainWindow = property(x, window, XCB_ATOM_WM_TRANSIENT_FOR);
        return !mainWindow.empty() && contains(windows, mainWindow.front());
    };

    bool asked = false;
    for (const xcb_window_t window : windows) {
        if (isDialog(window) || !contains(property(x, window, atoms_[protocols]), atoms_[closeRequest])) continue;
        const xcb_client_message_event_t message{.response_type = XCB_CLIENT_MESSAGE,
                                                 .format = 32,
                                                 .window = window,
                                                 .type = atoms_[protocols],
                                                 .data = {.data32 = {atoms_[closeRequest], XCB_CURRENT_TIME}}};
        const auto sent =
            xcb_send_event_checked(x, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        const std::unique_ptr<xcb_generic_error_t, Free> error(xcb_request_check(x, sent));
        asked = asked || !error;
    }
    return asked;
}
