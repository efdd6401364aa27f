#include "app/screens/disk/OverviewView.h"

#include "app/components/Components.h"
#include "app/components/HeaderFigure.h"
#include "app/model/AppModel.h"
#include "app/screens/disk/OverviewFigures.h"
#include "core/text/Format.h"
#include "platform/base/Path.h"
#include "platform/desktop/Workspace.h"
#include "platform/system/Privacy.h"
#include "platform/system/Wording.h"

using namespace ui;
using Overview::DiskUse;
using Overview::Savings;

namespace {

constexpr double cardGap = 16;
/// How far the highlight of a row reaches beyond its card's content.
constexpr double rowOverhang = 8;

/// A screen that lists things to remove.
struct Source {
    Screen screen;
    const char* detail;
    std::size_t color;
    std::int64_t Savings::*bytes;
};

constexpr Source sources[] = {
    {Screen::developer, "Builds, caches, old versions", 0, &Savings::developer},
    {Screen::junk, "Caches, logs, old installers", 2, &Savings::junk},
    {Screen::largeFiles, "Unchanged for a year", 3, &Savings::largeFiles},
    {Screen::apps, "Data of apps that are gone", 1, &Savings::leftovers},
};

struct BigItem {
    NodeId node;
    std::string name;
    std::string path;
    bool isDirectory;
    std::int64_t bytes;
    double share; ///< Of the biggest.

    bool operator==(const BigItem&) const = default;
};

std::vector<BigItem> bigItems(const ScanResult& result) {
    const FileTree& tree = *result.tree;
    // After a cleanup, the tree is ahead of the analysis for a moment.
    auto nodes = filtered(result.biggest, [&](NodeId node) { return !tree.isRemoved(node); });
    std::ranges::sort(nodes, [&](NodeId a, NodeId b) { return tree.sizePrecedes(a, b); });
    return mapped(nodes, [&](NodeId node) {
        const auto biggest = static_cast<double>(std::max<std::int64_t>(tree.size(nodes.front()), 1));
        return BigItem{node,
                       tree.name(node),
                       tree.path(node),
                       tree.isDirectory(node),
                       tree.size(node),
                       static_cast<double>(tree.size(node)) / biggest};
    });
}

/// Its rows bring their own inset of `rowOverhang`.
View TitledCard(const std::string& title, View rows) {
    const View heading = Text(title).headline().padding({.top = 8, .leading = rowOverhang});
    return Card(Column{.spacing = 6, .items = {heading, rows}}.padding({.bottom = 2}), 16 - rowOverhang,
                /*fillHeight=*/true);
}

View LinkRow(const Row& content, LiveText name, Action open) {
    return Button(content.fillWidth().padding(rowOverhang, 5).hoverHighlight(7), std::move(open))
        .plain()
        .accessibleName(std::move(name));
}

View CardNote(LiveText text) {
    return Text(std::move(text)).callout().secondary().padding(rowOverhang, 4);
}

View ScreenLabel(Screen screen, std::size_t color, LiveText detail) {
    return Row{.spacing = 10,
               .items = {
                   IconBubble(Screens::symbol(screen), Theme::paletteColor(color)),
                   Column{.spacing = 1,
                          .items = {Text(Screens::title(screen)).lineLimit(2),
                                    Text(std::move(detail)).caption().secondary().elide()}},
               }};
}

View Header(AppModel* model, const Memo<DiskUse>& use) {
    const auto subtitle = [=] {
        const FileTree& tree = *model->result()->tree;
        const std::string items = " · " + Format::items(tree.itemCount(FileTree::root));
        if (use->capacity) return Format::bytes(use->used) + " used of " + Format::bytes(*use->capacity) + items;
        return Format::bytes(use->used) + " in this folder" + items;
    };
    const View available = HeaderFigure([=] { return Format::bytes(use->available.value_or(0)); },
                                        [=] { return use->capacity ? "available" : "available on its disk"; });
    return PageHeader([=] { return model->result()->target.name; }, subtitle,
                      available.shown([=] { return use->available.has_value(); }));
}

View LegendEntry(const BarSegment& segment) {
    return Row{.spacing = 7,
               .items =
                   {
                       SegmentSwatch(segment),
                       Text(segment.title).elide().fillWidth(),
                       Text(Format::bytes(segment.bytes)).secondary().tabular().fixedSize(),
                   }}
        .callout()
        .help(segment.detail);
}

View UsageCard(const Memo<DiskUse>& use) {
    const auto segments = [=] { return use->segments; };
    return Card(Column{.spacing = 14,
                       .items = {
                           DiskBar(segments, [=] { return use->capacity.value_or(use->used); }),
                           Grid{.minColumnWidth = 196,
                                .spacing = 24,
                                .rowSpacing = 8,
                                .items = {ForEach({segments, &BarSegment::id, LegendEntry})}},
                       }});
}

using PendingSavings = State<std::optional<Savings>>;

View SourceRow(AppModel* model, const PendingSavings& savings, const Source& source) {
    const auto bytes = [=] { return savings() ? *savings().*source.bytes : 0; };
    const auto size = [=] { return !savings() ? "" : bytes() > 0 ? Format::bytes(bytes()) : "None"; };
    const auto open = [=] {
        if (source.screen == Screen::largeFiles) model->largeFilesPreset = Overview::oldLargeFiles;
        model->screen = source.screen;
    };
    return LinkRow(
        {.spacing = 10,
         .items =
             {
                 ScreenLabel(source.screen, source.color, source.detail).fillWidth(),
                 Text(size)
                     .semibold()
                     .tabular()
                     .color([=] { return bytes() > 0 ? Colors::primary : Colors::tertiary; })
                     .fixedSize(),
                 Symbol("chevron.right", 11).secondary(),
             }},
        [=] { return savings() ? Screens::title(source.screen) + ", " + size() : Screens::title(source.screen); },
        open);
}

View SavingsSummary(const Savings& savings) {
    if (savings.recommended + savings.toReview == 0) return Text("Nothing to remove was found").callout().secondary();
    const bool hasSafe = savings.recommended > 0;
    const std::string toReview = Format::bytes(savings.toReview) + (hasSafe ? " more to review" : " to review");
    return Row{.align = Align::baseline,
               .items = {
                   hasSafe ? Text(Format::bytes(savings.recommended) + " safe to remove")
                                 .semibold()
                                 .color(Colors::green)
                                 .fixedSize()
                           : View(),
                   savings.toReview > 0 ? Text((hasSafe ? "· " : "") + toReview).callout().secondary().elide() : View(),
               }};
}

View SelectionRow(AppModel* model) {
    const auto text = [=] {
        return model->selectionState().empty() ? "Nothing selected yet"
                                               : Format::bytes(model->selectedBytes()) + " selected";
    };
    return Row{.items =
                   {
                       Text(text).callout().secondary().elide().fillWidth(),
                       Button("Review Cleanup", [=] { model->screen = Screen::cleanup; }).small().fixedSize(),
                   }}
        .padding({.top = 6, .leading = rowOverhang, .bottom = 4, .trailing = rowOverhang});
}

View SavingsCard(AppModel* model) {
    const PendingSavings savings;
    const auto add = [=] {
        return [result = model->result(), now = model->scheduler().now()](std::stop_token) {
            return Savings::of(*result, now);
        };
    };
    const View summary = Switch(savings, [](const std::optional<Savings>& known) {
        return known ? SavingsSummary(*known) : Text("Adding up…").callout().secondary();
    });
    Column rows{.spacing = 2,
                .items = {Row{.items = {summary}}.height(18).padding({.leading = rowOverhang, .bottom = 2})}};
    for (const Source& source : sources)
        rows.items.push_back(SourceRow(model, savings, source));
    rows.items.push_back(SelectionRow(model));
    return TitledCard("Space you can free", rows)
        .task([=] { return model->result(); }, add, [=](Savings added) { savings.set(added); });
}

/// A name such as "lib" says little without its folder, which follows where there is room to make it out.
View NameAndPlace(const BigItem& item) {
    const double neededWidth = Painter::textSize(item.name, Fonts::body).width + 70;
    const State<bool> hasRoom;
    const Row label{.spacing = 7,
                    .align = Align::baseline,
                    .items = {
                        Text(item.name).elide(Middle).priority(1),
                        Text(Format::path(Path::parent(item.path))).caption().tertiary().elide(Middle).shown(hasRoom),
                    }};
    return label.fillWidth().onSize([=](Size size) { hasRoom.set(size.width >= neededWidth); });
}

View BigItemRow(AppModel* model, const BigItem& item) {
    const auto open = [=] {
        model->explore(item.node);
        if (!item.isDirectory) model->exploreSelection.set({item.node});
    };
    return LinkRow({.spacing = 9,
                    .items =
                        {
                            FileIcon(item.path, item.isDirectory, 18),
                            NameAndPlace(item),
                            SizeBar(item.share).width(52),
                            Text(Format::bytes(item.bytes)).tabular().minWidth(68, Align::trailing).fixedSize(),
                        }},
                   item.name + ", " + Format::bytes(item.bytes), open)
        .help(Format::path(item.path));
}

View BiggestCard(AppModel* model) {
    const Memo items([=] { return bigItems(*model->result()); });
    return TitledCard(
        "Biggest items",
        Column{.spacing = 0,
               .items = {
                   ForEach({items, &BigItem::node, [=](const BigItem& item) { return BigItemRow(model, item); }}),
                   CardNote("Nothing stands out here.").shown([=] { return items->empty(); }),
               }});
}

View KindsCard(AppModel* model, int columns) {
    Grid grid{.columns = columns, .spacing = 0, .rowSpacing = 0};
    for (const FileKind kind : FileTypes::browsable) {
        const Screen screen = *Screens::forKind(kind);
        const auto total = [=] {
            const TypeTotal* found = lookUp(model->result()->typeTotals, kind);
            return found ? Format::bytes(found->bytes) + " · " + Format::items(found->count) : "None";
        };
        const Row label{.items = {ScreenLabel(screen, grid.items.size(), total)}};
        grid.items.push_back(LinkRow(
            label, [=] { return Screens::title(screen) + ", " + total(); }, [=] { model->screen = screen; }));
    }
    return TitledCard("Files by type", grid);
}

View UnseenRow(const StartupDiskLayout::Part& part, bool spelledOut) {
    const Row line{.spacing = 4,
                   .items = {
                       Text(part.name).elide(Middle),
                       spelledOut ? View() : InfoButton(Wording::local(part.detail), part.name),
                       Spacer(8),
                       Text(Format::bytes(part.bytes)).tabular().fixedSize(),
                   }};
    if (!spelledOut) return line.padding(rowOverhang, 1);
    return Column{.spacing = 4, .items = {line, Text(Wording::local(part.detail)).callout().secondary()}}.padding(
        rowOverhang, 5);
}

View UnseenCard(AppModel* model, const Memo<DiskUse>& use) {
    // A single part leaves room for its explanation.
    const auto rows = [=](bool spelledOut) {
        return ForEach({[=] { return use->unseen; }, &StartupDiskLayout::Part::name,
                        [=](const StartupDiskLayout::Part& part) { return UnseenRow(part, spelledOut); }});
    };
    const auto allowAccess = [=] { model->workspace().openSettingsPane(Permissions::fullDiskAccessSettings); };
    return TitledCard(
        Wording::local("Space Finder doesn't show"),
        Column{.spacing = 0,
               .items = {
                   Switch([=] { return use->unseen.size() == 1; }, rows),
                   CardNote("The scan accounts for all of the used space.").shown([=] { return use->unseen.empty(); }),
                   Button("Allow Full Disk Access to see more", allowAccess).link().padding(rowOverhang, 5).shown([=] {
                       return !model->hasFullDiskAccess() && !model->isSample() && Privacy::hasAccessSettings();
                   }),
               }});
}

} // namespace

View OverviewView(AppModel* model) {
    const Memo use([=] { return DiskUse::of(*model->result()); });
    const auto sideBySide = [](View left, View right) {
        return Grid{.columns = 2, .spacing = cardGap, .items = {std::move(left), std::move(right)}};
    };
    return Scroll(pageStyle(Column{.spacing = cardGap,
                                   .items = {
                                       Header(model, use),
                                       UsageCard(use),
                                       sideBySide(SavingsCard(model), BiggestCard(model)),
                                       If([=] { return model->result()->layout.has_value(); },
                                          [=] { return sideBySide(KindsCard(model, 2), UnseenCard(model, use)); },
                                          [=] { return KindsCard(model, 3); }),
                                   }}));
}
