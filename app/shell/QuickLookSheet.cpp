#include "app/shell/QuickLookSheet.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/shell/FilePreview.h"
#include "core/text/Format.h"
#include "platform/base/Path.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

std::string factsOf(const AppModel& model, const std::string& path, const FilePreview& preview) {
    if (!preview.status) return "Couldn't read it: " + preview.status.error().text() + ".";
    const auto size = preview.status->isFolder() ? model.scannedSize(path) : preview.status->size;
    return (size ? Format::bytes(*size) + " · " : "") + "Modified " + Format::dateAndTime(preview.status->modified);
}

View Contents(const std::string& path, const FilePreview& preview) {
    if (preview.picture) return Picture(preview.picture).accessibleName("Preview").padding(16).fill();
    if (!preview.text.empty())
        return Scroll(Text(preview.text).callout().monospaced().selectable().fillWidth().padding(16)).fill(Align::top);
    return Column{.spacing = 14,
                  .align = Align::center,
                  .items =
                      {
                          FileIcon(path, preview.status && preview.status->isFolder(), 96),
                          Text("No preview").secondary(),
                      }}
        .fill();
}

} // namespace

View QuickLookSheet(AppModel* model, const std::string& path) {
    const State<std::shared_ptr<const FilePreview>> preview;
    const auto close = [=] { model->quickLookURL = std::nullopt; };
    const Column heading{.spacing = 2,
                         .items = {
                             Text(std::string(Path::lastComponent(path)))
                                 .font(Fonts::title3)
                                 .semibold()
                                 .elide(Middle)
                                 .help(Format::path(path)),
                             Text([=] { return preview() ? factsOf(*model, path, *preview()) : "Reading…"; })
                                 .callout()
                                 .secondary()
                                 .elide(),
                         }};
    const View contents = Switch(preview, [=](const std::shared_ptr<const FilePreview>& read) {
        return read ? Contents(path, *read) : Spinner().fill();
    });
    const Row buttons{.items = {
                          Button(Wording::local("Show in Finder"), [=] { model->reveal(path); }),
                          Button("Open", [=] { model->open(path); }),
                          Spacer(),
                          Button(Text("Done").minWidth(52), close).prominent().defaultAction().autofocus(),
                      }};
    return Column{.spacing = 0,
                  .items =
                      {
                          heading.padding(16, 14),
                          Divider(),
                          contents.height(400).background(Colors::control),
                          Divider(),
                          buttons.padding(16, 12),
                      }}
        .width(680)
        .task([] { return 0; },
              [=] {
                  return
                      [path](std::stop_token) { return std::make_shared<const FilePreview>(FilePreview::read(path)); };
              },
              [=](std::shared_ptr<const FilePreview> read) { preview.set(std::move(read)); });
}
