#pragma once

/// The signals that ask this process to end (SIGTERM, SIGHUP and SIGINT), turned into events, so that it can finish
/// what must not be cut short. One that the process was started to ignore stays ignored.
namespace QuitSignals {

/// Catches them from now on. The descriptor becomes readable when one has come; when it is negative, none is caught.
int listen();

/// Whether one has come since the last call. Does not wait.
bool take();

} // namespace QuitSignals
