#include "app/shell/RootView.h"

#include "app/model/AppModel.h"
#include "app/model/SnapshotNotification.h"
#include "app/shell/MainView.h"
#include "app/shell/PlacesView.h"
#include "app/shell/ScanningView.h"
#include "app/shell/WelcomeView.h"
#include "core/text/Format.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace {

View PhaseView(AppModel* model, AppModel::Phase phase, State<WelcomeChoice> choice) {
    if (phase == AppModel::Phase::welcome) return WelcomeView(model, choice);
    return phase == AppModel::Phase::scanning ? ScanningView(model) : MainView(model);
}

/// Each message has an alert of its own, so that one which arrives while another is shown takes its place.
View ErrorAlert(AppModel* model, const std::string& message) {
    const Bound<bool> shown{[] { return true; }, [=](bool) { model->errorMessage = std::nullopt; }};
    return Rectangle(Colors::clear).size(0, 0).dialog(shown, [=] {
        return Dialog{.title = "Something went wrong", .message = message};
    });
}

} // namespace

View RootView(AppModel* model, Action openSettings) {
    const State<WelcomeChoice> choice;
    const Overlay layers{.items = {
                             Switch([=] { return model->phase(); },
                                    [=](AppModel::Phase phase) { return PhaseView(model, phase, choice).fill(); }),
                             If([=] { return model->accessRequest->has_value(); }, [=] { return AccessPanel(model); }),
                             IfLet([=] { return model->errorMessage(); },
                                   [=](const std::string& text) { return ErrorAlert(model, text); }),
                         }};
    // A scan's start and end, said where the focus is.
    const auto scanNews = [=]() -> std::string {
        if (model->phase() == AppModel::Phase::scanning)
            return model->scanningTarget() ? "Scanning " + model->scanningTarget()->name : "Loading sample data";
        if (model->phase() != AppModel::Phase::ready) return "";
        const ScanProgress& progress = model->progress();
        return progress.items == 0
                   ? "Scan finished"
                   : "Scan finished, " + Format::bytes(progress.bytes) + " in " + Format::items(progress.items);
    };
    return layers.fill()
        .announcing(scanNews)
        .background(Colors::window)
        .keep(std::make_shared<SnapshotObserver>(SnapshotNotification::snapshotOpenSettings,
                                                 [openSettings](const std::string&) { openSettings(); }));
}
