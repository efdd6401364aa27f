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
    enum class Kind { file, folder, family };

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

/// `count` files that share `gigabytes`, each with a hash in place of the "*".
constexpr Row family(std::string_view pattern, int count, double gigabytes, double age) {
    return {Row::Kind::family, pattern, gigabytes, age, count};
}

constexpr double packageManifest = 0.000002;
constexpr double manifest = 0.000001;

constexpr double desktopEntry = 0.000001;

constexpr Row systemRows[] = {
    folder("boot", 40),
    file("boot/vmlinuz-6.8.0-45-generic", 0.015, 90),
    file("boot/vmlinuz-6.8.0-51-generic", 0.015, 12),
    file("boot/initrd.img-6.8.0-45-generic", 0.07, 90),
    file("boot/initrd.img-6.8.0-51-generic", 0.07, 12),
    file("swap.img", 8.6, 400),
    folder("usr", 2),
    file("usr/lib/x86_64-linux-gnu/libraries", 6.1, 60),
    file("usr/share/locale/messages", 4.2, 400),
    file("usr/lib/modules/6.8.0-45-generic/kernel", 0.42, 90),
    file("usr/lib/modules/6.8.0-51-generic/kernel", 0.43, 12),
    file("usr/share/code/code", 0.63, 6),
    file("usr/share/applications/code.desktop", desktopEntry, 6),
    file("usr/share/applications/google-chrome.desktop", desktopEntry, 3),
    file("usr/share/applications/docker-desktop.desktop", desktopEntry, 20),
    file("usr/share/applications/steam.desktop", desktopEntry, 30),
    file("usr/share/applications/libreoffice-writer.desktop", desktopEntry, 90),
    file("usr/share/games/steam/bootstrap", 0.11, 30),
    file("usr/lib/libreoffice/program", 2.43, 90),
    file("opt/google/chrome/chrome", 1.31, 3),
    file("opt/docker-desktop/bin", 2.11, 20),
    file("var/lib/flatpak/app/com.spotify.Client/x86_64/stable/active/files", 0.41, 15),
    file("var/lib/flatpak/app/com.slack.Slack/x86_64/stable/active/files", 0.52, 10),
    file("var/lib/flatpak/app/org.gimp.GIMP/x86_64/stable/active/files", 0.61, 8),
    file("var/lib/flatpak/runtime/org.freedesktop.Platform/x86_64/23.08/active/files", 0.71, 60),
    file("var/lib/flatpak/runtime/org.gnome.Platform/x86_64/46/active/files", 1.12, 40),
    file("var/lib/flatpak/exports/share/applications/com.spotify.Client.desktop", desktopEntry, 15),
    file("var/lib/flatpak/exports/share/applications/com.slack.Slack.desktop", desktopEntry, 10),
    file("var/lib/flatpak/exports/share/applications/org.gimp.GIMP.desktop", desktopEntry, 8),
    file("var/lib/snapd/snaps/firefox_5273.snap", 0.28, 30),
    file("var/lib/snapd/snaps/firefox_5361.snap", 0.29, 4),
    file("var/lib/snapd/snaps/gnome-42-2204_176.snap", 0.52, 60),
    file("var/lib/snapd/snaps/core22_1663.snap", 0.08, 60),
    file("var/lib/snapd/desktop/applications/firefox_firefox.desktop", desktopEntry, 4),
    file("var/cache/apt/archives/packages", 1.12, 420),
    file("var/log/journal/journal", 3.1, 1),
    file("var/tmp/cache", 1.8, 3),
    file("snap/firefox/5361/usr", 0.31, 4),
    folder("home", 1),
    file("home/alex/Videos/holiday.mkv", 8.4, 700),
    file("home/alex/.cache/cache", 0.5, 300),
};

constexpr Row documentRows[] = {
    folder("Desktop", 1),
    file("Desktop/Screenshot_2025-03-14_10-02-11.png", 0.004, 200),
    file("Desktop/Screenshot_2025-06-02_16-40-55.png", 0.005, 120),
    file("Desktop/Screencast_2025-05-20_09-12-03.mp4", 0.84, 130),
    file("Desktop/Notes.txt", 0.00001, 2),
    folder("Documents", 2),
    file("Documents/Wedding video.mov", 6.24, 700),
    file("Documents/Taxes 2023.pdf", 0.012, 500),
    file("Documents/Thesis/draft.odt", 0.48, 380),
    folder("Downloads", 1),
    file("Downloads/docker-desktop-amd64.deb", 0.61, 200),
    file("Downloads/debian-12.8.0-amd64-DVD-1.iso", 3.92, 300),
    file("Downloads/slack-4.41.105-0.1.el8.x86_64.rpm", 0.21, 40),
    file("Downloads/Obsidian-1.7.7.AppImage", 0.12, 240),
    file("Downloads/dataset-2022.zip", 2.13, 400),
    file("Downloads/invoice-march.pdf", 0.001, 20),
    folder("Videos", 30),
    file("Videos/Family trip 2022.mp4", 18.4, 900),
    family("Videos/Kdenlive/Wedding edit/clip-*.mkv", 12, 12.2, 400),
    file("Videos/Client shoot 2023/A001_C003_raw.mov", 58.2, 640),
    file("Videos/Client shoot 2023/A001_C007_raw.mov", 51.7, 640),
    file("Videos/Client shoot 2023/A002_C001_raw.mov", 47.9, 620),
    file("Videos/Client shoot 2023/B-roll.mov", 33.4, 615),
    file("Videos/Client shoot 2023/Final cut v3.mp4", 6.3, 610),
    folder("Music/Recordings", 60),
    file("Music/Recordings/Live at the Roundhouse.wav", 2.41, 700),
    file("Music/Recordings/Rehearsal 2021-03-12.flac", 1.62, 900),
    file("Music/Recordings/Demo mixdown.wav", 0.87, 400),
    file("Music/Podcasts/Episode 41 master.wav", 1.21, 200),
    file("Music/Podcasts/Episode 42 master.wav", 1.18, 150),
    file("Music/The Long Way (audiobook).m4b", 1.02, 300),
    family("Pictures/Camera/2023/IMG_*.CR3", 40, 38.6, 300),
    family("Pictures/Camera/2024/IMG_*.CR3", 30, 26.2, 1),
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
    file("mobile-app/android/build.gradle", manifest, 190),
    file("mobile-app/android/build/outputs/apk/debug/app-debug.apk", 0.09, 195),
    family("mobile-app/android/build/intermediates/classes-*.dex", 40, 2.22, 195),
    family("mobile-app/android/.gradle/caches/transforms-*.bin", 10, 0.41, 195),
    file("mobile-app/android/app/build.gradle", manifest, 190),
    family("mobile-app/android/app/build/intermediates/merged-*.jar", 24, 1.12, 200),

    file("rust-cli/Cargo.toml", manifest, 510),
    file("rust-cli/target/debug/rust-cli", 0.02, 515),
    family("rust-cli/target/debug/deps/lib-*.rlib", 50, 3.4, 515),
    family("rust-cli/target/debug/incremental/query-cache-*.bin", 30, 1.19, 515),
    file("rust-cli/src/main.rs", 0.001, 510),

    file("portfolio-site/package.json", packageManifest, 800),
    family("portfolio-site/node_modules/chunk-*.js", 20, 0.64, 800),

    file("go-toolkit/go.mod", manifest, 1),
    family("go-toolkit/bin/toolkit-*", 4, 0.12, 1),
    file("cpp-engine/CMakeLists.txt", manifest, 40),
    family("cpp-engine/cmake-build-debug/CMakeFiles/engine.dir/object-*.o", 40, 6.1, 40),
    family("cpp-engine/cmake-build-release/CMakeFiles/engine.dir/object-*.o", 30, 2.9, 40),
    file("cpp-engine/cmake-build-release/engine_1.4.0_amd64.deb", 0.31, 40),
};

constexpr Row appDataRows[] = {
    folder(".config/Code", 2),
    file(".config/Code/Cache/data", 0.41, 30),
    file(".config/Code/CachedData/data", 0.83, 30),
    file(".config/Code/User/workspaceStorage/data", 1.12, 30),
    file(".config/google-chrome/Default/History", 0.21, 1),
    file(".config/JetBrains/IntelliJIdea2023.3/options/ide.general.xml", 0.000002, 500),
    file(".config/JetBrains/IntelliJIdea2024.2/options/ide.general.xml", 0.000002, 5),
    file(".config/libreoffice/4/user/registrymodifications.xcu", 0.000002, 90),
    file(".local/share/JetBrains/IntelliJIdea2023.3/plugins", 1.18, 500),
    file(".local/share/JetBrains/IntelliJIdea2024.2/plugins", 1.51, 5),
    file(".local/share/JetBrains/Toolbox/apps/intellij-idea-ultimate/lib", 3.2, 30),
    file(".local/share/JetBrains/Toolbox/apps/android-studio/lib", 3.1, 60),
    file(".local/share/applications/jetbrains-idea.desktop", desktopEntry, 30),
    folder(".local/share/Steam/steamapps", 30),
    file(".local/share/Steam/steamapps/common", 38.2, 200),
    file(".local/share/Steam/steamapps/compatdata", 19.6, 200),
    file(".local/share/Steam/steamapps/shadercache", 4.1, 30),

    file(".cache/google-chrome/Default", 1.93, 1),
    file(".cache/yarn/v6", 2.21, 50),
    file(".cache/pip/http", 0.92, 70),
    file(".cache/go-build/00", 1.42, 9),
    file(".cache/ms-playwright/chromium-1091", 1.63, 120),
    file(".cache/thumbnails/large", 0.64, 1),
    file(".cache/JetBrains/IntelliJIdea2023.3/caches", 3.12, 500),
    file(".cache/JetBrains/IntelliJIdea2023.3/log/idea.log", 0.31, 500),
    file(".cache/JetBrains/IntelliJIdea2024.2/caches", 2.84, 3),
    file(".cache/JetBrains/IntelliJIdea2024.2/log/idea.log", 0.12, 1),

    folder(".var/app", 1),
    file(".var/app/com.spotify.Client/cache/spotify/Data", 2.61, 1),
    file(".var/app/com.spotify.Client/config/spotify/prefs", 0.0001, 2),
    file(".var/app/com.slack.Slack/cache/Cache_Data", 0.72, 2),
    file(".var/app/com.slack.Slack/config/Slack/storage", 1.24, 1),
    file(".var/app/com.slack.Slack/config/Slack/logs/browser.log", 0.12, 1),
    file(".var/app/org.gimp.GIMP/config/GIMP/2.10/gimprc", 0.0001, 8),
    file(".var/app/com.oldvendor.PhotoMagic/data/library.db", 1.41, 520),
    file(".var/app/com.oldvendor.PhotoMagic/cache/thumbnails", 0.64, 520),
    file(".var/app/com.oldvendor.PhotoMagic/config/settings.ini", 0.0001, 520),
    folder("snap/firefox", 4),
    file("snap/firefox/common/.mozilla/firefox/profile", 0.94, 1),
    file("snap/firefox/common/.cache/mozilla/firefox", 0.9, 1),

    file(".docker/desktop/vms/0/data/Docker.raw", 38, 2, 64),
    file("VirtualBox VMs/Windows 11/Windows 11.vdi", 24.5, 60),
    file("VirtualBox VMs/Ubuntu 22.04/Ubuntu 22.04.vdi", 9.8, 400),
};

constexpr Row developerRows[] = {
    file(".android/avd/Pixel_8_API_35.avd/userdata-qemu.img", 7.3, 3),
    file(".android/avd/Pixel_6_API_33.avd/userdata-qemu.img", 4.0, 120),
    file(".android/cache/sdkbin", 0.14, 20),
    file("Android/Sdk/system-images/android-33/google_apis/x86_64/system.img", 6.81, 400),
    file("Android/Sdk/system-images/android-35/google_apis/x86_64/system.img", 7.24, 90),
    file("Android/Sdk/build-tools/33.0.1/bin", 0.19, 500),
    file("Android/Sdk/build-tools/34.0.0/bin", 0.2, 300),
    file("Android/Sdk/build-tools/34.0.1/bin", 0.2, 90),
    file("Android/Sdk/emulator/qemu", 1.9, 60),
    file(".npm/_cacache/content-v2", 6.22, 3),
    file(".gradle/caches/modules-2", 3.91, 30),
    file(".gradle/wrapper/dists/gradle-7.6-bin/dist", 0.15, 600),
    file(".gradle/wrapper/dists/gradle-8.5-bin/dist", 0.16, 300),
    file(".gradle/wrapper/dists/gradle-8.10-bin/dist", 0.16, 30),
    file(".cargo/registry/cache/index.crates.io", 1.31, 40),
    file("go/pkg/mod/cache/download", 1.12, 60),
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
    file(".Trash/old-presentation.odp", 1.42, 5),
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
    {"", appDataRows},
    {"", developerRows},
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
    const std::string homeFolder = Strings::split(home, '/').empty() ? "/home/you" : home;
    Spec root{.name = "/", .isFolder = true};
    addRows(root, "", systemRows);
    folderAt(root, homeFolder, 1);
    for (const HomeSection& section : homeSections)
        addRows(root, fmt::format("{}/{}", homeFolder, section.base), section.rows);
    return root;
}

} // namespace DemoData
