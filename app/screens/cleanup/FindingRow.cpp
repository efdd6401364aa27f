#include "app/screens/cleanup/FindingRow.h"

#include "app/components/Components.h"
#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/FindingMenu.h"
#include "app/screens/cleanup/ItemIcon.h"
#include "core/text/Format.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

Dialog runConfirmation(AppModel* model, const Finding& finding, const std::string& command) {
    const bool isTest = model->testMode();
    const MenuItem copy = copyCommandItem(model, command);
    const Action run = asConfirmed(model, [=] { model->runCommandOf(finding); });
    // What a command removes doesn't go to the Trash, so a stray Return must not start it.
    return {.title = Wording::local(isTest ? "Test running this in Terminal?" : "Run this in Terminal?"),
            .message = command + Wording::local("\n\nIt runs right away in a new Terminal window, as you."),
            .buttons = {{isTest ? "Run Test" : Wording::local("Run in Terminal"), run,
                         isTest ? Role::normal : Role::destructive},
                        {copy.title, copy.action}}};
}

std::vector<MenuItem> commandMenu(AppModel* model, const Finding& finding, const std::string& command) {
    MenuItem run{Wording::local("Run in Terminal…"), [=] { present(runConfirmation(model, finding, command)); }};
    if (model->isSample()) {
        run.enabled = false;
        run.help = Wording::local("This is sample data: the command would act on your Mac, so it isn't run.");
    }
    return {run, copyCommandItem(model, command)};
}

const char* checkBoxHelp(AppModel* model, const Finding& shown) {
    if (shown.allowsSelection) return "Include in the cleanup";
    if (model->commandRan(shown.id)) return "Its command ran";
    return shown.tier == Tier::manual ? "Remove this with the command or app described" : "Kept";
}

View icon(AppModel* model, Memo<Finding> finding) {
    return Switch([=] { return iconPathOf(finding()); },
                  [=](const std::optional<std::string>& path) {
                      return path ? ItemIcon(model, *path) : Symbol("terminal").secondary().width(20);
                  });
}

View titles(Memo<Finding> finding, Memo<Finding> shown) {
    const Row firstLine{.spacing = 6,
                        .items = {
                            Text([=] { return finding->title; }).elide(Middle),
                            IfLet([=] { return shown->note; }, [](const std::string& note) { return NoteBadge(note); }),
                            TierBadge([=] { return shown->tier; }),
                        }};
    const auto secondLine = [](const std::string& text) { return Text(text).caption().secondary().elide(Middle); };
    return Column{.spacing = 2, .items = {firstLine, IfLet([=] { return finding->subtitle; }, secondLine)}};
}

View size(Memo<Finding> finding, Live<bool> isChosen) {
    return Text([=] { return finding->bytes < 1 ? "—" : Format::bytes(finding->bytes); })
        .tabular()
        .color([=] { return isChosen() ? Colors::primary : Colors::secondary; })
        .fixedSize()
        .minWidth(72, Align::trailing);
}

/// Without an explanation the button's place stays empty, so that the sizes of all rows line up.
View explanation(Memo<Finding> shown) {
    constexpr double width = 24;
    return Switch([=] { return shown->explanation; },
                  [=](const std::optional<std::string>& text) {
                      return (text ? InfoButton(*text, [=] { return shown->title; })
                                   : Rectangle(Colors::clear).height(1))
                          .width(width);
                  });
}

} // namespace

View CommandButton(AppModel* model, const Finding& finding, const std::string& command, Live<bool> prominent) {
    const View label = Label([=] { return prominent() ? "How to Remove" : "Command"; }, "terminal");
    return MenuButton(label, [=] { return commandMenu(model, finding, command); })
        .borderless()
        .caption()
        .help(command)
        .fixedSize();
}

View FindingRow(AppModel* model, Memo<Finding> finding, const std::string& source, bool indent) {
    const Memo shown([=] { return model->enriched(finding()); });
    const auto isChosen = [=] { return model->selection->isSelected(finding()); };
    const auto toggle = [=] {
        if (shown->allowsSelection) model->setSelected({finding()}, !isChosen(), source);
    };

    const View box = CheckBox([=] { return model->checkState(finding()); }, toggle, [=] { return finding->title; },
                              [=] { return shown->allowsSelection; });
    const auto commandButton = [=](const std::string& command) {
        return CommandButton(model, finding(), command, [=] { return finding->tier == Tier::manual; });
    };
    const View actions = ActionsMenu([=] { return findingMenu(model, finding()); }).disabled([=] {
        return finding->paths.empty() && !finding->command;
    });
    const Row row{.spacing = 10,
                  .items = {
                      box.help([=] { return checkBoxHelp(model, shown()); }),
                      icon(model, finding),
                      titles(finding, shown),
                      Spacer(8),
                      IfLet([=] { return finding->command; }, commandButton),
                      size(finding, isChosen),
                      Row{.spacing = 2, .items = {explanation(shown), actions}},
                  }};
    return row.padding({.top = 6, .leading = indent ? 40.0 : 14.0, .bottom = 6, .trailing = 14})
        .hoverHighlight()
        .onTap(toggle);
}
