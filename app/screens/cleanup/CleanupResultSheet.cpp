#include "app/screens/cleanup/CleanupResultSheet.h"

#include "app/components/Components.h"
#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/SessionSummary.h"
#include "core/text/Format.h"

#include <fmt/format.h>

using namespace ui;

namespace {

using Result = Memo<SessionResult>;

struct ResultIcon {
    const char* symbol;
    Color color;
};

ResultIcon iconOf(const SessionResult& result) {
    if (result.isTest) return {"testtube.2", Colors::purple};
    if (result.problems.empty()) return {"checkmark.circle.fill", Colors::green};
    return {"exclamationmark.circle.fill", Colors::orange};
}

View Heading(Result result) {
    const Column texts{
        .spacing = 3,
        .items = {
            Text([=] { return result->title; }).font(Fonts::title2).bold(),
            Text([=] { return result->subtitle; }).secondary().shown([=] { return !result->subtitle.empty(); }),
        }};
    const View icon = Symbol([=] { return iconOf(result()).symbol; }, 40).color([=] { return iconOf(result()).color; });
    return Row{.spacing = 14, .items = {icon, texts}};
}

View ProblemRow(const CleanupRecord& record) {
    const Column lines{.spacing = 2,
                       .items = {
                           Text(record.title).medium().elide(Middle),
                           Text(Format::path(record.originalPath)).caption().secondary().elide(Middle),
                           Text(record.message.value_or("Unknown error")).caption().color(Colors::orange),
                       }};
    return lines.fillWidth();
}

View Problems(Result result) {
    const View rows = LazyColumn({[=] { return result->problems; }, &CleanupRecord::id, ProblemRow}, 8, 48);
    return Column{.spacing = 16,
                  .items = {
                      Text([=] { return result->problemsHeading; }).headline(),
                      Scroll(rows).frame({.maxHeight = 180}),
                  }};
}

View Buttons(AppModel* model, Result result) {
    State<bool> confirmingDelete;
    const auto dismiss = [=] { model->finishedSession = std::nullopt; };
    const auto putBack = [=] {
        model->restoreAll(result->id);
        dismiss();
    };
    const auto followUps = [=]() -> View {
        return Row{.items = {
                       Button("Put Everything Back", putBack).help("Undo: move these items back to where they were."),
                       Button("Empty These from Trash…", [=] { confirmingDelete.set(true); })
                           .help("Permanently delete only the items this cleanup moved to the Trash."),
                   }};
    };
    const Row buttons{.items = {
                          If([=] { return result->inTrash.count > 0; }, followUps),
                          Spacer(),
                          // It takes the focus, so a screen reader says with it what the cleanup did.
                          Button(Text("Done").minWidth(52), dismiss)
                              .prominent()
                              .defaultAction()
                              .cancelAction()
                              .autofocus()
                              .accessibleHint([=] { return result->title; }),
                      }};
    return buttons.disabled([=] { return model->cleaning->has_value(); }).dialog(confirmingDelete, [=] {
        const Uuid id = result->id;
        return deleteForGoodDialog(result->inTrash, asConfirmed(model, [=] { model->emptyTrash(id); }));
    });
}

View Progress(AppModel* model) {
    const Memo run([=] { return model->cleaning->value_or(CleaningProgress()); });
    const Column content{
        .align = Align::center,
        .items = {
            ProgressBar([=] { return double(run->done) / double(std::max<std::int64_t>(run->total, 1)); }),
            Text([=] { return fmt::format("{} {} of {}", run->title, run->done, run->total); }).callout().tabular(),
        }};
    return FloatingPanel(content.padding(18).width(320));
}

} // namespace

View CleanupResultSheet(AppModel* model) {
    const Result result([=] {
        const auto& session = model->finishedSession();
        if (!session) return SessionResult();
        // What a file manager took out of the Trash since is no longer this cleanup's to delete.
        const auto& away = model->whereabouts();
        const auto awayWords = [&](const CleanupRecord& record) -> std::optional<std::string_view> {
            if (!away.contains(record.id)) return std::nullopt;
            return "away";
        };
        return SessionResult::of(*session, away.empty() ? SessionSummary::Away() : awayWords);
    });
    const Column content{.spacing = 16,
                         .items = {
                             Heading(result),
                             If([=] { return !result->problems.empty(); }, [=] { return Problems(result); }),
                             Buttons(model, result),
                         }};
    const View progress = If([=] { return model->cleaning->has_value(); }, [=] { return Progress(model); });
    return content.padding(22).width(520).overlay(progress);
}
