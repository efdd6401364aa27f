#pragma once

#include "platform/ui/Live.h"

class AppModel;

/// For a sheet or dialog that shows while there is a value. Closing it takes the value away.
template <class T>
ui::Bound<bool> whileSet(ui::State<T> value) {
    return {[=] { return static_cast<bool>(value()); }, [=](bool) { value.set({}); }};
}

template <class T>
ui::Bound<bool> whileSet(Observed<T>* value) {
    return {[=] { return static_cast<bool>(value->get()); }, [=](bool) { value->set({}); }};
}

/// The action of a confirmation that is being put together now. Test mode can be turned off in Settings while the
/// question is open, and agreeing to a test is no consent to the real thing: the action then only says so.
ui::Action asConfirmed(AppModel* model, ui::Action action);
