#include "app/screens/cleanup/ItemIcon.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"

using namespace ui;

View ItemIcon(AppModel* model, LiveText path, double size, Live<bool> otherwiseFolder) {
    const Memo isFolder([=] {
        const auto& result = model->result();
        const auto node = result ? result->tree->node(path()) : std::nullopt;
        return node ? result->tree->isDirectory(*node) : otherwiseFolder();
    });
    return FileIcon(path, isFolder, size);
}
