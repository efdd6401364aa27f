#include "app/model/AppModel.h"

#include "core/text/Shell.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/desktop/Workspace.h"
#include "platform/system/Wording.h"

namespace {

constexpr Seconds releaseDelay = 15 * Dates::minute;

} // namespace

void AppModel::windowClosed() {
    if (!keepInMenuBar() || !result()) return;
    releaseTimer_ = scheduler().after(releaseDelay, [this] {
        if (!cleaning() && phase() == Phase::ready) releaseScan();
    });
}

void AppModel::windowShown() {
    releaseTimer_ = {};
}

void AppModel::releaseScan() {
    analysisRun_.request_stop();
    if (isSample()) services_.host.resetIconCache(/*sampleMode=*/false);
    setResult(nullptr);
    clearSelection();
    resetExplore();
    scanReleased = true;
    screen = Screen::overview;
    phase = Phase::welcome;
}

void AppModel::resetExplore() {
    exploreNode = FileTree::root;
    exploreBack.set({});
    exploreForward.set({});
    exploreSelection.set({});
}

void AppModel::explore(NodeId node, bool recordHistory) {
    if (!result()) return;
    const FileTree& tree = *result()->tree;
    const NodeId folder = tree.isDirectory(node) ? node : tree.parent(node).value_or(FileTree::root);
    if (folder != exploreNode()) {
        if (recordHistory) {
            exploreBack.edit().push_back(exploreNode());
            exploreForward.set({});
        }
        exploreNode = folder;
        exploreSelection.set({});
    }
    screen = Screen::explore;
}

void AppModel::exploreGoBack() {
    exploreStep(exploreBack, exploreForward);
}

void AppModel::exploreGoForward() {
    exploreStep(exploreForward, exploreBack);
}

void AppModel::exploreStep(Observed<std::vector<NodeId>>& from, Observed<std::vector<NodeId>>& to) {
    if (from->empty()) return;
    to.edit().push_back(exploreNode());
    exploreNode = from->back();
    from.edit().pop_back();
    exploreSelection.set({});
}

void AppModel::exploreGoUp() {
    if (const auto parent = result() ? result()->tree->parent(exploreNode()) : std::nullopt) explore(*parent);
}

void AppModel::dropRemovedFromExplore() {
    if (!result()) return;
    const FileTree& tree = *result()->tree;
    const auto isGone = [&](NodeId node) { return node >= tree.count() || tree.isRemoved(node); };
    while (isGone(exploreNode()))
        exploreNode = tree.parent(exploreNode()).value_or(FileTree::root);
    std::erase_if(exploreBack.edit(), isGone);
    std::erase_if(exploreForward.edit(), isGone);
    std::erase_if(exploreSelection.edit(), isGone);
}

void AppModel::reveal(const std::string& path) {
    if (!isSample()) revealAll({path});
}

void AppModel::revealAll(const std::vector<std::string>& paths) {
    workspace().reveal(paths, lifetime_.guard([this](const std::string& why) {
        errorMessage = Wording::local("It couldn't be shown in Finder. ") + why;
    }));
}

void AppModel::open(const std::string& path) {
    if (isSample()) return;
    workspace().open(
        path, lifetime_.guard([this, name = Strings::repairedUtf8(Path::lastComponent(path))](const std::string& why) {
            errorMessage = "“" + Strings::isolatedName(name) + "” couldn't be opened. " + why;
        }));
}

void AppModel::quickLook(const std::string& path) {
    if (!isSample()) quickLookURL = path;
}

bool AppModel::runInTerminal(const std::string& command, bool fromSampleData) {
    const bool isOneLine = TerminalScript::source(command).has_value();
    if (fromSampleData)
        copyInstead(command, "This is sample data, so the command wasn't run. It was copied instead.");
    else if (testMode())
        logTest("Run in Terminal", command, isOneLine ? std::nullopt : std::optional("It's more than one line"));
    else if (!isOneLine)
        copyInstead(command, "That command is more than one line, so it wasn't run. It was copied instead.");
    else if (!workspace().runInTerminal(command))
        copyInstead(command,
                    Wording::local("Couldn't open Terminal. The command was copied instead — paste it into Terminal."));
    else
        return true;
    return false;
}

void AppModel::copyInstead(const std::string& command, std::string why) {
    workspace().copy(command);
    errorMessage = std::move(why);
}
