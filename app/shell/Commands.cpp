#include "app/shell/Commands.h"

#include "app/model/AppModel.h"
#include "core/text/Home.h"
#include "platform/ui/Dialog.h"

using namespace ui;

namespace Commands {

namespace {

const std::map<Screen, std::string> shortcuts = {
    {Screen::overview, "Ctrl+1"}, {Screen::explore, "Ctrl+2"},    {Screen::developer, "Ctrl+3"},
    {Screen::junk, "Ctrl+4"},     {Screen::largeFiles, "Ctrl+5"}, {Screen::apps, "Ctrl+6"},
    {Screen::memory, "Ctrl+7"},   {Screen::cleanup, "Ctrl+8"},    {Screen::history, "Ctrl+9"},
    {Screen::videos, "Alt+1"},    {Screen::images, "Alt+2"},      {Screen::documents, "Alt+3"},
    {Screen::audio, "Alt+4"},     {Screen::archives, "Alt+5"},    {Screen::installers, "Alt+6"},
};

std::vector<MenuItem> fileMenu(AppModel* model, Action openSettings, Action quit) {
    const bool canScan = model->phase() != AppModel::Phase::scanning;
    return {
        {.title = "Scan Startup Disk",
         .action = [=] { model->prepareAndScan(ScanTarget::startupDisk()); },
         .enabled = canScan,
         .shortcut = "Ctrl+N"},
        {.title = "Scan Folder…", .action = [=] { scanFolder(model); }, .enabled = canScan, .shortcut = "Ctrl+O"},
        menuDivider,
        {.title = "Settings…", .action = std::move(openSettings), .shortcut = "Ctrl+,"},
        menuDivider,
        {.title = "Quit Sorrelwick", .action = std::move(quit), .shortcut = "Ctrl+Q", .worksInDialogs = true},
    };
}

std::vector<MenuItem> viewMenu(AppModel* model) {
    const auto item = [=](AppearanceChoice choice) {
        return MenuItem{.title = title(choice),
                        .action = [=] { model->setAppearance(choice); },
                        .checked = model->appearance() == choice,
                        .worksInDialogs = true};
    };
    return {{.title = "Appearance", .items = mapped(AppearanceChoices::allCases, item)}};
}

MenuItem screenItem(AppModel* model, Screen screen) {
    const AppModel::Phase phase = model->phase();
    const auto go = [=] {
        // The Memory screen is the way past the welcome screen.
        if (model->phase() == AppModel::Phase::welcome) model->showMemory();
        model->screen = screen;
    };
    return {.title = Screens::title(screen),
            .action = go,
            .enabled = phase == AppModel::Phase::ready || (phase == AppModel::Phase::welcome && !needsScan(screen)),
            .shortcut = shortcuts.at(screen)};
}

std::vector<MenuItem> goMenu(AppModel* model) {
    const bool isExploring = model->phase() == AppModel::Phase::ready && model->screen() == Screen::explore;
    std::vector<MenuItem> items = {
        {.title = "Back",
         .action = [=] { model->exploreGoBack(); },
         .enabled = isExploring && !model->exploreBack->empty(),
         .shortcut = "Ctrl+["},
        {.title = "Forward",
         .action = [=] { model->exploreGoForward(); },
         .enabled = isExploring && !model->exploreForward->empty(),
         .shortcut = "Ctrl+]"},
        {.title = "Enclosing Folder",
         .action = [=] { model->exploreGoUp(); },
         .enabled = isExploring && model->exploreNode() != FileTree::root,
         .shortcut = "Ctrl+Up"},
    };
    for (const ScreenGroup& group : screenGroups()) {
        items.push_back(menuDivider);
        for (const Screen screen : group.screens)
            items.push_back(screenItem(model, screen));
    }
    return items;
}

} // namespace

const std::vector<ScreenGroup>& screenGroups() {
    using enum Screen;
    static const std::vector<ScreenGroup> groups = {
        {"", {overview, explore}},
        {"Files by Type", {videos, images, documents, audio, archives, installers}},
        {"Find & Clean", {developer, junk, largeFiles, apps}},
        {"Monitor", {memory}},
        {"Clean Up", {cleanup, history}},
    };
    return groups;
}

bool needsScan(Screen screen) {
    return screen != Screen::memory && screen != Screen::history;
}

std::string title(AppearanceChoice choice) {
    if (choice == AppearanceChoice::system) return "System";
    return choice == AppearanceChoice::light ? "Light" : "Dark";
}

std::string symbol(const ScanTarget& target) {
    if (target.kind == ScanTarget::Kind::startupDisk) return "internaldrive";
    if (target.kind == ScanTarget::Kind::volume) return "externaldrive";
    return target.path == Home::path() ? "house" : "folder";
}

void scanFolder(AppModel* model) {
    chooseFolder("Choose a Folder to Scan",
                 [=](const std::string& path) { model->prepareAndScan(ScanTarget::folder(path)); });
}

void rescan(AppModel* model) {
    if (model->isSample())
        model->loadDemo();
    else
        model->prepareAndScan(model->target());
}

std::vector<MenuItem> menuBar(AppModel* model, Action openSettings, Action quit) {
    return {
        {.title = "File", .items = fileMenu(model, std::move(openSettings), std::move(quit))},
        {.title = "View", .items = viewMenu(model)},
        {.title = "Go", .items = goMenu(model)},
    };
}

} // namespace Commands
