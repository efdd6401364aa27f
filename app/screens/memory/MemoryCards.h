#pragma once

// The cards of the Memory screen, and what they have in common. They exist only once the monitor has a snapshot.

#include "app/screens/memory/LimitTarget.h"
#include "app/screens/memory/MemoryConfirmation.h"
#include "platform/ui/View.h"

/// Opens the limit sheet.
using EditLimit = std::function<void(LimitTarget)>;

ui::View HealthCard(AppModel* model);
ui::View MemoryHistoryCard(AppModel* model);
ui::View AdviceCard(AppModel* model, Confirm confirm);
ui::View BackgroundCard(AppModel* model, Confirm confirm, EditLimit editLimit);
ui::View AppsCard(AppModel* model, Confirm confirm, EditLimit editLimit);
ui::View StartupCard(AppModel* model, Confirm confirm);
ui::View LimitsCard(AppModel* model, EditLimit editLimit);

namespace MemoryCard {

/// The room between a card's edge and what it holds.
inline constexpr double inset = 14;

/// Narrower than this, as beside the sidebar at a large scale, a card puts on two lines what sits on one.
inline constexpr double roomyWidth = 600;

/// A card whose parts reach from edge to edge.
ui::View Stack(std::vector<ui::View> parts);

ui::View Header(ui::LiveText title, ui::LiveText subtitle, ui::View below = {});

/// Stands in place of the rows while `isEmpty`.
ui::View EmptyText(ui::Live<bool> isEmpty, const std::string& text);

/// A row with a divider under it that begins `indent` points from the edge.
ui::View Divided(ui::View row, double indent, ui::Live<bool> showsDivider = true);

/// A program's share of the largest one as a bar, and its memory in figures.
ui::View Footprint(ui::Live<std::uint64_t> bytes, ui::Live<double> largest, double barWidth, double figureWidth);

/// "Stop All 3…" (for one, "Stop 1…"), which asks about the entries of the moment.
ui::View StopAllButton(std::function<const std::vector<BackgroundEntry>&()> entries, Confirm confirm);

/// The first elements, at most `count`.
template <class T>
std::vector<T> first(const std::vector<T>& elements, std::size_t count) {
    return {elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(std::min(count, elements.size()))};
}

} // namespace MemoryCard
