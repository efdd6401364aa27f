#pragma once

#include "app/model/AppModel.h"
#include "app/screens/cleanup/OpenApps.h"
#include "platform/ui/View.h"

#include <vector>

/// What is known to stand in the way of cleaning the selection. Copies share the answers.
struct ReviewChecks {
    explicit ReviewChecks(AppModel* model);

    ui::Memo<OpenApps> inUse;
    ui::Memo<AppModel::ContentsSummary> contents;
};

/// The notices above the filter bar; each takes room only while it applies.
std::vector<ui::View> ReviewNotices(AppModel* model, ReviewChecks checks);

/// The bar with the totals and the button that, after a confirmation, starts the cleanup.
ui::View ReviewFooter(AppModel* model, ReviewChecks checks);
