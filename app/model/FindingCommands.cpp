#include "app/model/AppModel.h"

namespace {

constexpr std::string_view ranSubtitle = "Its command ran. Scan again to see what's left.";

/// What the command left can't be known without reading the folder again, so nothing counts it: the finding stays
/// in view to say that it ran, and no total, selection or cleanup takes it.
void markRan(Finding& finding) {
    finding.bytes = 0;
    finding.subtitle = std::string(ranSubtitle);
    finding.allowsSelection = false;
    finding.recommended = false;
}

void markIn(std::vector<FindingSection>& sections, const StringSet& ran) {
    for (FindingSection& section : sections)
        for (Finding& finding : section.findings)
            if (ran.contains(finding.id)) markRan(finding);
}

} // namespace

void AppModel::runCommandOf(const Finding& finding) {
    if (!finding.command || !runInTerminal(*finding.command, isSample())) return;
    if (!commandsRun_.edit().insert(finding.id).second || !result()) return;
    deselect(finding.id);
    setResult(std::make_shared<const ScanResult>(withCommandsRun(*result())));
}

ScanResult AppModel::withCommandsRun(ScanResult scanned) const {
    const StringSet& ran = commandsRun_();
    if (ran.empty()) return scanned;
    for (Report* report : {&scanned.developer, &scanned.junk})
        for (FindingGroup& group : report->groups)
            markIn(group.sections, ran);
    markIn(scanned.apps.leftovers.sections, ran);
    return scanned;
}
