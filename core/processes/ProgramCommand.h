#pragma once

#include "core/processes/ProcessMemory.h"

#include <optional>
#include <string>
#include <string_view>

/// Names the program that an interpreter, runtime or package runner runs. It answers nothing rather than guess.
namespace ProgramCommand {

enum class Family { node, bun, deno, dotnet, python, ruby, perl, php, java, beam, runner };

/// The family of a program name, in any letter case and also with a version behind it.
std::optional<Family> family(std::string_view name);

/// The family of the process's name, else of its executable, else of its first argument.
std::optional<Family> family(const ProcessMemory& process);

/// A script's absolute path ("/srv/site/server.js"), or a command and its folder ("run dev in /srv/site").
std::optional<std::string> program(const ProcessMemory& process);

/// The same by an earlier, simpler rule, which stored limits may still have been made with.
std::optional<std::string> olderProgram(const ProcessMemory& process);

} // namespace ProgramCommand
