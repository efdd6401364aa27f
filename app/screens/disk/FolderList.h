#pragma once

#include "app/screens/disk/SunburstView.h"

class AppModel;

/// The card that lists a folder's children by size, with the model's `exploreSelection` as its selection.
ui::View FolderList(AppModel* model, ui::Live<ScannedFolder> folder);
