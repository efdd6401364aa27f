#pragma once

#include "app/monitor/DockTile.h"
#include "platform/ui/Image.h"

#include <functional>
#include <string>

/// Shows the used memory on the application's icon, which it draws again only when what it shows has changed.
class DockTileController : public DockTile {
public:
    using ShowIcon = std::function<void(const ui::Image&)>;

    /// Gives the windows of the `ui::Application`, which must exist, the plain icon.
    DockTileController();
    /// Hands every icon to `showIcon` instead, the plain one first.
    explicit DockTileController(ShowIcon showIcon);

    void update(const std::optional<MemorySnapshot>& snapshot, DockMemoryDisplay display) override;
    /// Brings the plain icon back.
    void remove();

    /// The text on the badge; none while the icon is plain.
    const std::optional<std::string>& shownText() const { return shownText_; }

private:
    ShowIcon showIcon_;
    std::string lastDrawn_;
    std::optional<std::string> shownText_;
};
