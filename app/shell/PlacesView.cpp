#include "app/shell/PlacesView.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/shell/ModalPanel.h"
#include "platform/desktop/Workspace.h"
#include "platform/system/Privacy.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

constexpr std::string_view filesAndFoldersSettings =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_FilesAndFolders";

View SettingsBadge(const std::string& text, Action open) {
    if (!Privacy::hasAccessSettings()) return NoteBadge(Wording::local(text), Colors::orange);
    return Button(NoteBadge(text, Colors::orange), std::move(open)).plain().help("Change this in System Settings");
}

std::string statusText(PlaceAccess access) {
    // Where the system asks nobody for access, a place that is readable needs no word about it.
    const bool asks = Privacy::hasAccessSettings();
    switch (access) {
    case PlaceAccess::allowed: return asks ? "Allowed" : "";
    case PlaceAccess::notAsked: return asks ? "Will ask" : "";
    case PlaceAccess::notPresent: return "Not present";
    case PlaceAccess::needsFullDiskAccess: return "Needs Full Disk Access";
    case PlaceAccess::denied: return "Not allowed";
    }
    std::unreachable();
}

View Status(AppModel* model, Place place, PlaceAccess access) {
    const std::string text = statusText(access);
    switch (access) {
    case PlaceAccess::allowed: return text.empty() ? View() : NoteBadge(text, Colors::green);
    case PlaceAccess::notAsked:
    case PlaceAccess::notPresent: return text.empty() ? View() : NoteBadge(text);
    case PlaceAccess::needsFullDiskAccess:
        return SettingsBadge(text, [=] { model->workspace().openSettingsPane(Permissions::fullDiskAccessSettings); });
    case PlaceAccess::denied:
        return SettingsBadge(text, [=] {
            model->placeToRecheck = place;
            model->workspace().openSettingsPane(filesAndFoldersSettings);
        });
    }
    std::unreachable();
}

View PlaceRow(AppModel* model, Place place) {
    const auto access = [=] {
        const PlaceAccess* known = lookUp(model->placeAccess(), place);
        return known ? *known : PlaceAccess::notAsked;
    };
    return Row{
        .spacing = 10,
        .items = {
            Symbol(Places::symbol(place), 16).secondary(),
            Column{.spacing = 1,
                   .items =
                       {
                           Text(Wording::local(Places::title(place))).elide(),
                           Text(Wording::local(Places::detail(place))).caption().secondary(),
                       }}
                .fillWidth(),
            Switch(access, [=](PlaceAccess now) { return Status(model, place, now).fixedSize(); }),
            SwitchToggle(Wording::local(Places::title(place)), {[=] { return model->enabledPlaces().contains(place); },
                                                                [=](bool isOn) { model->setPlace(place, isOn); }})
                // The badge beside it is no control of its own, so the switch says it.
                .accessibleHint([=] { return statusText(access()); }),
        }};
}

} // namespace

View PlacesList(AppModel* model) {
    return Column{.spacing = 10, .items = mapped(filtered(Places::allCases, Places::isOfThisSystem), [=](Place place) {
                                     return PlaceRow(model, place);
                                 })};
}

View AccessPanel(AppModel* model) {
    const auto request = [=] { return *model->accessRequest(); };
    const Column content{
        .align = Align::center,
        .items = {
            IconBubble([=] { return Places::symbol(request().place); }, Colors::accent, 48),
            Text([=] { return "Asking for access to " + Wording::local(Places::title(request().place)); })
                .font(Fonts::title3)
                .semibold(),
            Text("The system asks before an app may look there. Answer its question to go on; a place you don't allow "
                 "is left out of the scan.")
                .secondary(),
            Text([=] { return fmt::format("{} of {}", request().index + 1, request().total); }).caption().tertiary(),
        }};
    return ModalPanel(content.textAlign(Align::center));
}
