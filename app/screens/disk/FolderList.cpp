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
#include "platform/system/Wording.h"

#include <ranges>

using namespace ui;

namespace {

constexpr double rowHeight = 44;
/// The findings of more rows than this are made in the background.
constexpr std::size_t mostRowsAtOnce = 500;

/// A folder's children, largest first. It is made in the background, so it may be a moment behind the model.
struct Listing {
    ScannedFolder folder;
    std::shared_ptr<const std::vector<NodeId>> children;
};

/// Something to be done with the findings of some rows.
using RowsAction = std::function<void(std::vector<Finding>)>;

struct RowsRequest {
    std::shared_ptr<const FileTree> tree;
    std::vector<NodeId> nodes;
    RowsAction action;
};

std::vector<Finding> findingsOf(const FileTree& tree, const std::vector<NodeId>& nodes, std::stop_token stop = {}) {
    std::vector<Finding> findings;
    for (std::size_t index = 0; index < nodes.size() && !stop.stop_requested(); ++index)
        findings.push_back(ExploreItem::finding(tree, nodes[index]));
    return findings;
}

/// What the rows and the menu do.
struct Browser {
    AppModel* model;
    State<Listing> listing;
    State<std::shared_ptr<const RowsRequest>> request; ///< The one that waits for its findings.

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

    /// The action for rows of the tree that is listed now. A menu may hold it for longer than that tree is listed.
    Action acting(const std::vector<NodeId>& nodes, RowsAction action) const {
        const auto wanted =
            std::make_shared<const RowsRequest>(RowsRequest{listing->folder.tree, nodes, std::move(action)});
        if (nodes.size() > mostRowsAtOnce) return [request = request, wanted] { request.set(wanted); };
        return [wanted] { wanted->action(findingsOf(*wanted->tree, wanted->nodes)); };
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

MenuItem cleanupItem(const Browser& browser, const std::vector<NodeId>& nodes, const std::vector<Finding>& foremost) {
    AppModel* model = browser.model;
    bool canAdd = false;
    bool canRemove = false;
    for (const Finding& finding : foremost) {
        const ItemChoice choice = ItemChoice::of(finding, model->selection());
        (choice.isChosen ? canRemove : canAdd) |= choice.canChange;
    }
    const bool removes = canRemove && !canAdd;
    const auto choose = [=](const std::vector<Finding>& all) { model->setSelected(all, !removes, Browser::source()); };
    return {.title = removes ? "Remove from Cleanup" : "Add to Cleanup",
            .action = browser.acting(nodes, choose),
            .enabled = canAdd || canRemove};
}

std::vector<MenuItem> contextMenu(const Browser& browser, const std::vector<NodeId>& nodes) {
    if (nodes.empty()) return {};
    AppModel* model = browser.model;
    // Of a crowd, the first rows decide what is offered; the actions then judge every row.
    const auto foremost =
        mapped(nodes | std::views::take(mostRowsAtOnce), [&](NodeId node) { return browser.finding(node); });
    const auto moveToTrash = [=](const std::vector<Finding>& all) {
        confirmMoveToTrash(model, all, Browser::source());
    };
    const std::string path = foremost.front().paths.front();
    const bool isOne = nodes.size() == 1;
    const bool isFolder = Sunburst::canOpen(browser.tree(), nodes.front());
    const bool isReal = !model->isSample();
    const std::string help = isReal ? "" : "Sample data has no real files.";
    const Action open = isFolder ? openInExploreItem(model, path).action : [=] { model->open(path); };
    return {
        {.title = "Open", .action = open, .shown = isOne, .enabled = isFolder || isReal},
        {.title = Wording::local("Quick Look"),
         .action = [=] { model->quickLook(path); },
         .shown = isOne,
         .enabled = isReal,
         .help = help},
        {.title = Wording::local("Show in Finder"),
         .action = [=] { model->reveal(path); },
         .shown = isOne,
         .enabled = isReal,
         .help = help},
        menuDivider,
        cleanupItem(browser, nodes, foremost),
        {.title = model->testMode() ? "Test Moving to Trash…" : "Move to Trash…",
         .action = browser.acting(nodes, moveToTrash),
         .enabled = isReal && !model->cleaning() && std::ranges::any_of(foremost, &Finding::allowsSelection),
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
    return Column{.spacing = 1,
                  .items =
                      {
                          Text(name).elide(Middle).help(name),
                          Text(detail).caption().secondary().elide().shown([=] { return !detail->empty(); }),
                          Switch(finding, [=](const Finding& now) { return Remark(browser, node, now); }),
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
            .help("Open")
            .accessibleName([=] { return "Open " + finding->title; });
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
    return row.padding({.top = 5, .leading = 12, .bottom = 5, .trailing = 10}).frame({.minHeight = rowHeight});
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
    const auto toggle = [=](std::vector<Finding> rows) { toggleItems(model, std::move(rows), Browser::source()); };
    return List{
        .rows = {[=] { return browser.listing->children; }, std::identity(),
                 [=](const NodeId& node) { return ChildRow(browser, node); }},
        .selection = {selectedKeys, select},
        .estimatedRowHeight = rowHeight,
        .onActivate = [=](const std::string& key) { activate(browser, Browser::nodeOf(key)); },
        .onSpace = [=](const Keys& keys) { browser.acting(browser.nodes(keys), toggle)(); },
        .menu = [=](const Keys& keys) { return contextMenu(browser, browser.nodes(keys)); },
    };
}

/// Carries out the browser's requests while the view lives. One whose tree has been replaced meanwhile is dropped.
View answeringRequests(const View& view, const Browser& browser) {
    const auto makeFindings = [=] {
        const auto& wanted = browser.request();
        return [tree = wanted ? wanted->tree : nullptr, nodes = wanted ? wanted->nodes : std::vector<NodeId>()](
                   std::stop_token stop) { return tree ? findingsOf(*tree, nodes, stop) : std::vector<Finding>(); };
    };
    const auto act = [=](std::vector<Finding> findings) {
        const auto wanted = browser.request();
        browser.request.set(nullptr);
        if (wanted && wanted->tree == browser.model->result()->tree) wanted->action(std::move(findings));
    };
    return view.task(browser.request, makeFindings, act);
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
    // The first takes it.
    const State<bool> hasFocus(true);
    const auto list = [=](NodeId) {
        const View children = Children(browser).accessibleName("Contents");
        return (hasFocus() ? children.autofocus() : children).onFocus([=](bool isInside) { hasFocus.set(isInside); });
    };
    const auto listed = [=] { return listing->children ? std::optional(listing->folder.node) : std::nullopt; };
    const auto empty = [=] {
        return listing->children && listing->children->empty() ? std::optional(listing->folder) : std::nullopt;
    };
    const Overlay content{.items = {IfLet(listed, list), IfLet(empty, NothingInside)}};
    return answeringRequests(Card(content.fillAvailableSpace(), 0, /*fillHeight=*/true), browser)
        .task(folder, readListing, [=](Listing read) { listing.set(std::move(read)); })
        .task(folder, indexNames, [](auto) {});
}
