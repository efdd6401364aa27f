#include "core/analysis/FileKind.h"

#include "platform/base/Strings.h"
#include "platform/system/FileTypes.h"

#include <unordered_map>

namespace {

struct KindTexts {
    std::string_view title;
    std::string_view symbol;
};

/// In the order of `FileKind`.
constexpr KindTexts kindTexts[] = {
    {"All kinds", "square.grid.2x2"},
    {"Videos", "film"},
    {"Music & audio", "music.note"},
    {"Images", "photo"},
    {"Archives", "archivebox"},
    {"Disk images & installers", "opticaldiscdrive"},
    {"Virtual machines", "desktopcomputer"},
    {"Documents", "doc.text"},
    {"Libraries & bundles", "books.vertical"},
    {"Other", "doc"},
};
static_assert(std::size(kindTexts) == allFileKinds.size());

struct ExtensionSet {
    FileKind kind;
    std::string_view extensions;
};

/// These go before the system's opinion. The first row is code, which some systems take for documents or video.
constexpr ExtensionSet extensionSets[] = {
    {FileKind::other, "log map lock ts tsx jsx vue svelte scss sass less toml ini cfg env gradle kts sql graphql proto "
                      "snap d o pyc bin"},
    {FileKind::library,
     "photoslibrary musiclibrary tvlibrary fcpbundle logicx imovielibrary aplibrary photolibrary band"},
    {FileKind::virtualMachine, "vmdk vdi qcow2 vhd vhdx hdd utm pvm vmwarevm ova ovf raw avd"},
    {FileKind::diskImage, "dmg pkg mpkg iso xip img sparseimage sparsebundle"},
    {FileKind::archive, "zip rar 7z tar gz tgz xz bz2 zst lz4"},
    {FileKind::video,
     "mp4 m4v mov qt avi mkv webm wmv asf flv f4v vob divx xvid mpg mpeg m2v m2ts mts 3gp 3g2 ogv rm rmvb dv mxf"},
    {FileKind::audio, "mp3 m4a m4b aac wav aif aiff aifc caf flac alac ogg oga opus wma ape mka mid midi amr dsf dff"},
    {FileKind::document,
     "pdf doc docx dot dotx odt ott rtf rtfd pages xls xlsx xlsm ods numbers ppt pptx odp key txt md epub csv tsv"},
};

FileKind kindOf(FileTypes::Category category) {
    using enum FileTypes::Category;
    switch (category) {
    case video: return FileKind::video;
    case audio: return FileKind::audio;
    case image: return FileKind::image;
    case archive: return FileKind::archive;
    case diskImage: return FileKind::diskImage;
    case document: return FileKind::document;
    case code: break;
    }
    return FileKind::other;
}

FileKind kindOfExtension(std::string_view extension) {
    static const auto listed = [] {
        std::unordered_map<std::string_view, FileKind> table;
        // The system's own installer packages are installers wherever a .pkg is.
        for (std::string_view word : FileTypes::installerPackages())
            table.try_emplace(word, FileKind::diskImage);
        for (const ExtensionSet& set : extensionSets)
            for (std::string_view word : Strings::split(set.extensions, ' '))
                table.try_emplace(word, set.kind);
        return table;
    }();
    if (const auto found = listed.find(extension); found != listed.end()) return found->second;
    const auto category = FileTypes::category(extension);
    return category ? kindOf(*category) : FileKind::other;
}

} // namespace

std::string_view title(FileKind kind) {
    return kindTexts[static_cast<int>(kind)].title;
}

std::string_view symbol(FileKind kind) {
    return kindTexts[static_cast<int>(kind)].symbol;
}

std::optional<FileKind> fileKindFromText(std::string_view title) {
    for (FileKind kind : allFileKinds)
        if (::title(kind) == title) return kind;
    return std::nullopt;
}

namespace LargeFiles {

FileKind classify(std::string_view extension, bool isPackage) {
    const FileKind kind = kindOfExtension(extension);
    return kind == FileKind::other && isPackage ? FileKind::library : kind;
}

FileKind classify(std::string_view extension, bool isPackage, std::int64_t bytes) {
    if (extension == "ts") return bytes > largestTypeScriptFile ? FileKind::video : FileKind::other;
    return classify(extension, isPackage);
}

} // namespace LargeFiles
