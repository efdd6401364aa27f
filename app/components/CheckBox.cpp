#include "app/components/CheckBox.h"

#include "platform/ui/Controls.h"

using namespace ui;

View CheckBox(Live<CheckState> state, Action action, LiveText label, Live<bool> enabled) {
    const auto check = [state] {
        const CheckState now = state();
        return now == CheckState::on ? Check::on : now == CheckState::off ? Check::off : Check::mixed;
    };
    const auto value = [check] {
        return check() == Check::on ? "Selected" : check() == Check::off ? "Not selected" : "Partly selected";
    };
    return CheckMark(check, std::move(action))
        .accessibleName([label] { return label().empty() ? "Include in the cleanup" : label(); })
        .accessibleValue(value)
        .disabled([enabled] { return !enabled(); });
}
