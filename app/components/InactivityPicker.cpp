#include "app/components/InactivityPicker.h"

#include "app/model/AppModel.h"
#include "platform/ui/Ui.h"

using namespace ui;

View InactivityPicker(AppModel* model, const std::string& name) {
    const Bound<int> days([=] { return model->inactiveDays(); }, [=](int chosen) { model->setInactiveDays(chosen); });
    return Picker<int>(name, days, {{30, "1 month"}, {90, "3 months"}, {180, "6 months"}, {365, "1 year"}});
}
