#include "app/screens/disk/ExploreView.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/screens/disk/FolderList.h"
#include "app/screens/disk/SunburstView.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

/// The folders above the shown one that the path bar names, beside the root. Any between go into a menu.
constexpr std::ptrdiff_t nearestFolders = 3;

View Separator() {
    return Symbol("chevron.right", 10).tertiary();
}

View SkippedFolders(AppModel* model, const std::shared_ptr<const FileTree>& tree, const std::vector<NodeId>& nodes) {
    const auto item = [=](NodeId node) {
        const auto go = [=] {
            if (model->result() && model->result()->tree == tree) model->explore(node);
        };
        return MenuItem{.title = tree->name(node), .action = go};
    };
    return MenuButton(
               Text("…"), [=] { return mapped(nodes, item); }, /*showsChevron=*/false)
        .borderless()
        .accessibleName("Enclosing folders");
}

View Breadcrumbs(AppModel* model, const ScannedFolder& folder) {
    std::vector<NodeId> above = folder.tree->lineage(folder.node);
    above.pop_back();
    std::vector<NodeId> skipped;
    if (std::ssize(above) > nearestFolders + 2) {
        skipped.assign(above.begin() + 1, above.end() - nearestFolders);
        above.erase(above.begin() + 1, above.end() - nearestFolders);
    }

    Row row{.spacing = 6};
    for (const NodeId node : above) {
        const std::string name = folder.tree->name(node);
        row.items.push_back(
            Button(Text(name).elide(Middle).padding(2, 3).hoverHighlight(4), [=] { model->explore(node); })
                .plain()
                .secondary()
                .help(name));
        row.items.push_back(Separator());
        if (node != FileTree::root || skipped.empty()) continue;
        row.items.push_back(SkippedFolders(model, folder.tree, skipped));
        row.items.push_back(Separator());
    }
    row.items.push_back(Text(folder.tree->name(folder.node)).semibold().elide(Middle).padding(2, 3));
    return row;
}

View StepButton(const char* symbol, const char* name, Action step, Live<bool> isAtEnd) {
    return Button(Symbol(symbol, 12), std::move(step))
        .help(name)
        .accessibleName(name)
        .disabled(std::move(isAtEnd))
        .fixedSize();
}

View PathBar(AppModel* model, const Live<ScannedFolder>& folder) {
    return Row{
        .spacing = 6,
        .items = {
            StepButton(
                "chevron.left", "Back", [=] { model->exploreGoBack(); }, [=] { return model->exploreBack->empty(); }),
            StepButton(
                "chevron.right", "Forward", [=] { model->exploreGoForward(); },
                [=] { return model->exploreForward->empty(); }),
            StepButton(
                "arrow.up", "Enclosing Folder", [=] { model->exploreGoUp(); },
                [=] { return folder().node == FileTree::root; }),
            Switch(folder, [=](const ScannedFolder& shown) { return Breadcrumbs(model, shown).padding(8, 0); }),
            Spacer(),
            Button(Wording::local("Show in Finder"), [=] { model->reveal(folder().tree->path(folder().node)); })
                .disabled([=] { return model->isSample(); })
                .help([=] { return model->isSample() ? "Sample data has no real files." : ""; })
                .fixedSize(),
        }};
}

} // namespace

View ExploreView(AppModel* model) {
    const Live<ScannedFolder> folder = [=] { return ScannedFolder{model->result()->tree, model->exploreNode()}; };
    const View chart = SunburstView(folder, {
                                                .onOpen = [=](NodeId node) { model->explore(node); },
                                                .onSelect = [=](NodeId node) { model->exploreSelection.set({node}); },
                                                .onUp = [=] { model->exploreGoUp(); },
                                            });
    const Row browser{.spacing = 0,
                      .items = {
                          chart.padding(20).frame({.minWidth = 300, .idealWidth = 420, .maxWidth = 620}),
                          FolderList(model, folder).minWidth(420),
                      }};
    return Column{.spacing = 0,
                  .items = {
                      PathBar(model, folder).padding(24, 16),
                      browser.padding({.bottom = 24, .trailing = 24}).fillAvailableSpace(),
                      CleanupBar(model),
                  }};
}
