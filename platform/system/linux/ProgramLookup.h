#pragma once

#include "platform/system/Processes.h"

#include <string>
#include <string_view>
#include <vector>

/// How a word on a command line leads to a program.
namespace ProgramLookup {

/// The places where a bare name is looked for, given the value of PATH; an empty value means the usual ones.
std::vector<std::string> candidates(std::string_view name, std::string_view searchPath);

/// Whether the executable is a shell or an interpreter, which says nothing about the program it runs.
bool runsOtherPrograms(std::string_view executable);

/// The path by which the process was started: its first argument resolved, if that leads to its executable, else
/// the executable itself.
std::string invokedPath(Pid pid, const std::string& firstArgument, const std::string& executable,
                        const std::string& workingDirectory);

} // namespace ProgramLookup
