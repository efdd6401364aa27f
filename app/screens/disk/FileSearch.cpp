#include "app/screens/disk/FileSearch.h"

#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Unicode.h"

namespace FileSearch {

namespace {

bool precedes(const LargeItem& a, const LargeItem& b, Field field) {
    switch (field) {
    case Field::name: return Unicode::naturalOrder(a.name, b.name) < 0;
    case Field::folder: return Unicode::naturalOrder(Path::parent(a.path), Path::parent(b.path)) < 0;
    case Field::kind: return title(a.kind) < title(b.kind);
    case Field::date: return a.modified < b.modified;
    case Field::box:
    case Field::size: break;
    }
    return a.bytes < b.bytes;
}

} // namespace

std::vector<LargeItem> find(const FileTree& tree, const LargeFileQuery& query, const std::vector<std::string>& words,
                            Date now, std::stop_token stop) {
    const auto holdsWords = [&](NodeId node) {
        if (stop.stop_requested()) return false;
        if (words.empty()) return true;
        const std::string text = Unicode::nfc(Unicode::lowercased(Format::path(tree.path(node))));
        return std::ranges::all_of(words, [&](const std::string& word) { return text.contains(Unicode::nfc(word)); });
    };
    return LargeFiles::find(tree, query, now, Home::path(), holdsWords);
}

void sort(std::vector<const LargeItem*>& items, Field field, bool descending) {
    std::ranges::stable_sort(items, [&](const LargeItem* a, const LargeItem* b) {
        return descending ? precedes(*b, *a, field) : precedes(*a, *b, field);
    });
}

std::string summary(const std::vector<LargeItem>& items, std::size_t limit) {
    if (items.empty()) return {};
    const auto count = std::ssize(items);
    return (items.size() < limit ? Format::items(count) : "The largest " + Format::count(count)) + " · " +
           Format::bytes(sumOf(items, &LargeItem::bytes));
}

} // namespace FileSearch
