#include "core/developer/ProjectScanner.h"

#include "core/developer/ProjectWalk.h"
#include "core/developer/ReleaseOutputs.h"
#include "core/findings/ScanCoverage.h"
#include "core/findings/TreeFindings.h"
#include "core/python/PythonRecords.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"

#include <fmt/format.h>

#include <map>

namespace ProjectScanner {
namespace {

using ProjectWalk::Hit;

/// The verdict of the environment's own folder. A list further up in the project is only worth a mention.
PythonRecord pythonRecord(const FileTree& tree, const Hit& hit, const std::string& home, std::stop_token stop) {
    const NodeId folder = *tree.parent(hit.node);
    PythonRecord record = PythonRecords::judge(folder, hit.node, tree, home, stop);
    if (!std::holds_alternative<PythonRecords::Nothing>(record) || folder == hit.project) return record;

    const auto file = PythonRecords::firstListingFile(hit.project, tree, home, stop);
    if (!file) return record;
    return PythonRecords::NotEnough{
        "Listed in another folder",
        fmt::format("{} lists packages, but it isn't in the environment's own folder, so it may be for another "
                    "environment. Nothing next to the environment lists what was installed in it, so it may not be "
                    "possible to set it up the same way again.",
                    Format::path(Path::append(tree.path(hit.project), *file)))};
}

void applyPythonRecord(Finding& finding, const PythonRecord& record, std::string_view label) {
    if (const auto* listed = std::get_if<PythonRecords::Listed>(&record)) {
        finding.explanation =
            fmt::format("{}. Its packages are listed in {}; restore with: {}", label, listed->file, listed->restore);
        return;
    }
    static const PythonRecords::NotEnough nothingListed{
        "Nothing lists its packages",
        "Nothing in the project lists what was installed in it (no requirements.txt, pyproject.toml or lock file), so "
        "it may not be possible to set it up the same way again."};
    const auto* notEnough = std::get_if<PythonRecords::NotEnough>(&record);
    const auto& [note, explanation] = notEnough ? *notEnough : nothingListed;
    CatalogEntry::Caveat{note, fmt::format("{}. {}", label, explanation)}.applyTo(finding);
}

Finding artifactFinding(const FileTree& tree, const Hit& hit, bool isInactive, const std::string& home,
                        std::stop_token stop) {
    const ArtifactRule& rule = *hit.rule;
    const std::string restoring = fmt::format("Restore with: {}", rule.restore);

    Finding finding = findingAt(tree, hit.node,
                                {.id = "artifact:", .title = ScanCoverage::relativeName(tree, hit.node, hit.project)});
    finding.subtitle = rule.label;
    finding.tier = rule.reviewExplanation ? Tier::review : Tier::safe;
    finding.recommended = isInactive;
    finding.explanation =
        rule.reviewExplanation ? std::string(*rule.reviewExplanation) : fmt::format("{}. {}", rule.label, restoring);
    if (rule.needsManifest) applyPythonRecord(finding, pythonRecord(tree, hit, home, stop), rule.label);
    if (contains(rule.releaseOutputs, tree.nameBytes(hit.node))) {
        const ReleaseOutputs outputs = ReleaseOutputs::find(tree, hit.node, {}, stop);
        if (const auto caveat =
                outputs.caveat(rule.label, restoring, fmt::format("Restore the rest with: {}", rule.restore)))
            caveat->applyTo(finding);
    }
    return Finding::make(std::move(finding));
}

FindingSection projectSection(const FileTree& tree, NodeId project, std::vector<Finding> findings, Date now) {
    const std::string path = tree.path(project);
    const auto date = tree.modificationDate(project);
    const std::string age = date ? "changed " + Format::relative(date, now) : "no recent changes";
    sortLargestFirst(findings);
    return {"project:" + path, tree.name(project), Format::path(path) + " · " + age, date, std::move(findings)};
}

Finding dumpFinding(const FileTree& tree, const ProjectWalk::HeapDump& dump, Date now) {
    const std::string name = tree.name(dump.node);
    Finding finding = findingAt(tree, dump.node, {.id = "dump:"});
    finding.explanation = "A Java heap dump, written when a Java app (often IntelliJ IDEA or Android Studio) ran out "
                          "of memory. Only useful for investigating that crash.";

    // Any other dump may have been taken on purpose.
    const bool isFromCrash = dump.atTopOfHome && (name.starts_with("java_error_in_") || name.starts_with("java_pid"));
    if (!isFromCrash) return finding;
    finding.tier = Tier::safe;
    finding.recommended = finding.date && *finding.date <= now - 7 * Dates::day;
    if (!finding.recommended) {
        finding.note = "From the last week";
        *finding.explanation += " It's recent, so it isn't selected for you in case someone is still looking into it.";
    }
    return finding;
}

} // namespace

Results run(const FileTree& tree, const DeveloperSettings& settings, const MarkerFiles& markers,
            const std::unordered_set<NodeId>& claimed, std::stop_token stop) {
    const ProjectWalk::Found found = ProjectWalk::run(tree, settings.home, markers, claimed, stop);
    const Date cutoff = settings.now - settings.inactiveAfterDays * Dates::day;
    const auto isInactive = [&](NodeId project) { return tree.modificationDate(project) < cutoff; };

    std::map<NodeId, std::vector<Finding>> findingsByProject;
    for (const Hit& hit : found.hits) {
        if (stop.stop_requested()) break;
        findingsByProject[hit.project].push_back(
            artifactFinding(tree, hit, isInactive(hit.project), settings.home, stop));
    }
    if (stop.stop_requested()) return {};

    Results results;
    for (auto& [project, findings] : findingsByProject)
        (isInactive(project) ? results.inactiveSections : results.activeSections)
            .push_back(projectSection(tree, project, std::move(findings), settings.now));
    results.dumps = mapped(found.dumps, [&](const auto& dump) { return dumpFinding(tree, dump, settings.now); });

    std::ranges::stable_sort(results.inactiveSections, std::greater(), &FindingSection::bytes);
    std::ranges::stable_sort(results.activeSections, std::greater(), &FindingSection::bytes);
    sortLargestFirst(results.dumps);
    return results;
}

} // namespace ProjectScanner
