#pragma once

#include "platform/system/LaunchArguments.h"

/// The arguments Sorrelwick takes on its command line, beside the toolkit's own.
namespace LaunchOptions {

/// Sorts the command line, or says what is wrong with it. Nothing has started yet.
std::expected<LaunchArguments, std::string> read(std::vector<std::string> words);

/// What "--help" prints: how to start Sorrelwick, and a line for each argument.
std::string usage();

} // namespace LaunchOptions
