#include "app/components/Page.h"
#include "app/model/AppModel.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/PressureBadge.h"
#include "core/text/Format.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace {

using Snapshot = Live<MemorySnapshot>;

struct Tile {
    const char* label;
    std::uint64_t MemorySnapshot::*value;
    const char* caption;
};

constexpr Tile tiles[] = {
    {"Apps", &MemorySnapshot::app, "used by open apps"},
    {"Compressed", &MemorySnapshot::compressed, "squeezed to make room"},
    {"System", &MemorySnapshot::wired, "reserved by macOS"},
    {"Cached files", &MemorySnapshot::cached, "given back instantly"},
    {"Swap", &MemorySnapshot::swapUsed, "moved to disk"},
};

double usedFraction(const MemorySnapshot& snapshot) {
    return static_cast<double>(snapshot.used()) / static_cast<double>(std::max<std::uint64_t>(snapshot.total, 1));
}

View Headline(Snapshot snapshot, std::optional<Date> bootDate) {
    const auto restarted = [=] { return "Last restarted " + Format::duration(snapshot().date - *bootDate) + " ago"; };
    const auto figure = [=] { return Format::memory(snapshot().used()); };
    const auto caption = [=] { return "of " + Format::memory(snapshot().total) + " in use"; };
    // Read as one sentence: a screen reader passes over a lone figure among a screen's texts.
    const auto sentence = [=] { return figure() + " " + caption(); };
    return Row{.align = Align::baseline,
               .items = {
                   Text(figure).font({34, Weight::bold}).tabular().accessibleName(sentence),
                   Text(caption).secondary().accessibleName(sentence),
                   Spacer(),
                   bootDate ? Text(restarted).secondary() : View(),
               }};
}

View UsageBar(Snapshot snapshot) {
    const auto draw = [=](Painter& painter, Size size) {
        const Color color = PressureLook::of(snapshot().pressure).color;
        const double filled = std::max(4.0, std::min(usedFraction(snapshot()), 1.0) * size.width);
        painter.fill(Shape::rectangle({0, 0, size.width, size.height}, unlimited), color.opacity(0.18));
        painter.fill(Shape::rectangle({0, 0, filled, size.height}, unlimited), color);
    };
    return Canvas(draw).height(10).accessibleName([=] {
        return "Memory used: " + std::to_string(static_cast<std::int64_t>(usedFraction(snapshot()) * 100)) + " percent";
    });
}

View StatTile(const Tile& tile, Snapshot snapshot) {
    const auto figure = [=] { return Format::memory(snapshot().*tile.value); };
    const auto sentence = [=, label = std::string(tile.label), caption = Wording::local(tile.caption)] {
        return label + ": " + figure() + ", " + caption;
    };
    const Column texts{.spacing = 2,
                       .items = {
                           Text(tile.label).caption().secondary().accessibleName(sentence),
                           Text(figure).font(Fonts::title3).semibold().tabular().accessibleName(sentence),
                           Text(Wording::local(tile.caption)).font(Fonts::caption2).tertiary().accessibleName(sentence),
                       }};
    return texts.fillWidth().padding(10).background(Colors::primary.opacity(0.04), 8);
}

} // namespace

View HealthCard(AppModel* model) {
    const Snapshot snapshot = [=] { return *model->memory.snapshot(); };
    // The system's own way of making room is shown only where it has one.
    const auto compresses = [=] { return !model->memory.snapshot() || model->memory.snapshot()->compresses; };
    const auto grid = [=](bool showsCompressed) {
        std::vector<View> shown;
        for (const Tile& tile : tiles)
            if (showsCompressed || tile.value != &MemorySnapshot::compressed) shown.push_back(StatTile(tile, snapshot));
        return View(Grid{.minColumnWidth = 150, .items = std::move(shown)});
    };
    return Card(
        Column{.spacing = 14,
               .items = {Headline(snapshot, model->memory.bootDate), UsageBar(snapshot), Switch(compresses, grid)}},
        18);
}
