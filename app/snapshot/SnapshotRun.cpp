#include "app/snapshot/SnapshotRun.h"

#include "platform/base/Path.h"

void SnapshotRun::capture(const std::string& file, ui::Window* window) {
    if (!window) window = mainWindow();
    if (window) write(file, window->capture());
}

void SnapshotRun::captureSheet(const std::string& file) {
    if (ui::Window* window = mainWindow(); window && window->hasSheet()) write(file, window->captureSheet());
}

void SnapshotRun::write(const std::string& file, const ui::Image& image) {
    const std::string path = Path::append(folder_, file);
    if (!image || !image.savePng(path)) fail("Couldn't write " + path + ".");
}

void SnapshotRun::fail(const std::string& why) {
    fmt::print(stderr, "{}\n", why);
    application_.exitStatus = 1;
}
