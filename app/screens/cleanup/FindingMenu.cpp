#include "app/screens/cleanup/FindingMenu.h"

#include "app/model/AppModel.h"
#include "platform/base/Strings.h"
#include "platform/desktop/Workspace.h"
#include "platform/system/Wording.h"

using namespace ui;

MenuItem showInFinderItem(AppModel* model, const std::string& path) {
    return {Wording::local("Show in Finder"), [=] { model->reveal(path); }};
}

MenuItem openInExploreItem(AppModel* model, const std::string& path) {
    // Looked up again when chosen: another scan may arrive while the menu is open.
    const auto node = [=] { return model->result() ? model->result()->tree->node(path) : std::nullopt; };
    const auto explore = [=] {
        if (const auto found = node()) model->explore(*found);
    };
    return {.title = "Open in Explore", .action = explore, .shown = node().has_value()};
}

MenuItem copyCommandItem(AppModel* model, const std::string& command) {
    return {"Copy Command", [=] { model->workspace().copy(command); }};
}

std::vector<MenuItem> pathMenu(AppModel* model, const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    const std::string& first = paths.front();
    return {
        showInFinderItem(model, first),
        {Wording::local("Quick Look"), [=] { model->quickLook(first); }},
        {"Copy Path", [=] { model->workspace().copy(Strings::joined(paths, "\n")); }},
        openInExploreItem(model, first),
    };
}

std::vector<MenuItem> findingMenu(AppModel* model, const Finding& finding) {
    std::vector<MenuItem> items = pathMenu(model, finding.paths);
    if (finding.command) items.insert(items.end(), {menuDivider, copyCommandItem(model, *finding.command)});
    return items;
}
