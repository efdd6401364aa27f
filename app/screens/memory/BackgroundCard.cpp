#include "app/components/Components.h"
#include "app/components/Notice.h"
#include "app/components/ShowAllButton.h"
#include "app/model/AppModel.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/MemoryLists.h"
#include "app/screens/memory/MemoryNotices.h"
#include "app/screens/memory/VizColor.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "core/text/Format.h"
#include "platform/system/Wording.h"

using namespace ui;
using Kind = BackgroundEntry::Kind;
using MemoryCard::inset;

namespace {

using Entry = Item<BackgroundEntry>;

constexpr std::size_t rowsAtFirst = 14;

struct Chip {
    std::string text;
    Color color;

    bool operator==(const Chip&) const = default;
};

std::vector<Chip> reasonChips(const BackgroundEntry& entry) {
    return mapped(entry.reasons, [&](const BackgroundEntry::Reason& reason) {
        return Chip{text(reason), entry.isStrong(reason) && !entry.essential ? VizColor::serious : Colors::secondary};
    });
}

const char* symbolOf(Kind kind) {
    if (kind == Kind::service) return "server.rack";
    return kind == Kind::agent ? "gearshape.2" : "terminal";
}

/// Whether stopping it means asking an app to quit.
bool isRunningApp(const MemoryMonitor& monitor, const BackgroundEntry& entry) {
    return isAppKind(entry.kind) && monitor.runningApp(entry.consumer);
}

/// The entry's start-up item, when Homebrew can stop it.
std::optional<BackgroundItem> homebrewService(const MemoryMonitor& monitor, const BackgroundEntry& entry) {
    const std::string label = std::string(BackgroundAnalyzer::homebrewPrefix) + entry.formula.value_or("");
    const auto* item = firstWhere(monitor.items(), [&](const BackgroundItem& each) { return each.label == label; });
    return item && stopCommand(*item) ? std::optional(*item) : std::nullopt;
}

std::string pathToReveal(const MemoryConsumer& consumer) {
    const ProcessMemory* root = consumer.root();
    return consumer.appPath.value_or(root ? root->path : "");
}

std::vector<MenuItem> menu(AppModel* model, const BackgroundEntry& entry, const Confirm& confirm,
                           const EditLimit& editLimit) {
    using namespace MemoryAction;
    using Way = MemoryMonitor::RestartWay;
    const MemoryMonitor& monitor = model->memory;
    const auto way = monitor.restartWay(entry);
    const auto service = homebrewService(monitor, entry);
    const std::string path = pathToReveal(entry.consumer);
    const bool isManaged = entry.kind == Kind::managedByMacOS;
    const bool canTurnOff = !monitor.listedJobs(entry).empty() && entry.kind != Kind::service;
    const bool canForce = !isRunningApp(monitor, entry) && entry.jobs.empty() && !isManaged;
    return {
        {"Turn Off…", [=] { confirm(TurnOff{entry}); }, canTurnOff},
        {"Restart…", [=] { confirm(RestartInBackground{entry}); }, way == Way::app},
        {"Restart Fresh…", [=] { confirm(RestartJobs{entry}); }, way == Way::jobs},
        {"Stop with Homebrew (for Good)…", [=] { confirm(StopService{*service}); }, service.has_value()},
        {"Force Stop…", [=] { confirm(ForceStop{entry}); }, canForce},
        {"Limit Memory…", [=] { editLimit(LimitTarget::of(entry)); }, !isManaged},
        menuDivider,
        {Wording::local("Show in Finder"), [=] { model->revealAll({path}); }, !path.empty()},
        {"Stop It Opening at Login…", [=] { openLoginItems(model); }, isAppKind(entry.kind) && hasLoginItems(model)},
    };
}

View Icon(Entry entry) {
    return Switch([=] { return entry->consumer.appPath; },
                  [=](const std::optional<std::string>& app) {
                      return app ? FileIcon(*app, false, 24)
                                 : Symbol([=] { return symbolOf(entry->kind); }, 16).secondary();
                  });
}

View Description(AppModel* model, Entry entry) {
    const Row name{.spacing = 6,
                   .items = {
                       Text([=] { return entry->consumer.name; }).medium().elide(),
                       Text([=] { return entry->consumer.runBy; }).secondary().fixedSize().shown([=] {
                           return !entry->consumer.runBy.empty();
                       }),
                       If([=] { return entry->essential; },
                          [] { return NoteBadge("Probably needed", Colors::green).fixedSize(); }),
                   }};
    const Flow chips{.spacing = 4,
                     .rowSpacing = 3,
                     .items = {ForEach({[=] { return reasonChips(entry()); }, &Chip::text,
                                        [](const Chip& chip) { return NoteBadge(chip.text, chip.color); }})}};
    const auto detail = [=] { return backgroundDetail(entry(), model->memory.snapshot()->date); };
    return Column{.spacing = 3, .items = {name, Text(detail).caption().secondary().elide(Middle), chips.shown([=] {
                                              return !entry->reasons.empty();
                                          })}};
}

/// It keeps its room where there is no button, so that the bars of all rows line up.
View StopButton(AppModel* model, Entry entry, const Confirm& confirm) {
    const auto button = [=] {
        return Button([=] { return isRunningApp(model->memory, entry()) ? "Quit" : "Stop"; },
                      [=] { confirm(MemoryAction::Stop{entry()}); })
            .small()
            .accessibleHint([=] { return entry->consumer.name; });
    };
    return Row{.spacing = 0, .items = {Spacer(), If([=] { return entry->kind != Kind::managedByMacOS; }, button)}}
        .width(48);
}

View BackgroundRow(AppModel* model, Entry entry, Live<double> largest, const Confirm& confirm,
                   const EditLimit& editLimit) {
    // The row's buttons say which program they act on.
    const auto spoken = [=] { return entry->consumer.name + ", " + Format::memory(entry->consumer.footprint); };
    const Row row{.spacing = 12,
                  .items = {
                      Icon(entry).width(26),
                      Description(model, entry).fillWidth(),
                      MemoryCard::Footprint([=] { return entry->consumer.footprint; }, std::move(largest), 90, 74),
                      StopButton(model, entry, confirm),
                      ActionsMenu([=] { return menu(model, entry(), confirm, editLimit); }).accessibleHint(spoken),
                  }};
    return row.padding(inset, 8).hoverHighlight();
}

View UnneededBanner(Memo<BackgroundListing> listing, const Confirm& confirm) {
    const Column texts{
        .spacing = 1,
        .items = {
            Text([=] { return listing->unneededTitle(); }).semibold(),
            Text("Each one says why below. Stopping frees the memory now; nothing is removed.").caption().secondary(),
        }};
    const View stopAll = MemoryCard::StopAllButton(
        [=]() -> const auto& { return listing->unneeded; }, confirm);
    return NoticePanel("sparkles", VizColor::serious, texts, stopAll).padding({0, inset, inset, inset});
}

} // namespace

View BackgroundCard(AppModel* model, Confirm confirm, EditLimit editLimit) {
    const State<bool> showAllBackground;
    const Memo listing([=] { return BackgroundListing::of(model->memory.background()); });
    const auto count = [=] { return listing->listed.size(); };
    const auto visible = [=] {
        return MemoryCard::first(listing->listed, showAllBackground() ? count() : rowsAtFirst);
    };
    const auto row = [=](Entry entry) {
        return MemoryCard::Divided(BackgroundRow(
                                       model, entry, [=] { return listing->largest; }, confirm, editLimit),
                                   50);
    };
    return MemoryCard::Stack({
        MemoryCard::Header("Running in the background", [=] { return listing->subtitle(); }),
        If([=] { return !listing->unneeded.empty(); }, [=] { return UnneededBanner(listing, confirm); }),
        Divider(),
        MemoryCard::EmptyText([=] { return count() == 0; },
                              Wording::local("Nothing is running in the background apart from macOS itself.")),
        LazyColumn({visible, &BackgroundEntry::id, row}, 0, 56),
        If([=] { return showAllBackground() || count() > rowsAtFirst; },
           [=] { return ShowAllButton(showAllBackground, count); }),
    });
}
