#include "app/screens/cleanup/ReviewRows.h"

#include "app/components/Components.h"
#include "app/screens/cleanup/FindingRow.h"
#include "app/screens/cleanup/ItemIcon.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

std::string place(const CleanupItem& item) {
    return item.paths.size() == 1 ? Format::path(item.paths.front()) : std::to_string(item.paths.size()) + " locations";
}

std::string place(const Finding& finding) {
    return finding.paths.size() == 1 ? Format::path(finding.paths.front()) : finding.subtitle.value_or("");
}

/// What the rest of a row shows, said with its control: many rows have the same name.
std::string spokenDetails(std::int64_t bytes, Tier tier, const std::string& where) {
    return Format::bytes(bytes) + ", " + tierTitle(tier) + ", " + where;
}

View NoticeLine(const Review::ItemNotice& notice) {
    return Text(notice.text).caption().color(notice.blocked ? Colors::red : Colors::orange);
}

} // namespace

View CleanupItemRow(AppModel* model, Item<Review::Entry<CleanupItem>> item) {
    const auto notices = [=] { return Review::notices(*item(), std::bind_front(&AppModel::contentsVerdict, model)); };
    const Row heading{.spacing = 6,
                      .items = {
                          Text([=] { return item()->title; }).elide(),
                          TierBadge([=] { return item()->tier; }),
                          If([=] { return item()->action == CleanupAction::emptyTrash; },
                             [] { return NoteBadge("Deleted permanently", Colors::red).fixedSize(); }),
                      }};
    const Column texts{.spacing = 2,
                       .items = {
                           heading,
                           Text([=] { return place(*item()); }).caption().secondary().elide(Middle),
                           ForEach({notices, &Review::ItemNotice::text, NoticeLine}),
                       }};
    const Row row{.spacing = 10,
                  .items = {
                      ItemIcon(
                          model, [=] { return iconPathOf(*item()).value_or(""); }, 22),
                      texts,
                      Spacer(),
                      Text([=] { return Format::bytes(item()->bytes); }).tabular().fixedSize(),
                      Button(Symbol("xmark.circle.fill"), [=] { model->deselect(item()->id); })
                          .plain()
                          .tertiary()
                          .help("Keep this")
                          .accessibleName([=] { return "Keep this: " + item()->title; })
                          .accessibleHint([=] { return spokenDetails(item()->bytes, item()->tier, place(*item())); }),
                  }};
    return row.padding(14, 7);
}

View SuggestionRow(AppModel* model, Item<Review::Entry<Suggestion>> suggestion) {
    const auto finding = [=]() -> const Finding& { return *suggestion()->finding; };
    const Memo shown([=] { return model->enriched(finding()); });
    const auto isSelected = [=] { return model->selection->isSelected(finding()); };
    const auto canToggle = [=] { return shown->allowsSelection || isSelected(); };
    const auto toggle = [=] {
        if (canToggle()) model->setSelected({finding()}, !isSelected(), suggestion()->source);
    };
    const auto title = [=] { return finding().title; };

    const Row heading{.spacing = 6,
                      .items = {
                          Text(title).elide(Middle),
                          IfLet([=] { return shown->note; }, [](const std::string& note) { return NoteBadge(note); }),
                          TierBadge([=] { return shown->tier; }),
                      }};
    const Row row{
        .spacing = 10,
        .items = {
            CheckBox([=] { return model->checkState(finding()); }, toggle, title, canToggle).accessibleHint([=] {
                return spokenDetails(finding().bytes, shown->tier, place(finding()));
            }),
            ItemIcon(
                model, [=] { return iconPathOf(finding()).value_or(""); }, 20),
            Column{.spacing = 2,
                   .items = {heading, Text([=] { return place(finding()); }).caption().secondary().elide(Middle)}},
            Spacer(),
            Text([=] { return Format::bytes(finding().bytes); })
                .tabular()
                .color([=] { return isSelected() ? Colors::primary : Colors::secondary; })
                .fixedSize(),
        }};
    return row.padding(14, 6).hoverHighlight().onTap(toggle);
}
