#include "app/screens/memory/MemoryNotices.h"

#include "app/components/Page.h"
#include "app/model/AppModel.h"
#include "app/screens/memory/LimitTarget.h"
#include "app/screens/memory/VizColor.h"
#include "platform/base/Path.h"
#include "platform/desktop/Workspace.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;
using Notice = MemoryMonitor::Notice;

namespace {

struct SettingsPane {
    const char* name;
    const char* address;
};

constexpr SettingsPane loginItems{"Login Items", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"};
constexpr SettingsPane notifications{"Notification settings",
                                     "x-apple.systempreferences:com.apple.Notifications-Settings.extension"};

void openPane(AppModel* model, const SettingsPane& pane) {
    if (!model->workspace().openSettingsPane(pane.address))
        model->memory.show(Wording::local(pane.name) + " couldn't be opened.");
}

View NoticeLine(AppModel* model, Item<Notice> notice) {
    const auto openButton = [=](const std::string& path) {
        const std::string app(Path::withoutExtension(Path::lastComponent(path)));
        return Button("Open " + app, [=] { model->memory.openApp(path, {}, notice->id); }).small();
    };
    return Row{.align = Align::baseline,
               .items = {
                   Symbol("exclamationmark.circle.fill").color(VizColor::serious),
                   Text([=] { return notice->text; }).callout(),
                   Spacer(8),
                   IfLet([=] { return notice->openPath; }, openButton),
                   IconButton("xmark", "Close", [=] { model->memory.dismiss(notice()); }),
               }};
}

} // namespace

View MemoryNotices(AppModel* model) {
    const auto panel = [=] {
        const View lines = ForEach({[=] { return model->memory.notices(); }, &Notice::id,
                                    [=](Item<Notice> notice) { return NoticeLine(model, notice); }});
        // The panel takes clicks, so that none reaches a button hidden under it.
        return FloatingPanel(Column{.items = {lines}}.padding(12).maxWidth(680).onTap([] {}), 10).padding(14);
    };
    return If([=] { return !model->memory.notices->empty(); }, panel);
}

View NotificationsOffNote(AppModel* model) {
    const auto text = [=] {
        const std::string cause = model->memory.hasNoNotificationService()
                                      ? "No notification service runs in this desktop session"
                                      : Wording::local("Notifications are off for Sorrelwick in System Settings");
        return cause + ", so limits can only tell you on this page" + menuBarEnding(model->keepInMenuBar());
    };
    const auto hasSettings = [=] {
        return !model->memory.hasNoNotificationService() && model->workspace().hasSettingsPane(notifications.address);
    };
    return Row{
        .align = Align::baseline,
        .items = {
            Label(text, "bell.slash").caption().secondary(),
            If(hasSettings,
               [=] {
                   return Button("Notification Settings…", [=] { openPane(model, notifications); }).small().fixedSize();
               }),
        }};
}

void openLoginItems(AppModel* model) {
    openPane(model, loginItems);
}

bool hasLoginItems(AppModel* model) {
    return model->workspace().hasSettingsPane(loginItems.address);
}
