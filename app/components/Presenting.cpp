#include "app/components/Presenting.h"

#include "app/model/AppModel.h"

ui::Action asConfirmed(AppModel* model, ui::Action action) {
    if (!model->testMode()) return action;
    return [=] {
        if (model->testMode())
            action();
        else
            model->errorMessage = "Test mode was turned off while the question was open, so nothing was done.";
    };
}
