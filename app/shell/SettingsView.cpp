#include "app/shell/SettingsView.h"

#include "app/components/Components.h"
#include "app/components/InactivityPicker.h"
#include "app/model/AppModel.h"
#include "app/shell/Commands.h"
#include "app/shell/PlacesView.h"
#include "core/text/Format.h"
#include "platform/desktop/Workspace.h"
#include "platform/system/Privacy.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

/// One of the model's settings, by its getter and its setter.
template <class T>
Bound<T> setting(AppModel* model, T (AppModel::*get)() const, void (AppModel::*set)(T)) {
    return {std::bind_front(get, model), std::bind_front(set, model)};
}

View Section(const std::string& title, std::vector<View> rows) {
    rows.insert(rows.begin(), Text(title).headline());
    return Card(Column{.spacing = 12, .items = std::move(rows)});
}

View SettingRow(const std::string& title, const std::string& detail, View control) {
    const Column texts{.spacing = 1,
                       .items = {Text(title), detail.empty() ? View() : Text(detail).caption().secondary()}};
    return Row{.spacing = 12, .items = {texts.fillWidth(), control.fixedSize()}};
}

template <class T>
View PickerRow(const std::string& title, const std::string& detail, Bound<T> chosen, std::vector<Option<T>> options,
               PickerStyle style = PickerStyle::popUp) {
    return SettingRow(title, detail, Picker<T>(title, std::move(chosen), std::move(options), style));
}

View SwitchRow(const std::string& title, const std::string& detail, Bound<bool> on) {
    return SettingRow(title, detail, SwitchToggle(title, std::move(on)));
}

View General(AppModel* model) {
    const auto appearances = mapped(AppearanceChoices::allCases, [](AppearanceChoice choice) {
        return Option<AppearanceChoice>{choice, Commands::title(choice)};
    });
    using enum DockMemoryDisplay;
    return Section(
        "General",
        {
            PickerRow("Appearance", "", setting(model, &AppModel::appearance, &AppModel::setAppearance), appearances,
                      PickerStyle::segmented),
            PickerRow("Memory on the app's icon", "", setting(model, &AppModel::dockDisplay, &AppModel::setDockDisplay),
                      {{percent, "Percent used"}, {gigabytes, "Gigabytes used"}, {off, "Off"}}),
        });
}

View Cleanup(AppModel* model) {
    const std::string inactivity = "Projects are inactive after";
    return Section(
        "Cleanup",
        {
            SettingRow(inactivity, "Their build folders are then recommended.", InactivityPicker(model, inactivity)),
            SwitchRow("Pre-select recommended items", "Ticks what is safe to remove after each scan.",
                      setting(model, &AppModel::preselectRecommended, &AppModel::setPreselectRecommended)),
        });
}

void exclude(AppModel* model, const std::string& chosen) {
    auto paths = model->excludedPaths();
    paths.push_back(ScanTarget::canonicalPath(chosen));
    model->setExcludedPaths(withoutRepeats(paths));
}

View ExcludedRow(AppModel* model, const std::string& path) {
    const auto remove = [=] {
        model->setExcludedPaths(
            filtered(model->excludedPaths(), [&](const std::string& kept) { return kept != path; }));
    };
    return Row{.items =
                   {
                       Symbol("folder.fill", 14).color(Theme::folder),
                       Text(Format::path(path)).elide(Middle).help(Format::path(path)),
                       Spacer(),
                       IconButton("minus.circle", "Remove", remove),
                   }}
        .padding(8, 2);
}

View ExcludedFolders(AppModel* model) {
    const auto paths = [=] { return withoutRepeats(model->excludedPaths()); };
    const auto row = [=](const std::string& path) { return ExcludedRow(model, path); };
    const View list =
        If([=] { return model->excludedPaths().empty(); },
           [] { return Text("No folders are excluded.").callout().secondary().fill(); },
           [=] {
               return Scroll(LazyColumn({paths, std::identity(), row}, 0, 26).padding(0, 4)).fill(Align::top);
           });
    const auto add = [=] { chooseFolder("Choose a Folder to Exclude", std::bind_front(exclude, model)); };
    const Row footer{.items = {
                         Text("Left out from the next scan on.").caption().secondary(),
                         Spacer(),
                         Button("Add Folder…", add),
                     }};
    return Section("Excluded folders", {list.frame({.minHeight = 80, .idealHeight = 80, .maxHeight = unlimited})
                                            .background(Colors::primary.opacity(0.04), 8),
                                        footer});
}

View FullDiskAccess(AppModel* model) {
    const auto open = [=] { model->workspace().openSettingsPane(Permissions::fullDiskAccessSettings); };
    const View status =
        If([=] { return model->hasFullDiskAccess(); }, [] { return NoteBadge("Granted", Colors::green); },
           [=] { return Button("Open System Settings", open); });
    return SettingRow("Full Disk Access", "Lets a scan read every place without asking.", status);
}

View TestMode(AppModel* model) {
    const View row = SwitchRow("Test mode", "Nothing is moved, deleted or stopped. History lists what would be.",
                               setting(model, &AppModel::testMode, &AppModel::setTestMode));
    return Card(row.disabled(model->forcedTestMode));
}

} // namespace

View SettingsView(AppModel* model) {
    const Column first{.spacing = 16, .items = {General(model), Cleanup(model), ExcludedFolders(model)}};
    // Where the system has no such setting, access is never in question.
    const View places = Privacy::hasAccessSettings()
                            ? Section("Places to include", {PlacesList(model), Divider(), FullDiskAccess(model)})
                            : Section("Places to include", {PlacesList(model)});
    const Column second{.spacing = 16, .items = {places, TestMode(model)}};
    const Row columns{.spacing = 16, .align = Align::top, .items = {first.width(380), second}};
    return Scroll(columns.padding(20)).background(Colors::window).onAppear([=] { model->refreshPlaces(); });
}
