#include "app/snapshot/SnapshotRun.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

void SnapshotRun::capture(const std::string& file, ui::Window* window) {
    if (!window) window = mainWindow();
    if (window)
        write(file, window->capture());
    else
        skip("There is no window to take it of.");
}

void SnapshotRun::captureSheet(const std::string& file, const std::string& sheet) {
    if (ui::Window* window = mainWindow(); window && window->hasSheet())
        write(file, window->captureSheet());
    else
        skip("The " + sheet + " didn't open.");
}

void SnapshotRun::write(const std::string& file, const ui::Image& image) {
    const std::string path = Path::append(folder_, file);
    if (!image || !image.savePng(path))
        fail("Couldn't write " + path + ".");
    else
        ++written_;
}

void SnapshotRun::skip(const std::string& why) {
    if (!contains(skipped_, why)) skipped_.push_back(why);
}

std::string SnapshotRun::whyNothing() const {
    return Strings::joined(skipped_.empty() ? std::vector<std::string>{"No shot took one."} : skipped_, " ");
}

void SnapshotRun::fail(const std::string& why) {
    fmt::print(stderr, "{}\n", why);
    application_.exitStatus = 1;
}
