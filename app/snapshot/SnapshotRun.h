#pragma once

#include "app/model/AppModel.h"
#include "app/shell/AppDelegate.h"
#include "platform/ui/Window.h"

/// What the steps of one run share.
class SnapshotRun {
public:
    SnapshotRun(AppDelegate& application, std::string folder)
        : model(*application.model()), application_(application), folder_(std::move(folder)) {}

    AppModel& model;

    /// Lets the windows lay themselves out, and background work report back.
    Task<bool> wait(Seconds seconds) const { return sleep(model.scheduler(), seconds); }

    /// Writes the image of the given window, or of the main one. Without a window there is no file.
    void capture(const std::string& file, ui::Window* window = nullptr);
    /// Writes the image of the main window's sheet, if it has one; `sheet` says which it should be.
    void captureSheet(const std::string& file, const std::string& sheet);
    void write(const std::string& file, const ui::Image& image);
    /// Says what went wrong. The run goes on, and ends with a failure.
    void fail(const std::string& why);
    /// Keeps why a shot took no picture, to be said if the run takes none at all.
    void skip(const std::string& why);

    std::size_t imagesWritten() const { return written_; }
    bool hasFailed() const { return application_.exitStatus != 0; }
    /// Why the shots skipped took nothing.
    std::string whyNothing() const;

    static ui::Window* mainWindow() { return ui::Window::find(AppDelegate::mainWindowID); }

private:
    AppDelegate& application_;
    std::string folder_;
    std::size_t written_ = 0;
    std::vector<std::string> skipped_;
};
