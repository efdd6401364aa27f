#include "app/components/ShowAllButton.h"

#include "platform/ui/Ui.h"

using namespace ui;

View ShowAllButton(State<bool> showsAll, Live<std::size_t> count) {
    const auto title = [=] { return showsAll() ? "Show fewer" : "Show all " + std::to_string(count()); };
    return Button(title, [=] { showsAll.toggle(); }).link().padding(14);
}
