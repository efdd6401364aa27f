#include "app/screens/disk/ItemChoice.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "core/text/Format.h"

using namespace ui;

ItemChoice ItemChoice::of(const Finding& finding, const CleanupSelection& selection) {
    if (const auto folder = selection.selectedFolder(finding.paths.front()))
        return {.isChosen = true, .help = "In the cleanup with " + Format::path(*folder)};
    const bool isChosen = selection.isSelected(finding);
    if (isChosen || finding.allowsSelection) return {isChosen, true, "Include in the cleanup"};
    return {.help = finding.note.value_or("Kept")};
}

ItemChoice ItemChoice::standing(const Finding& finding, const CleanupSelection& selection) {
    if (selection.selectedFolder(finding.paths.front())) return {.isChosen = true};
    const bool isChosen = selection.isSelected(finding);
    return {isChosen, isChosen || finding.allowsSelection};
}

void toggleItems(AppModel* model, std::vector<Finding> findings, const std::string& source) {
    const CleanupSelection& selection = model->selection();
    std::erase_if(findings,
                  [&](const Finding& finding) { return selection.selectedFolder(finding.paths.front()).has_value(); });
    const auto canBeAdded = [&](const Finding& finding) {
        return !selection.isSelected(finding) && model->allowsSelection(finding);
    };
    model->setSelected(findings, std::ranges::any_of(findings, canBeAdded), source);
}

View ItemCheckBox(AppModel* model, Live<Finding> finding, const std::string& source) {
    const Memo choice([=] { return ItemChoice::of(finding(), model->selection()); });
    return CheckBox([=] { return choice->isChosen ? CheckState::on : CheckState::off; },
                    [=] { toggleItems(model, {finding()}, source); }, [=] { return finding().title; },
                    [=] { return choice->canChange; })
        .help([=] { return choice->help; });
}

View ItemNote(const Finding& finding) {
    if (!finding.note) return {};
    if (finding.allowsSelection) return NoteBadge(*finding.note, Colors::orange).help(*finding.note);
    return Row{.spacing = 3, .items = {Symbol("lock.fill", 10), Text(*finding.note).caption().elide()}}.tertiary().help(
        *finding.note);
}
