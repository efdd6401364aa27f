#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// An icon in the tray, there for as long as this object lives.
class TrayItem {
public:
    struct Look {
        int side = 0;                      ///< The icon is a square of this many pixels.
        std::vector<std::uint32_t> pixels; ///< 0xAARRGGBB, not premultiplied, row by row.
        std::string tooltip;               ///< Plain text; empty for none.
        std::string description;           ///< For screen readers.
    };

    struct Position {
        int x = 0;
        int y = 0;
    };

    virtual ~TrayItem() = default;

    /// The item appears with its first look.
    virtual void show(const Look& look) = 0;
    /// Where on the screen the user last reached the item.
    virtual Position position() const = 0;
};

/// The desktop's row of status icons.
class Tray {
public:
    struct Command {
        std::string title;
        std::function<void()> action;
    };

    virtual ~Tray() = default;

    /// Whether an item would be seen.
    virtual bool isAvailable() const = 0;
    /// Some trays pass on no clicks and only ever show the menu.
    virtual std::unique_ptr<TrayItem> add(std::function<void()> onClick, const std::vector<Command>& menu) = 0;
};
