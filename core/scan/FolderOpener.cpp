#include "core/scan/FolderOpener.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::size_t longestPiece = 1023;
constexpr std::size_t mostKept = 16;

bool isDeep(std::string_view path) {
    return path.size() >= 256 && std::ranges::count(path, '/') >= 128;
}

} // namespace

FolderOpener::Opened FolderOpener::open(const std::string& path) {
    std::unique_lock turn(deepTurn_, std::defer_lock);
    if (isDeep(path)) turn.lock();
    return path.size() <= longestPiece ? Files::openFolderWithoutLinks(path) : openInPieces(path);
}

/// Empty when the path can't be cut.
std::vector<FolderOpener::Piece> FolderOpener::piecesOf(std::string_view path) {
    if (!path.starts_with('/') || path.ends_with('/')) return {};
    std::vector<Piece> pieces;
    std::size_t start = 0;
    while (path.size() - start > longestPiece) {
        const std::size_t stop = path.rfind('/', start + longestPiece);
        if (stop <= start || path[stop + 1] == '/') return {};
        pieces.push_back({std::string(path.substr(start, stop - start)), path.substr(0, stop)});
        start = stop + 1;
    }
    pieces.push_back({std::string(path.substr(start)), path});
    return pieces;
}

FolderOpener::Opened FolderOpener::openInPieces(const std::string& path) {
    const std::vector<Piece> pieces = piecesOf(path);
    if (pieces.empty()) return std::unexpected(Errno{ENAMETOOLONG});

    auto [folder, covered] = longestKeptPrefix(pieces);
    for (std::size_t index = covered; index < pieces.size(); ++index) {
        const Piece& piece = pieces[index];
        Opened next =
            index == 0 ? Files::openFolderWithoutLinks(piece.step) : Files::openFolderWithoutLinks(folder, piece.step);
        if (!next) return next;
        folder = std::move(*next);
        if (index + 1 < pieces.size()) keep(folder, piece.prefix);
    }
    return std::move(folder);
}

FolderOpener::ShortCut FolderOpener::longestKeptPrefix(const std::vector<Piece>& pieces) {
    const std::scoped_lock guard(lock_);
    const Kept* verified = nullptr;
    std::size_t covered = 0;
    for (; covered + 1 < pieces.size(); ++covered) {
        const Piece& piece = pieces[covered];
        const auto entry = kept_.find(piece.prefix);
        if (entry == kept_.end()) break;

        const auto now = verified ? Files::status(verified->folder, piece.step) : Files::status(piece.step);
        if (!now || now->identity() != entry->second.identity) {
            std::erase_if(kept_, [&](const auto& other) { return other.first.starts_with(piece.prefix); });
            break;
        }
        entry->second.used = ++clock_;
        verified = &entry->second;
    }

    if (verified)
        if (auto folder = Files::duplicate(verified->folder)) return {std::move(*folder), covered};
    return {};
}

void FolderOpener::keep(const FileDescriptor& folder, std::string_view prefix) {
    const auto status = Files::status(folder);
    auto own = Files::duplicate(folder);
    if (!status || !own) return;

    const std::scoped_lock guard(lock_);
    kept_.insert_or_assign(std::string(prefix), Kept{std::move(*own), status->identity(), ++clock_});
    if (kept_.size() > mostKept)
        kept_.erase(std::ranges::min_element(kept_, {}, [](const auto& entry) { return entry.second.used; }));
}
