#include "app/model/AppModel.h"
#include "core/cleanup/LinkedData.h"

#include "core/text/Home.h"

#include <algorithm>

namespace {

void makeManual(Finding& finding) {
    finding.tier = Tier::manual;
    finding.allowsSelection = false;
}

void deferTo(const Finding& owner, Finding& finding) {
    makeManual(finding);
    if (!finding.command) finding.command = owner.command;
    if (!finding.note) finding.note = "Remove with its app";
    if (owner.explanation) finding.explanation = owner.explanation;
}

void markAsHolding(const Finding& manual, Finding& finding) {
    makeManual(finding);
    finding.note = "Holds " + manual.title;
    finding.explanation = "It holds " + manual.title +
                          ", which is removed with its own app or command, not by moving it to the Trash. " +
                          manual.explanation.value_or("");
}

/// Whether its owners can change it at all.
bool mayChange(const Finding& finding) {
    return finding.action != CleanupAction::emptyTrash && !finding.paths.empty();
}

/// Each section of the reports that the ownership index is made from, in their order.
template <class Visit>
void forEachReportSection(const ScanResult& scanned, Visit visit) {
    for (const FindingGroup& group : scanned.developer.groups)
        std::ranges::for_each(group.sections, visit);
    for (const FindingGroup& group : scanned.junk.groups)
        std::ranges::for_each(group.sections, visit);
    std::ranges::for_each(scanned.apps.leftovers.sections, visit);
}

/// Where the findings of those reports lie, in their order.
std::vector<const Finding*> reportFindings(const ScanResult& scanned) {
    std::vector<const Finding*> found;
    forEachReportSection(scanned, [&](const FindingSection& section) {
        for (const Finding& finding : section.findings)
            found.push_back(&finding);
    });
    return found;
}

/// Items plus paths. A change that only adds or only takes away always shows in it, which spares a comparison.
std::size_t extent(const CleanupSelection& selection) {
    return selection.items().size() + selection.pathCount();
}

} // namespace

void AppModel::changeSelection(const std::function<void(CleanupSelection&)>& change) {
    std::shared_ptr<CleanupSelection::Leftovers> leftovers;
    selection.update([&](CleanupSelection& chosen) {
        const std::size_t before = extent(chosen);
        change(chosen);
        leftovers = chosen.takeLeftovers();
        return extent(chosen) != before;
    });
    // What a bulk change let go of is freed where the window doesn't wait for it.
    if (leftovers) scheduler().background([leftovers = std::move(leftovers)] {});
}

void AppModel::setSelected(const std::vector<Finding>& findings, bool selected, const std::string& source) {
    setSelected(mapped(findings, [](const Finding& finding) { return &finding; }), selected, source);
}

void AppModel::setSelected(std::span<const Finding* const> findings, bool selected, const std::string& source) {
    choose(findings, selected, source, {&knownEnrichments_()});
}

void AppModel::setSelected(std::span<const Suggestion* const> suggestions, bool selected, const std::string& source) {
    const std::vector<const Finding*> findings =
        mapped(suggestions, [](const Suggestion* suggestion) { return suggestion->finding.get(); });
    // Those that the reports hold are known where the reports' findings are, which the background fills in.
    choose(findings, selected, source, {&knownEnrichments_(), &knownSuggestedEnrichments_()});
}

void AppModel::choose(std::span<const Finding* const> findings, bool selected, const std::string& source,
                      std::initializer_list<const KnownEnrichments*> memos) {
    changeSelection([&](CleanupSelection& chosen) {
        if (!selected) return chosen.deselect(findings, scannedSizes());
        chosen.select(findings, source, [&](const Finding& finding) -> std::optional<Finding> {
            KnownEnrichments::Known* known = nullptr;
            for (const KnownEnrichments* memo : memos)
                if (!known) known = memo->of(finding);
            if (known && *known == KnownEnrichments::Known::asItIs) return std::nullopt;
            std::optional<Finding> changed = enrichment(finding);
            if (known) *known = changed ? KnownEnrichments::Known::changed : KnownEnrichments::Known::asItIs;
            return changed;
        });
    });
}

AppModel::KnownEnrichments AppModel::knowEnrichments(bool ofSuggestions) const {
    // What `enrichment` reads is read here too, so that a change of any of it starts the memo afresh. The index is
    // made from the result alone, so reading the result stands for it without building it.
    static_cast<void>(isSample());
    if (!ofSuggestions) return result() ? KnownEnrichments::ofReports(*result()) : KnownEnrichments();
    // Most suggestions share findings that lie side by side in a report, so they make few stretches.
    KnownEnrichments made;
    const std::vector<Suggestion>& offered = *suggestions_();
    for (std::size_t index = 0; index < offered.size(); ++index) {
        const Finding* at = offered[index].finding.get();
        if (!made.stretches.empty() && made.stretches.back().end == at)
            ++made.stretches.back().end;
        else
            made.stretches.push_back({at, at + 1, index});
    }
    std::ranges::sort(made.stretches, std::less{}, &KnownEnrichments::Stretch::begin);
    made.known.assign(offered.size(), KnownEnrichments::Known::notYet);
    return made;
}

AppModel::KnownEnrichments AppModel::KnownEnrichments::ofReports(const ScanResult& scanned) {
    KnownEnrichments made;
    std::size_t count = 0;
    forEachReportSection(scanned, [&](const FindingSection& section) {
        if (section.findings.empty()) return;
        const Finding* begin = section.findings.data();
        made.stretches.push_back({begin, begin + section.findings.size(), count});
        count += section.findings.size();
    });
    std::ranges::sort(made.stretches, std::less{}, &KnownEnrichments::Stretch::begin);
    made.known.assign(count, KnownEnrichments::Known::notYet);
    return made;
}

AppModel::KnownEnrichments::Known* AppModel::KnownEnrichments::of(const Finding& finding) const {
    const Finding* at = &finding;
    // Compared by `std::less`, since the finding may lie in none of them.
    const std::less<const Finding*> before;
    const auto after = std::ranges::upper_bound(stretches, at, before, &Stretch::begin);
    if (after == stretches.begin()) return nullptr;
    const Stretch& stretch = *std::prev(after);
    if (!before(at, stretch.end)) return nullptr;
    return &known[stretch.first + static_cast<std::size_t>(at - stretch.begin)];
}

void AppModel::deselect(const std::string& id) {
    selection.edit().remove(id);
}

void AppModel::deselectAll(const std::function<bool(const CleanupItem&)>& where) {
    changeSelection([&](CleanupSelection& chosen) { chosen.removeAll(where); });
}

void AppModel::clearSelection() {
    selection.edit().removeAll();
}

CheckState AppModel::checkState(const Finding& finding) const {
    const SharedItems::Shared* item = lookUp(selection->items(), finding.id);
    if (item && (*item)->paths.size() < finding.paths.size()) return CheckState::mixed;
    return selection->isSelected(finding) ? CheckState::on : CheckState::off;
}

std::optional<std::int64_t> AppModel::scannedSize(const std::string& path) const {
    return scannedSizes()(path);
}

std::int64_t AppModel::keptByOtherNames(const SharedItems& items) const {
    const std::shared_ptr<const FileTree> tree = realTree();
    // Most trees have no file with two names, and then a tick costs nothing more.
    if (!tree || !tree->hasLinkGroups()) return 0;
    std::vector<NodeId> chosen;
    for (const CleanupItem& item : items)
        for (const std::string& path : item.paths)
            if (const auto node = tree->node(path)) chosen.push_back(*node);
    return LinkedData::keptByOtherNames(*tree, chosen);
}

SizeOfPath AppModel::scannedSizes() const {
    return [tree = realTree()](const std::string& path) -> std::optional<std::int64_t> {
        const auto node = tree ? tree->node(path) : std::nullopt;
        return node ? std::optional(tree->size(*node)) : std::nullopt;
    };
}

Ownership AppModel::buildOwnership() const {
    return ownershipOf(result().get(), Home::path());
}

Ownership AppModel::ownershipOf(const ScanResult* scanned, const std::string& home) {
    if (!scanned) return {{}, {}, {}, nullptr, home};
    std::vector<Finding> findings = scanned->developer.findings();
    appendAll(findings, scanned->junk.findings());
    appendAll(findings, scanned->apps.leftovers.findings());
    return {std::move(findings), scanned->apps.apps, scanned->apps.known, scanned->tree.get(), home};
}

void AppModel::workOutEnrichments() {
    const std::shared_ptr<const ScanResult>& scanned = result();
    std::exchange(enrichmentRun_, {}).request_stop();
    if (!scanned || isSample()) return;
    runInBackground(
        scheduler(),
        [scanned, home = Home::path(), stop = enrichmentRun_.get_token()] {
            KnownEnrichments worked = KnownEnrichments::ofReports(*scanned);
            if (stop.stop_requested()) return worked;
            // The job keeps the result, so the index needn't copy its findings.
            const Ownership ownership = Ownership::borrowing(reportFindings(*scanned), scanned->apps.apps,
                                                             scanned->apps.known, scanned->tree.get(), home);
            for (const KnownEnrichments::Stretch& stretch : worked.stretches)
                for (const Finding* finding = stretch.begin; finding != stretch.end && !stop.stop_requested();
                     ++finding)
                    worked.known[stretch.first + static_cast<std::size_t>(finding - stretch.begin)] =
                        changeFor(*finding, ownership, /*withIDs=*/true) ? KnownEnrichments::Known::changed
                                                                         : KnownEnrichments::Known::asItIs;
            return worked;
        },
        lifetime_.guard([this, of = std::weak_ptr(scanned), at = scanned.get(), home = Home::path()](
                            const KnownEnrichments& worked) { takeEnrichments(of, at, home, worked); }));
}

void AppModel::takeEnrichments(const std::weak_ptr<const ScanResult>& of, const ScanResult* at, const std::string& home,
                               const KnownEnrichments& workedOut) {
    // Compared by owner too: while the weak pointer lives, no later result can take the old one's place.
    const std::shared_ptr<const ScanResult>& current = result();
    if (current.get() != at || of.owner_before(current) || current.owner_before(of) || home != Home::path()) return;
    const KnownEnrichments& memo = knownEnrichments_();
    if (memo.known.size() != workedOut.known.size()) return;
    for (std::size_t index = 0; index < memo.known.size(); ++index)
        if (memo.known[index] == KnownEnrichments::Known::notYet) memo.known[index] = workedOut.known[index];
}

Finding AppModel::enriched(Finding finding) const {
    std::optional<Finding> changed = enrichment(finding);
    return changed ? std::move(*changed) : finding;
}

bool AppModel::allowsSelection(const Finding& finding) const {
    if (!finding.allowsSelection) return false;
    const std::optional<Change> change = changeFor(finding, /*withIDs=*/false);
    return !change || (!change->defersTo && !change->holds);
}

std::optional<Finding> AppModel::enrichment(const Finding& finding) const {
    // Most findings come back as they are, so the copy is made only for a change.
    const std::optional<Change> change = changeFor(finding, /*withIDs=*/true);
    if (!change) return std::nullopt;
    Finding changed = finding;
    appendAll(changed.bundleIDs, change->newIDs);
    if (change->defersTo)
        deferTo(*change->defersTo, changed);
    else if (change->holds)
        markAsHolding(*change->holds, changed);
    return changed;
}

std::optional<AppModel::Change> AppModel::changeFor(const Finding& finding, bool withIDs) const {
    // The index is built only where it may change something.
    if (isSample() || !mayChange(finding)) return std::nullopt;
    return changeFor(finding, ownership_(), withIDs);
}

std::optional<AppModel::Change> AppModel::changeFor(const Finding& finding, const Ownership& ownership, bool withIDs) {
    if (!mayChange(finding)) return std::nullopt;
    Change change;
    const Finding* holder = nullptr;
    for (const std::string& path : finding.paths) {
        const Ownership::Owner owner = ownership.owner(path);
        if (&path == &finding.paths.front() && finding.paths.size() == 1 && finding.allowsSelection && owner.finding &&
            owner.finding->id != finding.id && owner.finding->tier == Tier::manual)
            change.defersTo = owner.finding;
        if (!holder) holder = owner.manualInside;
        if (withIDs)
            for (const std::string& id : owner.bundleIDs)
                if (!contains(finding.bundleIDs, id) && !contains(change.newIDs, id)) change.newIDs.push_back(id);
    }
    if (finding.allowsSelection && !change.defersTo && holder && holder->id != finding.id) change.holds = holder;
    if (change.newIDs.empty() && !change.defersTo && !change.holds) return std::nullopt;
    return change;
}

std::vector<Suggestion> AppModel::buildSuggestions() const {
    const auto& scanned = result();
    if (!scanned) return {};
    // The findings of the reports are shared with the result, which the list keeps alive; only those of the large
    // files are made here, side by side in one block.
    std::vector<std::pair<std::span<const FindingSection>, Screen>> offers;
    for (const FindingGroup& group : scanned->developer.groups)
        offers.emplace_back(group.sections, Screen::developer);
    for (const FindingGroup& group : scanned->junk.groups)
        offers.emplace_back(group.sections, Screen::junk);
    offers.emplace_back(scanned->apps.leftovers.sections, Screen::apps);
    std::size_t count = scanned->largeFiles.size();
    for (const auto& [sections, screen] : offers)
        for (const FindingSection& section : sections)
            count += section.findings.size();

    std::vector<Suggestion> offered;
    offered.reserve(count);
    for (const auto& [sections, screen] : offers) {
        const std::string source = Screens::title(screen);
        for (const FindingSection& section : sections)
            for (const Finding& finding : section.findings)
                if (finding.allowsSelection)
                    offered.emplace_back(std::shared_ptr<const Finding>(scanned, &finding), source);
    }
    auto large = std::make_shared<std::vector<Finding>>();
    large->reserve(scanned->largeFiles.size());
    for (const LargeItem& item : scanned->largeFiles)
        if (Finding finding = item.finding(); finding.allowsSelection) large->push_back(std::move(finding));
    const std::string source = Screens::title(Screen::largeFiles);
    for (const Finding& finding : *large)
        offered.emplace_back(std::shared_ptr<const Finding>(large, &finding), source);
    return offered;
}
