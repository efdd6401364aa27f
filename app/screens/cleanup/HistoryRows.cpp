#include "app/screens/cleanup/HistoryRows.h"

#include "app/components/Components.h"
#include "app/components/ShowAllButton.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/ItemIcon.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

using Outcome = CleanupRecord::Outcome;

constexpr std::size_t logEntriesAtFirst = 8;
constexpr double actionsWidth = 102;

View OutcomeBadge(Outcome outcome) {
    switch (outcome) {
    case Outcome::trashed: return NoteBadge("In Trash", Colors::accent);
    case Outcome::deleted: return NoteBadge("Deleted", Colors::secondary);
    case Outcome::failed: return NoteBadge("Not removed", Colors::orange);
    case Outcome::restored: return NoteBadge("Put back", Colors::green);
    case Outcome::partlyDeleted: return NoteBadge("Partly deleted", Colors::orange);
    case Outcome::simulated: return NoteBadge("Would move", Colors::purple);
    }
    return {};
}

View AwayBadge(AppModel::Whereabouts where) {
    switch (where) {
    case AppModel::Whereabouts::putBack: return NoteBadge("Put back by another program", Colors::secondary);
    case AppModel::Whereabouts::putBackElsewhere: return NoteBadge("Put back elsewhere", Colors::secondary);
    case AppModel::Whereabouts::goneFromTrash: return NoteBadge("No longer in the Trash", Colors::secondary);
    }
    std::unreachable();
}

View RecordActions(AppModel* model, Item<CleanupRecord> record, Uuid sessionID) {
    const auto showInTrash = [=](const std::string& path) {
        return IconButton("magnifyingglass", "Show in the Trash", [=] { model->reveal(path); });
    };
    const Row actions{.spacing = 10,
                      .items = {
                          Button("Put Back", [=] { model->restore(record->id, sessionID); }).small().disabled([=] {
                              return model->cleaning->has_value();
                          }),
                          IfLet([=] { return record->trashedPath; }, showInTrash),
                      }};
    return actions.fixedSize().minWidth(actionsWidth, Align::trailing);
}

View TestLogRow(const AppModel::TestLogEntry& entry) {
    const View symbol = entry.problem ? Symbol("exclamationmark.triangle").color(Colors::orange)
                                      : Symbol("checkmark.circle").color(Colors::green);
    const Column texts{
        .spacing = 2,
        .items = {
            Text(entry.action).medium(),
            Text(entry.detail).caption().monospaced().secondary().selectable(),
            entry.problem ? Text("Would fail: " + *entry.problem).caption().color(Colors::orange) : View(),
        }};
    const View time = Text(Dates::localText(entry.date, "%H:%M:%S")).caption().secondary().tabular().fixedSize();
    return Row{.spacing = 10, .align = Align::top, .items = {symbol.size(18, 16), texts, Spacer(), time}}.padding(14,
                                                                                                                  6);
}

View TestLogHeader(AppModel* model) {
    const Column texts{.spacing = 2,
                       .items = {
                           Text("Test mode log").headline(),
                           Text("What each action would have done. Nothing was changed.").caption().secondary(),
                       }};
    const Row header{.spacing = 12,
                     .items = {
                         IconBubble("testtube.2", Colors::purple, 32),
                         texts,
                         Spacer(),
                         Button("Clear", [=] { model->testLog.set({}); }),
                     }};
    return header.padding(14);
}

} // namespace

View RecordRow(AppModel* model, Item<CleanupRecord> record, Item<SessionSummary> session) {
    // A row without buttons leaves their room free, so that the sizes of a card line up.
    // Another program may have taken it out of the Trash since, which the History learns from the Trash folder.
    const auto away = [=] { return record->outcome == Outcome::trashed ? model->whereNow(record->id) : std::nullopt; };
    const auto actions = [=] {
        return If([=] { return record->outcome == Outcome::trashed && !away(); },
                  [=] { return RecordActions(model, record, session->id); },
                  [] { return Spacer().width(actionsWidth); });
    };
    const auto message = [=](const std::string& text) {
        return Text(text).caption().color(
            [=] { return record->outcome == Outcome::failed ? Colors::orange : Colors::secondary; });
    };
    // Only a file has its size on record.
    const auto wasFolder = [=] { return record->trashedInode && !record->trashedFileSize; };
    const Column texts{.spacing = 2,
                       .items = {
                           Text(record->title).elide(),
                           Text(Format::path(record->originalPath)).caption().secondary().elide(Middle),
                           IfLet([=] { return record->message; }, message),
                       }};
    const Row row{
        .spacing = 10,
        .items = {
            ItemIcon(model, record->originalPath, 20, wasFolder),
            texts,
            Spacer(),
            Switch([=] { return std::pair(record->outcome, away()); },
                   [](const std::pair<Outcome, std::optional<AppModel::Whereabouts>>& state) {
                       return (state.second ? AwayBadge(*state.second) : OutcomeBadge(state.first)).fixedSize();
                   }),
            Text([=] { return Format::bytes(record->bytes); })
                .tabular()
                .secondary()
                .fixedSize()
                .minWidth(70, Align::trailing),
            If([=] { return session->inTrash.count > 0; }, actions),
        }};
    return row.padding(14, 7);
}

View TestLogCard(AppModel* model) {
    State<bool> showAll;
    const auto entries = [=] {
        const auto& log = model->testLog();
        const std::size_t shown = showAll() ? log.size() : std::min(log.size(), logEntriesAtFirst);
        return std::vector(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(shown));
    };
    const auto toggle = [=] { return ShowAllButton(showAll, [=] { return model->testLog->size(); }); };
    const Column content{.spacing = 0,
                         .items = {
                             TestLogHeader(model),
                             Divider(),
                             LazyColumn({entries, &AppModel::TestLogEntry::id, TestLogRow}, 0, 44),
                             If([=] { return model->testLog->size() > logEntriesAtFirst; }, toggle),
                         }};
    return Card(content, 0);
}
