#include "app/shell/WelcomeView.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/shell/Commands.h"
#include "app/shell/PlacesView.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

/// A target, with its volume when it is a whole one.
struct Offer {
    ScanTarget target;
    std::optional<VolumeInfo> volume;

    std::string id() const { return target.name + "\n" + target.path; }
    bool operator==(const Offer&) const = default;
};

std::vector<Offer> offersOf(const AppModel& model) {
    return mapped(model.scanTargets(), [&](const ScanTarget& target) {
        const VolumeInfo* volume = firstWhere(model.volumes(), [&](const VolumeInfo& mounted) {
            return target.kind != ScanTarget::Kind::folder && mounted.mountPath == target.volumePath;
        });
        return Offer{target, volume && volume->capacity > 0 ? std::optional(*volume) : std::nullopt};
    });
}

std::string spaceOf(const Offer& offer) {
    if (!offer.volume) return Format::path(offer.target.path);
    return Format::bytes(offer.volume->used()) + " used of " + Format::bytes(offer.volume->capacity);
}

View OfferRow(Item<Offer> offer, Live<bool> isChosen, Action choose) {
    const auto fullness = [=] { return double(offer->volume->used()) / double(offer->volume->capacity); };
    const Row row{.spacing = 10,
                  .items = {
                      IconBubble([=] { return Commands::symbol(offer->target) + ".fill"; }, Colors::accent, 34),
                      Column{.spacing = 1,
                             .items =
                                 {
                                     Text([=] { return offer->target.name; }).headline().elide(Middle),
                                     Text([=] { return spaceOf(offer()); }).callout().secondary().elide(Middle),
                                 }},
                      Spacer(),
                      If([=] { return offer->volume.has_value(); }, [=] { return SizeBar(fullness).width(110); }),
                  }};
    const View face = row.padding(12, 10)
                          .hoverHighlight(8)
                          .background([=] { return Colors::accent.opacity(isChosen() ? 0.1 : 0); }, 8)
                          .border([=] { return Colors::accent.opacity(isChosen() ? 1 : 0); }, 8);
    return Button(face, std::move(choose))
        .plain()
        .accessibleName([=] { return offer->target.name; })
        .accessibleSelected(std::move(isChosen));
}

View TargetsCard(AppModel* model, State<WelcomeChoice> choice) {
    const Memo offers([=] { return offersOf(*model); });
    // The choice outlives a cancelled scan, but not a finished one: the last target scanned is chosen then.
    const Memo wanted([=] {
        const std::string scanned = Offer{model->target()}.id();
        return choice->scanned == scanned ? choice->offer : scanned;
    });
    // A volume may be unmounted while it is the choice.
    const Memo chosen([=] {
        const Offer* found = firstWhere(offers(), [&](const Offer& offer) { return offer.id() == wanted(); });
        return found ? *found : offers->front();
    });
    const auto choose = [=](const Offer& offer) { choice.set({Offer{model->target()}.id(), offer.id()}); };
    // Up and Down move the choice, as in a list, and the focus goes with it, so that Return scans what is shown.
    const auto step = [=](int by) {
        const auto& all = offers();
        const auto at = std::ranges::find(all, chosen->id(), &Offer::id);
        const auto index = std::clamp<std::ptrdiff_t>((at - all.begin()) + by, 0, std::ssize(all) - 1);
        choose(all[static_cast<std::size_t>(index)]);
    };
    const auto row = [=](Item<Offer> offer) {
        const auto isChosen = [=] { return offer->id() == chosen->id(); };
        const auto face = [=] {
            return OfferRow(offer, isChosen, [=] { choose(offer()); }).onKey("Down", [=] { step(1); }).onKey("Up", [=] {
                step(-1);
            });
        };
        return If(
            isChosen, [=] { return face().autofocus(); }, face);
    };
    const Row buttons{.items = {
                          Button("Choose Folder…", [=] { Commands::scanFolder(model); }),
                          Spacer(),
                          Button(Text("Scan").minWidth(72), [=] { model->prepareAndScan(chosen->target); })
                              .prominent()
                              .defaultAction(),
                      }};
    // Part of the card's inset lies around the rows, so that a row's focus ring has room. The page scrolls them.
    constexpr double inset = 4;
    const Column rows{.spacing = 6, .items = {ForEach({offers, &Offer::id, row})}};
    const Column content{.spacing = 0,
                         .items = {
                             Text("What to scan").headline().padding(inset),
                             rows.padding(inset),
                             buttons.large().padding(inset),
                         }};
    return Card(content, 16 - inset);
}

View PlacesCard(AppModel* model) {
    return Card(Column{.spacing = 10, .items = {Text("Places to include").headline(), PlacesList(model)}});
}

View Heading() {
    return Column{.spacing = 10,
                  .align = Align::center,
                  .items = {
                      IconBubble("chart.pie.fill", Colors::accent, 72).padding({.bottom = 4}),
                      Text("Sorrelwick").font({32, Weight::bold}),
                      Text("See where your disk space went, and free it without losing anything.")
                          .font(Fonts::title3)
                          .secondary(),
                  }};
}

View ReleasedNote() {
    return Label("The last scan was let go to free memory while the window was closed. Scan again to see it.",
                 "info.circle")
        .callout()
        .secondary();
}

} // namespace

View WelcomeView(AppModel* model, State<WelcomeChoice> choice) {
    const Column page{.spacing = 24,
                      .align = Align::center,
                      .items = {
                          Heading(),
                          If([=] { return model->scanReleased(); }, ReleasedNote),
                          // Side by side where there is room, else one above the other.
                          Flow{.spacing = 16,
                               .rowSpacing = 16,
                               .items = {TargetsCard(model, choice).width(420), PlacesCard(model).width(480)},
                               .centersRows = true},
                          Row{.spacing = 28,
                              .items =
                                  {
                                      Button("Try Sample Data", [=] { model->loadDemo(); }),
                                      Button("Check Memory", [=] { model->showMemory(); }),
                                  }}
                              .link(),
                      }};
    return Scroll(page.padding(24, 16).fill(), {.fillsHeight = true}).onAppear([=] { model->refreshPlaces(); });
}
