#include "app/screens/cleanup/FindingGroupCard.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/FindingRow.h"
#include "core/cleanup/SelectionTally.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

/// A line of an open card: one of the section's findings or, without a finding, its heading.
struct Line {
    SharedGroup owner;
    const FindingSection* section = nullptr;
    const Finding* finding = nullptr;

    std::string key() const { return finding ? section->id + '\0' + finding->id : section->id; }
    bool operator==(const Line&) const = default;
};

std::vector<Line> linesOf(const SharedGroup& group) {
    std::vector<Line> lines;
    for (const FindingSection& section : group->sections) {
        if (section.title) lines.push_back({group, &section});
        for (const Finding& finding : section.findings)
            lines.push_back({group, &section, &finding});
    }
    return lines;
}

View TallyBox(Memo<ChoiceTally> tally, LiveText label, std::function<void(bool)> choose) {
    return CheckBox([=] { return tally->state; }, [=] { choose(tally->state != CheckState::on); }, std::move(label),
                    [=] { return tally->isSelectable; });
}

View SectionRow(AppModel* model, Item<Line> line, const std::string& source) {
    const Memo tally([=] { return ChoiceTally::of({line->section, 1}, *model); });
    const auto title = [=] { return line->section->title.value_or(""); };
    const auto subtitle = [](const std::string& text) { return Text(text).caption().secondary().elide(Middle); };
    const auto choose = [=](bool chosen) { model->setSelected(line->section->findings, chosen, source); };
    const Column titles{
        .spacing = 1,
        .items = {Text(title).semibold().elide(), IfLet([=] { return line->section->subtitle; }, subtitle)}};
    const Row row{.spacing = 10,
                  .items = {
                      TallyBox(tally, title, choose),
                      Symbol("folder.fill").color(Colors::accent.opacity(0.8)).width(20),
                      titles,
                      Spacer(),
                      Text([=] { return Format::bytes(line->section->bytes()); }).semibold().tabular().fixedSize(),
                  }};
    return row.padding({.top = 10, .leading = 14, .bottom = 4, .trailing = 14});
}

View sectionList(AppModel* model, Live<SharedGroup> group, const std::string& source) {
    const auto row = [=](Item<Line> line) {
        if (!line->finding) return SectionRow(model, line, source);
        return FindingRow(model, Memo([=] { return *line->finding; }), source, line->section->title.has_value());
    };
    const View lines = LazyColumn({[=] { return linesOf(group()); }, &Line::key, row}, 0, 46);
    return Column{.spacing = 0, .items = {Divider(), lines.padding(0, 6)}};
}

View totals(Live<SharedGroup> group, Memo<ChoiceTally> tally) {
    const auto hasChosen = [=] { return tally->chosenBytes >= 1; };
    const auto caption = [=] {
        if (hasChosen()) return Format::bytes(tally->chosenBytes) + " selected";
        return Format::items(
            sumOf(group()->sections, [](const auto& section) { return std::ssize(section.findings); }));
    };
    const Column column{
        .spacing = 2,
        .align = Align::trailing,
        .items = {
            Text([=] { return Format::bytes(group()->bytes()); }).headline(),
            Text(caption).caption().color([=] { return hasChosen() ? Colors::accent : Colors::secondary; }),
        }};
    // Wide enough for either caption, so that a tick doesn't make the explanation wrap anew.
    return column.tabular().fixedSize().minWidth(104, Align::trailing);
}

/// Follows the selection by what each change touched, while the group stays the same. It is indexed at once, when
/// the card is first shown, so that the first tick is as quick as any.
Memo<ChoiceTally> groupTally(AppModel* model, Live<SharedGroup> group) {
    const auto followed = std::make_shared<std::optional<std::pair<SharedGroup, SelectionTally>>>();
    return Memo([=] {
        const SharedGroup& shown = group();
        if (!*followed || (*followed)->first != shown) {
            std::vector<const Finding*> findings;
            for (const FindingSection& section : shown->sections)
                for (const Finding& finding : section.findings)
                    findings.push_back(&finding);
            followed->emplace(shown, SelectionTally(std::move(findings), /*indexNow=*/true));
        }
        SelectionTally& tally = (*followed)->second;
        tally.follow(model->selection());
        return ChoiceTally::of(tally, *model);
    });
}

View header(AppModel* model, Live<SharedGroup> group, const std::string& source, Bound<bool> isExpanded) {
    const Memo tally = groupTally(model, group);
    const auto isOpen = isExpanded.get;
    const auto title = [=] { return group()->title; };
    const View explanation = Text([=] { return group()->explanation; }).lineLimit([=] { return isOpen() ? 0 : 2; });
    const auto choose = [=](bool chosen) { model->setSelected(group()->findings(), chosen, source); };
    const Row row{
        .spacing = 12,
        .items = {
            TallyBox(tally, title, choose),
            IconBubble([=] { return group()->symbol; }, Colors::accent, 34),
            Column{.spacing = 3, .items = {Text(title).headline(), explanation.callout().secondary()}},
            Spacer(12),
            totals(group, tally),
            Symbol("chevron.right").callout().semibold().secondary().rotation([=] { return isOpen() ? 90.0 : 0.0; }),
        }};
    // A click and Return open the card; Space ticks the group as its box does.
    const auto tick = [=] {
        if (tally->isSelectable) choose(tally->state != CheckState::on);
    };
    return Button(row.padding(14), [=] { isExpanded.set(!isOpen()); })
        .plain()
        .accessibleExpanded(isOpen)
        .onKey("Space", tick);
}

} // namespace

ChoiceTally ChoiceTally::of(std::span<const FindingSection> sections, const AppModel& model) {
    const CleanupSelection& selection = model.selection();
    ChoiceTally tally;
    bool hasChosen = false;
    bool hasUnchosen = false;
    for (const FindingSection& section : sections) {
        for (const Finding& finding : section.findings) {
            const bool isChosen = selection.isSelected(finding);
            if (isChosen) tally.chosenBytes += finding.bytes;
            // Enriching is dear, and one selectable finding of either kind settles the state.
            bool& isSeen = isChosen ? hasChosen : hasUnchosen;
            if (!isSeen && finding.allowsSelection) isSeen = model.allowsSelection(finding);
        }
    }
    tally.isSelectable = hasChosen || hasUnchosen;
    if (hasChosen) tally.state = hasUnchosen ? CheckState::mixed : CheckState::on;
    return tally;
}

ChoiceTally ChoiceTally::of(const SelectionTally& followed, const AppModel& model) {
    ChoiceTally tally{.chosenBytes = followed.chosenBytes()};
    bool hasChosen = false;
    bool hasUnchosen = false;
    for (std::size_t position = 0; position < followed.findings().size() && !(hasChosen && hasUnchosen); ++position) {
        const Finding& finding = *followed.findings()[position];
        bool& isSeen = followed.isChosen(position) ? hasChosen : hasUnchosen;
        if (!isSeen && finding.allowsSelection) isSeen = model.allowsSelection(finding);
    }
    tally.isSelectable = hasChosen || hasUnchosen;
    if (hasChosen) tally.state = hasUnchosen ? CheckState::mixed : CheckState::on;
    return tally;
}

View FindingGroupCard(AppModel* model, Live<SharedGroup> group, const std::string& source, Bound<bool> isExpanded) {
    const View sections = Reveal(isExpanded.get, [=] { return sectionList(model, group, source); });
    return Card(Column{.spacing = 0, .items = {header(model, group, source, isExpanded), sections}}, 0);
}
