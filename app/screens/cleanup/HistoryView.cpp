#include "app/screens/cleanup/HistoryView.h"

#include "app/components/Components.h"
#include "app/components/Notice.h"
#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/HistoryRows.h"
#include "app/screens/cleanup/SessionSummary.h"
#include "core/text/Format.h"
#include "platform/system/Wording.h"
#include "platform/ui/ArrowFocus.h"

using namespace ui;

namespace {

/// As the summary of a card counts them.
std::string_view whereaboutsWords(AppModel::Whereabouts where) {
    switch (where) {
    case AppModel::Whereabouts::putBack: return "put back by another program";
    case AppModel::Whereabouts::putBackElsewhere: return "put back elsewhere";
    case AppModel::Whereabouts::goneFromTrash: return "no longer in the Trash";
    }
    std::unreachable();
}

/// Kept by the screen, since a card exists only while it is in view.
using ExpandedSessions = State<std::set<Uuid>>;

View SessionActions(AppModel* model, Item<SessionSummary> session) {
    State<bool> confirmingDelete;
    const Uuid id = session->id;
    const Row buttons{.spacing = 12,
                      .items = {
                          Button("Put All Back", [=] { model->restoreAll(id); }),
                          Button("Empty from Trash…", [=] { confirmingDelete.set(true); })
                              .help("Permanently delete these items to free the space."),
                      }};
    return buttons.fixedSize().disabled([=] { return model->cleaning->has_value(); }).dialog(confirmingDelete, [=] {
        return deleteForGoodDialog(session->inTrash, asConfirmed(model, [=] { model->emptyTrash(id); }));
    });
}

View SessionHeader(AppModel* model, Item<SessionSummary> session, Live<bool> isExpanded, Action toggle) {
    const bool isTest = session->isTest;
    const Row title{.spacing = 6,
                    .items = {
                        Text(Format::dateAndTime(session->date)).headline().elide(),
                        isTest ? NoteBadge("Test run — nothing changed", Colors::purple) : View(),
                        session->wasCutShort ? NoteBadge("Cut short", Colors::orange) : View(),
                    }};
    const View chevron = Symbol("chevron.right").secondary().rotation([=] { return isExpanded() ? 90.0 : 0.0; });
    const Row header{
        .spacing = 12,
        .items = {
            isTest ? IconBubble("testtube.2", Colors::purple, 32) : IconBubble("trash", Colors::accent, 32),
            Column{.spacing = 2, .items = {title, Text([=] { return session->text; }).caption().secondary()}},
            Spacer(),
            If([=] { return !isTest && session->inTrash.count > 0; }, [=] { return SessionActions(model, session); }),
            Button(chevron, toggle)
                .plain()
                .accessibleName([=] { return Format::dateAndTime(session->date) + ", " + session->text; })
                .accessibleExpanded(isExpanded),
        }};
    return header.padding(14).onTap(toggle);
}

View SessionRecords(AppModel* model, Item<SessionSummary> summary) {
    const auto records = [model, id = summary->id] {
        const auto* session = firstWhere(model->history(), [&](const CleanupSession& each) { return each.id == id; });
        return session ? session->records.values() : std::vector<CleanupRecord>();
    };
    const auto row = [=](Item<CleanupRecord> record) { return RecordRow(model, record, summary); };
    return Column{.spacing = 0, .items = {Divider(), LazyColumn({records, &CleanupRecord::id, row}, 0, 46)}};
}

View SessionCard(AppModel* model, Item<SessionSummary> session, ExpandedSessions expanded) {
    const Uuid id = session->id;
    const auto isExpanded = [=] { return expanded->contains(id); };
    const auto toggle = [=] {
        expanded.update([&](std::set<Uuid>& ids) {
            if (ids.erase(id) == 0) ids.insert(id);
        });
    };
    const Column content{.spacing = 0,
                         .items = {
                             SessionHeader(model, session, isExpanded, toggle),
                             Reveal(isExpanded, [=] { return SessionRecords(model, session); }),
                         }};
    return Card(content, 0);
}

View SessionCards(AppModel* model) {
    const ExpandedSessions expanded;
    const auto sessions = [=] {
        const auto& away = model->whereabouts();
        const SessionSummary::Away awayWords = [&](const CleanupRecord& record) -> std::optional<std::string_view> {
            const auto found = away.find(record.id);
            if (found == away.end()) return std::nullopt;
            return whereaboutsWords(found->second);
        };
        return mapped(model->history(), [&](const CleanupSession& session) {
            return SessionSummary::of(session, away.empty() ? SessionSummary::Away() : awayWords);
        });
    };
    const auto card = [=](Item<SessionSummary> session) { return SessionCard(model, session, expanded); };
    return ArrowFocus(LazyColumn({sessions, &SessionSummary::id, card}, 16, 60));
}

Dialog clearDialog(AppModel* model) {
    return {.title = "Clear the cleanup history?",
            .message =
                model->testMode()
                    ? "Test mode: only test runs are cleared. Your real cleanups stay, so they can still be put back."
                    : "Items stay in the Trash, but you won't be able to put them back from here.",
            .buttons = {{"Clear History", asConfirmed(model, [=] { model->clearHistory(); }), Role::destructive}}};
}

View ClearButton(AppModel* model) {
    State<bool> confirmClear;
    return Button("Clear History", [=] { confirmClear.set(true); })
        .disabled([=] { return model->history->empty() || model->cleaning(); })
        .dialog(confirmClear, [=] { return clearDialog(model); });
}

View HistoryWarning(const std::string& text, View trailing = {}) {
    return NoticeRow("exclamationmark.triangle.fill", Colors::orange, text, std::move(trailing));
}

View NoCleanups() {
    return EmptyState("clock.arrow.circlepath", "No cleanups yet",
                      "When you remove something, it's listed here so you can put it back.")
        .height(320);
}

} // namespace

View HistoryView(AppModel* model) {
    const auto notice = [=](const std::string& text) {
        return HistoryWarning(Wording::local(text), Button("OK", [=] { model->historyNotice = std::nullopt; }).small());
    };
    const auto saveProblem = [](const HistoryProblem& problem) {
        return HistoryWarning(Wording::local(problem.message()) + " It's tried again with the next change.");
    };
    const Column page{
        .spacing = 16,
        .items = {
            PageHeader("History",
                       "Everything Sorrelwick removed. Items still in the Trash can be put back where they were.",
                       ClearButton(model)),
            IfLet([=] { return model->historyNotice(); }, notice),
            IfLet([=] { return model->historySaveProblem(); }, saveProblem),
            If([=] { return !model->testLog->empty(); }, [=] { return TestLogCard(model); }),
            If([=] { return model->history->empty() && model->testLog->empty(); }, NoCleanups),
            SessionCards(model),
        }};
    return Scroll(pageStyle(page));
}
