#include "app/shell/ScreenView.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/AppsView.h"
#include "app/screens/cleanup/CleanupView.h"
#include "app/screens/cleanup/DeveloperView.h"
#include "app/screens/cleanup/HistoryView.h"
#include "app/screens/cleanup/JunkView.h"
#include "app/screens/disk/ExploreView.h"
#include "app/screens/disk/LargeFilesView.h"
#include "app/screens/disk/OverviewView.h"
#include "app/screens/memory/MemoryView.h"
#include "app/shell/Commands.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

View ScanFirst(AppModel* model) {
    const Column content{
        .spacing = 0,
        .align = Align::center,
        .items = {
            EmptyState("internaldrive", Wording::local("Scan your Mac first"),
                       "This screen shows what a scan finds. Scanning changes nothing.")
                .fixedSize(),
            Row{.items =
                    {
                        Button("Choose Folder…", [=] { Commands::scanFolder(model); }),
                        Button([=] { return "Scan " + model->target->name; }, [=] { Commands::rescan(model); })
                            .prominent(),
                    }}
                .large()
                .maxWidth(440, Align::center),
        }};
    return content.fill();
}

View contentOf(AppModel* model, Screen screen) {
    switch (screen) {
    case Screen::overview: return OverviewView(model);
    case Screen::explore: return ExploreView(model);
    case Screen::developer: return DeveloperView(model);
    case Screen::junk: return JunkView(model);
    case Screen::largeFiles: return LargeFilesView(model);
    case Screen::apps: return AppsView(model);
    case Screen::memory: return MemoryView(model);
    case Screen::cleanup: return CleanupView(model);
    case Screen::history: return HistoryView(model);
    default: return LargeFilesView(model, Screens::fileKind(screen));
    }
}

} // namespace

View ScreenView(AppModel* model) {
    const auto showable = [=] {
        return model->result() || !Commands::needsScan(model->screen()) ? std::optional(model->screen()) : std::nullopt;
    };
    // A screen that opens takes the keyboard, at its main list or its first control, and a screen reader says where.
    return Switch(showable,
                  [=](std::optional<Screen> screen) {
                      const View content = screen ? contentOf(model, *screen) : ScanFirst(model);
                      return content.accessibleGroup(Screens::title(model->screen())).autofocus();
                  })
        .fillAvailableSpace();
}
