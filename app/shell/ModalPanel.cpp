#include "app/shell/ModalPanel.h"

#include "app/components/Components.h"

using namespace ui;

View ModalPanel(View content) {
    return FloatingPanel(content.padding(24).width(420)).fill().background(Colors::black.opacity(0.28)).modal();
}
