#include "app/screens/disk/FolderList.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/FindingMenu.h"
#include "app/screens/disk/ExploreItem.h"
#include "app/screens/disk/ItemChoice.h"
#include "app/screens/disk/SunburstLayout.h"
#include "app/screens/disk/TrashConfirmation.h"
#include "core/findings/ScanCoverage.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

constexpr double rowHeight = 44;

/// A folder's children, largest first. It is made in the background, so it may be a moment behind the model.
struct Listing {
    ScannedFolder folder;
    std::shared_ptr<const std::vector<NodeId>> children;
};

/// What the rows and the menu do.
struct Browser {
    AppModel* model;
    State<Listing> listing;

    static std::string source() { return Screens::title(Screen::explore); }
    const FileTree& tree() const { return *listing->folder.tree; }
    Finding finding(NodeId node) const { return model->enriched(ExploreItem::finding(tree(), node)); }

    /// The selected rows. The chart can also select items further down, which the list must not act on unseen.
    std::vector<NodeId> nodes(const Keys& keys) const {
        const NodeRange rows = tree().childRange(listing->folder.node);
        return filtered(mapped(keys, nodeOf), [&](NodeId node) {
            return node >= *rows.begin() && node < *rows.end() && !tree().isRemoved(node);
        });
    }

    std::vector<Finding> findings(const std::vector<NodeId>& nodes) const {
        return mapped(nodes, [this](NodeId node) { return finding(node); });
    }

    void enter(NodeId node) const {
        if (listing->folder.tree == model->result()->tree) model->explore(node);
    }

    static NodeId nodeOf(const std::string& key) { return static_cast<NodeId>(std::stoul(key)); }
};

void activate(const Browser& browser, NodeId node) {
    if (Sunburst::canOpen(browser.tree(), node))
        browser.enter(node);
    else
        browser.model->quickLook(browser.tree().path(node));
}

MenuItem cleanupItem(const Browser& browser, const std::vector<Finding>& findings) {
    AppModel* model = browser.model;
    bool canAdd = false;
    bool canRemove = false;
    for (const Finding& finding : findings) {
        const ItemChoice choice = ItemChoice::of(finding, model->selection());
        (choice.isChosen ? canRemove : canAdd) |= choice.canChange;
    }
    return {.title = canRemove && !canAdd ? "Remove from Cleanup" : "Add to Cleanup",
            .action = [=] { toggleItems(model, findings, Browser::source()); },
            .enabled = canAdd || canRemove};
}

std::vector<MenuItem> contextMenu(const Browser& browser, const std::vector<NodeId>& nodes) {
    if (nodes.empty()) return {};
    AppModel* model = browser.model;
    const std::vector<Finding> findings = browser.findings(nodes);
    const std::string path = findings.front().paths.front();
    const bool isOne = nodes.size() == 1;
    const bool isFolder = Sunburst::canOpen(browser.tree(), nodes.front());
    const bool isReal = !model->isSample();
    const std::string help = isReal ? "" : "Sample data has no real files.";
    const Action open = isFolder ? openInExploreItem(model, path).action : [=] { model->open(path); };
    return {
        {.title = "Open", .action = open, .shown = isOne, .enabled = isFolder || isReal},
        {.title = "Quick Look",
         .action = [=] { model->quickLook(path); },
         .shown = isOne,
         .enabled = isReal,
         .help = help},
        {.title = "Show in Finder",
         .action = [=] { model->reveal(path); },
         .shown = isOne,
         .enabled = isReal,
         .help = help},
        menuDivider,
        cleanupItem(browser, findings),
        {.title = model->testMode() ? "Test Moving to Trash…" : "Move to Trash…",
         .action = [=] { confirmMoveToTrash(model, findings, Browser::source()); },
         .enabled = isReal && !model->cleaning() && std::ranges::any_of(findings, &Finding::allowsSelection),
         .help = help},
    };
}

View Remark(const Browser& browser, NodeId node, const Finding& finding) {
    // That a folder wasn't read explains its size; that a part of it wasn't matters less than its verdict.
    const auto gap = ExploreItem::scanGap(browser.tree(), node);
    const bool showsGap = gap && (!finding.note || ScanCoverage::unscannedReason(browser.tree(), node));
    return showsGap ? NoteBadge(*gap).help(*gap) : ItemNote(finding);
}

View RowTexts(const Browser& browser, NodeId node, const Memo<Finding>& finding) {
    const Memo detail([=] { return ExploreItem::detail(browser.tree(), node, browser.model->scheduler().now()); });
    const auto name = [=] { return finding->title; };
    const Row title{.items = {
                        Text(name).elide(Middle).help(name).priority(1),
                        Switch(finding, [=](const Finding& now) { return Remark(browser, node, now); }),
                    }};
    return Column{.spacing = 0,
                  .items =
                      {
                          title.height(18),
                          Text(detail).caption().secondary().elide().shown([=] { return !detail->empty(); }),
                      }}
        .fillWidth();
}

View ChildRow(const Browser& browser, NodeId node) {
    const Memo finding([=] { return browser.finding(node); });
    const auto share = [=] {
        const std::int64_t largest = std::max<std::int64_t>(browser.tree().size(browser.listing->children->front()), 1);
        return static_cast<double>(finding->bytes) / static_cast<double>(largest);
    };
    const auto chevron = [=] {
        return Button(Symbol("chevron.right", 11).size(18, 24), [=] { browser.enter(node); })
            .plain()
            .secondary()
            .help("Open");
    };
    const Row row{
        .spacing = 10,
        .items = {
            ItemCheckBox(browser.model, finding, Browser::source()),
            FileIcon([=] { return finding->paths.front(); }, [=] { return browser.tree().isDirectory(node); }, 22),
            RowTexts(browser, node, finding),
            Row{.spacing = 4,
                .items =
                    {
                        SizeBar(share).width(60),
                        Text([=] { return Format::bytes(finding->bytes); })
                            .tabular()
                            .minWidth(74, Align::trailing)
                            .fixedSize(),
                        If([=] { return Sunburst::canOpen(browser.tree(), node); }, chevron,
                           [] { return Spacer().width(18); }),
                    }},
        }};
    return row.padding({.leading = 12, .trailing = 10}).height(rowHeight);
}

View NothingInside(const ScannedFolder& folder) {
    const auto reason = ScanCoverage::unscannedReason(*folder.tree, folder.node);
    if (!reason) return EmptyState("folder", "Empty folder", "There is nothing in this folder.");
    return EmptyState("eye.slash", "Not scanned", ScanCoverage::describe("This folder", *reason) + ".");
}

View Children(const Browser& browser) {
    AppModel* model = browser.model;
    const auto selectedKeys = [=] {
        Keys keys;
        for (const NodeId node : model->exploreSelection())
            keys.insert(std::to_string(node));
        return keys;
    };
    const auto select = [=](const Keys& keys) {
        const auto nodes = browser.nodes(keys);
        model->exploreSelection.set({nodes.begin(), nodes.end()});
    };
    return List{
        .rows = {[=] { return browser.listing->children; }, std::identity(),
                 [=](const NodeId& node) { return ChildRow(browser, node); }},
        .selection = {selectedKeys, select},
        .estimatedRowHeight = rowHeight,
        .onActivate = [=](const std::string& key) { activate(browser, Browser::nodeOf(key)); },
        .onSpace =
            [=](const Keys& keys) { toggleItems(model, browser.findings(browser.nodes(keys)), Browser::source()); },
        .menu = [=](const Keys& keys) { return contextMenu(browser, browser.nodes(keys)); },
    };
}

} // namespace

View FolderList(AppModel* model, Live<ScannedFolder> folder) {
    const Browser browser{model};
    const State<Listing> listing = browser.listing;
    const auto readListing = [=] {
        return [wanted = folder()](std::stop_token) {
            return Listing{wanted, std::make_shared<std::vector<NodeId>>(wanted.tree->childrenBySize(wanted.node))};
        };
    };
    // The first look-up in a crowded folder builds its index, which a tick would otherwise have to wait for.
    const auto indexNames = [=] {
        return [wanted = folder()](std::stop_token) { return wanted.tree->child(wanted.node, "."); };
    };

    // Each folder has a list of its own, which starts at the top and inherits the keyboard from the last one.
    const State<bool> hasFocus;
    const auto list = [=](NodeId) {
        const View children = Children(browser).accessibleName("Contents");
        return (hasFocus() ? children.autofocus() : children).onFocus([=](bool isInside) { hasFocus.set(isInside); });
    };
    const auto listed = [=] { return listing->children ? std::optional(listing->folder.node) : std::nullopt; };
    const auto empty = [=] {
        return listing->children && listing->children->empty() ? std::optional(listing->folder) : std::nullopt;
    };
    return Card(Overlay{.items = {IfLet(listed, list), IfLet(empty, NothingInside)}}.fillAvailableSpace(), 0,
                /*fillHeight=*/true)
        .task(folder, readListing, [=](Listing read) { listing.set(std::move(read)); })
        .task(folder, indexNames, [](auto) {});
}
