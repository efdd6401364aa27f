#include "core/findings/Report.h"

#include "platform/base/Collections.h"

namespace {

template <class Test>
std::int64_t bytesWhere(const Report& report, Test counts) {
    std::int64_t total = 0;
    for (const FindingGroup& group : report.groups)
        for (const FindingSection& section : group.sections)
            for (const Finding& finding : section.findings)
                total = saturatedSum(total, counts(finding) ? finding.bytes : std::int64_t{0});
    return total;
}

} // namespace

std::int64_t FindingSection::bytes() const {
    return totalBytes(findings);
}

std::vector<Finding> FindingGroup::findings() const {
    std::vector<Finding> list;
    for (const FindingSection& section : sections)
        appendAll(list, section.findings);
    return list;
}

std::int64_t FindingGroup::bytes() const {
    return sumOf(sections, &FindingSection::bytes);
}

bool FindingGroup::isEmpty() const {
    return std::ranges::all_of(sections, [](const FindingSection& section) { return section.findings.empty(); });
}

Report::Report(std::vector<FindingGroup> candidates) : groups(std::move(candidates)) {
    std::erase_if(groups, [](const FindingGroup& group) { return group.isEmpty(); });
}

std::vector<Finding> Report::findings() const {
    std::vector<Finding> list;
    for (const FindingGroup& group : groups)
        for (const FindingSection& section : group.sections)
            appendAll(list, section.findings);
    return list;
}

std::int64_t Report::bytes() const {
    return bytesWhere(*this, [](const Finding&) { return true; });
}

std::int64_t Report::recommendedBytes() const {
    return bytesWhere(*this, [](const Finding& finding) { return finding.recommended; });
}

std::int64_t Report::selectableBytes() const {
    return bytesWhere(*this, [](const Finding& finding) { return finding.allowsSelection; });
}
