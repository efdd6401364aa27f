// What lies on the sample disk. Entries appear in the tree in the order they are written here.

#include "core/findings/DemoData.h"

#include "platform/base/Strings.h"

#include <algorithm>
#include <fmt/format.h>
#include <span>

namespace DemoData {
namespace {

/// One line of the description. Folders on the way to it come into being as old as the entry itself.
struct Row {
    enum class Kind { file, folder, bundle, family };

    Kind kind;
    std::string_view path;
    double gigabytes;
    double age;
    int count = 1;
    std::optional<double> logicalGigabytes = {};
};

constexpr Row file(std::string_view path, double gigabytes, double age, std::optional<double> logical = {}) {
    return {Row::Kind::file, path, gigabytes, age, 1, logical};
}

/// A folder with an age of its own, written before anything in it.
constexpr Row folder(std::string_view path, double age) {
    return {Row::Kind::folder, path, 0, age};
}

/// A package: a folder that holds Contents/data.
constexpr Row bundle(std::string_view path, double gigabytes, double age) {
    return {Row::Kind::bundle, path, gigabytes, age};
}

/// `count` files that share `gigabytes`, each with a hash in place of the "*".
constexpr Row family(std::string_view pattern, int count, double gigabytes, double age) {
    return {Row::Kind::family, pattern, gigabytes, age, count};
}

constexpr double packageManifest = 0.000002;
constexpr double manifest = 0.000001;

constexpr Row systemRows[] = {
    folder("Applications", 2),
    bundle("Applications/Xcode.app", 11.8, 40),
    bundle("Applications/Google Chrome.app", 1.31, 3),
    bundle("Applications/Docker.app", 2.11, 20),
    bundle("Applications/Slack.app", 0.52, 10),
    bundle("Applications/Spotify.app", 0.41, 15),
    bundle("Applications/Figma.app", 0.61, 8),
    bundle("Applications/Visual Studio Code.app", 0.63, 6),
    bundle("Applications/Microsoft Word.app", 2.43, 90),
    bundle("Applications/Steam.app", 0.11, 30),
    bundle("Applications/Install macOS Sonoma.app", 13.1, 400),
    bundle("Applications/Utilities/Disk Utility.app", 0.01, 60),
    folder("Library/Application Support", 3),
    file("Library/Application Support/support", 3.2, 30),
    file("Library/Caches/caches", 1.8, 3),
    file("Library/Updates/041-12345/macOSUpd13.6.pkg", 1.12, 420),
    file("Library/Audio/Apple Loops/loops", 4.2, 400),
    file("System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime/runtime-18.2.dmg", 9.02, 60),
    file("System/Library/Frameworks/frameworks", 6.1, 60),
    file("private/var/folders/caches", 3.1, 1),
    file("opt/homebrew/Cellar/node/21.7.1/bin", 0.11, 200),
    file("opt/homebrew/Cellar/node/22.1.0/bin", 0.12, 20),
    file("opt/homebrew/Cellar/python@3.12/3.12.1/lib", 0.31, 300),
    file("opt/homebrew/Cellar/python@3.12/3.12.4/lib", 0.32, 40),
    file("opt/homebrew/Cellar/ffmpeg/6.1.1/lib", 0.21, 250),
    file("opt/homebrew/Cellar/ffmpeg/7.0/lib", 0.22, 60),
    folder("Users", 1),
};

constexpr Row otherUserRows[] = {
    file("Users/Shared/shared", 0.5, 300),
    file("Users/Deleted Users/olduser.dmg", 8.4, 700),
};

constexpr Row documentRows[] = {
    folder("Desktop", 1),
    file("Desktop/Screenshot 2025-03-14 at 10.02.11.png", 0.004, 200),
    file("Desktop/Screenshot 2025-06-02 at 16.40.55.png", 0.005, 120),
    file("Desktop/Screen Recording 2025-05-20 at 09.12.03.mov", 0.84, 130),
    file("Desktop/Notes.txt", 0.00001, 2),
    folder("Documents", 2),
    file("Documents/Wedding video.mov", 6.24, 700),
    file("Documents/Taxes 2023.pdf", 0.012, 500),
    file("Documents/Thesis/draft.docx", 0.48, 380),
    folder("Downloads", 1),
    file("Downloads/Docker.dmg", 0.61, 200),
    file("Downloads/Xcode_16.xip", 3.92, 300),
    file("Downloads/Figma.dmg", 0.21, 40),
    file("Downloads/dataset-2022.zip", 2.13, 400),
    file("Downloads/invoice-march.pdf", 0.001, 20),
    folder("Movies", 30),
    file("Movies/Family trip 2022.mp4", 18.4, 900),
    bundle("Movies/iMovie Library.imovielibrary", 12.2, 400),
    file("Movies/Client shoot 2023/A001_C003_raw.mov", 58.2, 640),
    file("Movies/Client shoot 2023/A001_C007_raw.mov", 51.7, 640),
    file("Movies/Client shoot 2023/A002_C001_raw.mov", 47.9, 620),
    file("Movies/Client shoot 2023/B-roll.mov", 33.4, 615),
    file("Movies/Client shoot 2023/Final cut v3.mp4", 6.3, 610),
    folder("Music/Music/Media.localized/Music", 60),
    file("Music/Music/Media.localized/Music/Unknown Artist/Unknown Album/Live at the Roundhouse.wav", 2.41, 700),
    file("Music/Music/Media.localized/Music/Unknown Artist/Unknown Album/Rehearsal 2021-03-12.aiff", 1.62, 900),
    file("Music/Music/Media.localized/Music/Unknown Artist/Unknown Album/Demo mixdown.wav", 0.87, 400),
    file("Music/Podcasts/Episode 41 master.wav", 1.21, 200),
    file("Music/Podcasts/Episode 42 master.wav", 1.18, 150),
    file("Music/The Long Way (audiobook).m4a", 1.02, 300),
    bundle("Pictures/Photos Library.photoslibrary", 64.8, 1),
};

constexpr Row projectRows[] = {
    file("shop-frontend/package.json", packageManifest, 420),
    family("shop-frontend/node_modules/chunk-*.js", 40, 1.84, 430),
    family("shop-frontend/.next/cache/webpack-*.pack", 20, 0.92, 420),
    file("shop-frontend/src/app.tsx", 0.02, 420),
    file("shop-frontend/.git/objects", 0.11, 420),

    file("analytics-api/package.json", packageManifest, 3),
    family("analytics-api/node_modules/chunk-*.js", 30, 0.93, 20),
    file("analytics-api/src/server.ts", 0.01, 3),
    file("analytics-api/.git/objects", 0.05, 3),

    file("ml-experiments/requirements.txt", manifest, 260),
    file("ml-experiments/.venv/pyvenv.cfg", manifest, 270),
    family("ml-experiments/.venv/lib/python3.12/site-packages/numpy/numpy-*.so", 15, 1.21, 270),
    file("ml-experiments/.venv/lib/python3.12/site-packages/numpy-1.26.4.dist-info/METADATA", 0.00001, 270),
    family("ml-experiments/.venv/lib/python3.12/site-packages/pandas/pandas-*.so", 25, 2.06, 270),
    file("ml-experiments/.venv/lib/python3.12/site-packages/pandas-2.2.2.dist-info/METADATA", 0.00001, 270),
    family("ml-experiments/.venv/lib/python3.12/site-packages/sklearn/sklearn-*.so", 20, 2.12, 270),
    file("ml-experiments/.venv/lib/python3.12/site-packages/scikit_learn-1.5.0.dist-info/METADATA", 0.00001, 270),
    family("ml-experiments/.venv/lib/python3.12/site-packages/pip/pip-*.py", 5, 0.03, 270),
    file("ml-experiments/.venv/lib/python3.12/site-packages/pip-24.0.dist-info/METADATA", 0.00001, 270),
    folder("ml-experiments/data", 260),
    file("ml-experiments/data/training-set.parquet", 12.1, 300),
    file("ml-experiments/notebooks/explore.ipynb", 0.08, 260),

    file("mobile-app/package.json", packageManifest, 190),
    family("mobile-app/node_modules/chunk-*.js", 30, 1.21, 200),
    file("mobile-app/ios/Podfile", manifest, 190),
    family("mobile-app/ios/Pods/libPod-*.a", 24, 1.12, 200),
    file("mobile-app/android/build.gradle", manifest, 190),
    file("mobile-app/android/build/outputs/apk/debug/app-debug.apk", 0.09, 195),
    family("mobile-app/android/build/intermediates/classes-*.dex", 40, 2.22, 195),
    family("mobile-app/android/.gradle/caches/transforms-*.bin", 10, 0.41, 195),

    file("rust-cli/Cargo.toml", manifest, 510),
    file("rust-cli/target/debug/rust-cli", 0.02, 515),
    family("rust-cli/target/debug/deps/lib-*.rlib", 50, 3.4, 515),
    family("rust-cli/target/debug/incremental/query-cache-*.bin", 30, 1.19, 515),
    file("rust-cli/src/main.rs", 0.001, 510),

    file("portfolio-site/package.json", packageManifest, 800),
    family("portfolio-site/node_modules/chunk-*.js", 20, 0.64, 800),

    file("swift-toolkit/Package.swift", manifest, 1),
    family("swift-toolkit/.build/debug/module-*.o", 40, 1.92, 1),
};

constexpr Row appDataRows[] = {
    file("Application Support/MobileSync/Backup/00008110-001A2B3C4D5E/Manifest.db", 24.5, 400),
    file("Application Support/MobileSync/Backup/00008030-000F1E2D3C4B/Manifest.db", 9.8, 910),
    folder("Application Support/Code", 2),
    file("Application Support/Code/Cache/data", 0.41, 30),
    file("Application Support/Code/CachedData/data", 0.83, 30),
    file("Application Support/Code/User/workspaceStorage/data", 1.12, 30),
    file("Application Support/Slack/storage", 1.24, 1),
    file("Application Support/com.oldvendor.PhotoMagic/library.db", 1.41, 520),
    file("Application Support/JetBrains/IntelliJIdea2023.3/plugins", 1.18, 500),
    file("Application Support/JetBrains/IntelliJIdea2024.2/plugins", 1.51, 5),
    folder("Application Support/Steam/steamapps", 30),
    file("Application Support/Steam/steamapps/common", 38.2, 200),

    file("Caches/com.spotify.client/Data", 2.61, 1),
    file("Caches/Google/Chrome/Default", 1.93, 1),
    file("Caches/com.tinyspeck.slackmacgap/Cache.db", 0.72, 2),
    file("Caches/Homebrew/downloads", 1.42, 9),
    file("Caches/Yarn/v6", 2.21, 50),
    file("Caches/pip/http", 0.92, 70),
    file("Caches/ms-playwright/chromium-1091", 1.63, 120),
    file("Caches/JetBrains/IntelliJIdea2023.3/caches", 3.12, 500),
    file("Caches/JetBrains/IntelliJIdea2024.2/caches", 2.84, 3),
    file("Caches/com.oldvendor.PhotoMagic/thumbnails", 0.64, 520),

    folder("Containers", 1),
    file("Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 38, 2, 64),
    folder("Containers/com.apple.mail", 4),
    folder("Containers/com.apple.mail/Data/Library", 30),
    file("Containers/com.apple.mail/Data/Library/Mail Downloads/attachments", 0.94, 60),
};

constexpr Row shopAppRows[] = {
    family("Build/Intermediates.noindex/object-*.o", 40, 6.1, 1),
    bundle("Build/Products/Debug-iphonesimulator/ShopApp.app", 0.42, 1),
    family("Index.noindex/record-*.idx", 20, 2.3, 1),
};

constexpr Row toolkitRows[] = {
    family("Build/Intermediates.noindex/object-*.o", 30, 2.9, 40),
    bundle("Build/Products/Release-iphoneos/Toolkit.app", 0.62, 40),
    bundle("Build/Products/Release-iphoneos/Toolkit.app.dSYM", 0.31, 40),
};

constexpr Row otherLibraryRows[] = {
    family("Developer/Xcode/DerivedData/ModuleCache.noindex/module-*.pcm", 30, 1.9, 3),
    file("Developer/Xcode/Archives/2023-05-02/App.xcarchive", 1.12, 800),
    file("Developer/Xcode/Archives/2024-11-20/App.xcarchive", 1.31, 300),
    file("Developer/Xcode/iOS DeviceSupport/16.4 (20E247)/Symbols", 4.12, 700),
    file("Developer/Xcode/iOS DeviceSupport/17.2 (21C62)/Symbols", 4.31, 400),
    file("Developer/Xcode/iOS DeviceSupport/18.1 (22B83)/Symbols", 4.64, 60),
    file("Developer/Xcode/UserData/Previews/Simulator Devices", 3.21, 10),
    file("Developer/CoreSimulator/Devices/devices", 11.3, 3),
    file("Developer/CoreSimulator/Caches/dyld", 2.14, 20),

    file("Logs/DiagnosticReports/reports", 0.42, 3),
    file("Logs/Slack/logs", 0.12, 1),
    file("Mail/V10", 4.21, 1),
    file("Messages/Attachments/files", 7.82, 1),
    file("Preferences/com.oldvendor.PhotoMagic.plist", 0.0001, 520),
    file("Preferences/com.apple.finder.plist", 0.0001, 1),
    file("Android/sdk/system-images/android-33/system.img", 6.81, 400),
    file("Android/sdk/system-images/android-35/system.img", 7.24, 90),
    file("Android/sdk/build-tools/33.0.1/bin", 0.19, 500),
    file("Android/sdk/build-tools/34.0.0/bin", 0.2, 300),
    file("Android/sdk/build-tools/34.0.1/bin", 0.2, 90),
};

constexpr Row hiddenRows[] = {
    file(".npm/_cacache/content-v2", 6.22, 3),
    file(".gradle/caches/modules-2", 3.91, 30),
    file(".gradle/wrapper/dists/gradle-7.6-bin/dist", 0.15, 600),
    file(".gradle/wrapper/dists/gradle-8.5-bin/dist", 0.16, 300),
    file(".gradle/wrapper/dists/gradle-8.10-bin/dist", 0.16, 30),
    file(".nvm/versions/node/v16.20.2/lib", 0.28, 700),
    file(".nvm/versions/node/v18.17.0/lib", 0.3, 500),
    file(".nvm/versions/node/v18.20.4/lib", 0.3, 200),
    file(".nvm/versions/node/v20.15.1/lib", 0.32, 20),
    file(".pyenv/versions/3.9.18/lib", 0.21, 800),
    file(".pyenv/versions/3.11.4/lib", 0.25, 400),
    file(".pyenv/versions/3.11.9/lib", 0.25, 100),
    file(".pyenv/versions/3.12.4/lib", 0.26, 30),
    folder(".cache/huggingface/hub", 30),
    file(".cache/huggingface/hub/models--meta-llama--Llama-3.2-3B/blobs", 6.42, 200),
    file(".cache/huggingface/hub/models--openai--whisper-large-v3/blobs", 3.09, 90),
    file(".ollama/models/blobs", 11.7, 12),
    file("java_error_in_idea_1234.hprof", 2.71, 150),
    file(".Trash/old-presentation.key", 1.42, 5),
    file(".Trash/export.mov", 0.91, 12),
};

/// A run of rows and the folder, relative to the home folder, that their paths start from.
struct HomeSection {
    std::string_view base;
    std::span<const Row> rows;
};

constexpr HomeSection homeSections[] = {
    {"", documentRows},
    {"Projects", projectRows},
    {"Library", appDataRows},
    {"Library/Developer/Xcode/DerivedData/ShopApp-bkqhxfzodyrtyjcnwyzaplqdnmkv", shopAppRows},
    {"Library/Developer/Xcode/DerivedData/Toolkit-hfqwmzjxlpdgkcrvbnyeaostuiab", toolkitRows},
    {"Library", otherLibraryRows},
    {"", hiddenRows},
};

Spec& folderAt(Spec& root, std::string_view path, double age) {
    Spec* current = &root;
    for (std::string_view name : Strings::split(path, '/')) {
        auto child = std::ranges::find(current->children, name, &Spec::name);
        current = child != current->children.end()
                      ? &*child
                      : &current->children.emplace_back(Spec{.name = std::string(name), .age = age, .isFolder = true});
    }
    return *current;
}

void addFile(Spec& root, std::string_view path, double gigabytes, const Row& row) {
    const std::size_t slash = path.rfind('/');
    folderAt(root, path.substr(0, slash), row.age)
        .children.push_back({.name = std::string(path.substr(slash + 1)),
                             .age = row.age,
                             .gigabytes = gigabytes,
                             .logicalGigabytes = row.logicalGigabytes});
}

void addRows(Spec& root, std::string_view base, std::span<const Row> rows) {
    for (const Row& row : rows) {
        const std::string path = fmt::format("{}/{}", base, row.path);
        switch (row.kind) {
        case Row::Kind::file: addFile(root, path, row.gigabytes, row); break;
        case Row::Kind::folder: folderAt(root, path, row.age); break;
        case Row::Kind::bundle: addFile(root, path + "/Contents/data", row.gigabytes, row); break;
        case Row::Kind::family:
            for (int k = 1; k <= row.count; ++k) {
                const std::string hash = fmt::format("{:x}", static_cast<std::uint32_t>(k) * 0x9E3779B1u);
                addFile(root, std::string(path).replace(path.rfind('*'), 1, hash), row.gigabytes / row.count, row);
            }
            break;
        }
    }
}

} // namespace

Spec spec(const std::string& home) {
    const std::string homeFolder = Strings::split(home, '/').empty() ? "/Users/you" : home;
    Spec root{.name = "/", .isFolder = true};
    addRows(root, "", systemRows);
    folderAt(root, homeFolder, 1);
    for (const HomeSection& section : homeSections)
        addRows(root, fmt::format("{}/{}", homeFolder, section.base), section.rows);
    addRows(root, "", otherUserRows);
    return root;
}

} // namespace DemoData
