#pragma once

#include "core/memory/BackgroundEntry.h"
#include "core/processes/BackgroundItems.h"
#include "platform/ui/Dialog.h"

class AppModel;
class MemoryMonitor;

/// The actions of the Memory screen that change the system. Each holds a copy of what its row showed.
namespace MemoryAction {

// clang-format off
struct Stop { BackgroundEntry entry; };
struct StopAll { std::vector<BackgroundEntry> entries; };
struct ForceStop { BackgroundEntry entry; };
struct TurnOff { BackgroundEntry entry; };
struct RestartJobs { BackgroundEntry entry; };
struct QuitApp { MemoryConsumer app; };
struct RestartApp { MemoryConsumer app; };
struct RestartInBackground { BackgroundEntry entry; };
struct StopItem { BackgroundItem item; };
struct TurnOffItem { BackgroundItem item; };
struct TurnOnItem { BackgroundItem item; };
struct RemoveItems { std::vector<BackgroundItem> items; };
struct StopService { BackgroundItem item; };
// clang-format on

using Any = std::variant<Stop, StopAll, ForceStop, TurnOff, RestartJobs, QuitApp, RestartApp, RestartInBackground,
                         StopItem, TurnOffItem, TurnOnItem, RemoveItems, StopService>;

} // namespace MemoryAction

/// An action that waits for the user's consent. Nothing but the button of its dialog runs it.
using MemoryConfirmation = MemoryAction::Any;

/// Hands a confirmation to the screen, which asks the user.
using Confirm = std::function<void(MemoryConfirmation)>;

/// The same for the same action on the same subject.
std::string confirmationID(const MemoryConfirmation& confirmation);

namespace MemoryConfirmationText {

std::string title(const MemoryConfirmation& confirmation);
std::string message(const MemoryConfirmation& confirmation, const MemoryMonitor& monitor, bool testMode);

} // namespace MemoryConfirmationText

/// The one button that carries the action out.
ui::DialogButton confirmationButton(AppModel* model, const MemoryConfirmation& confirmation);

/// The command that stops one of the user's Homebrew services for good. None for any other item, and for a name that
/// the shell or Homebrew could read as anything but a name.
std::optional<std::string> stopCommand(const BackgroundItem& item);
