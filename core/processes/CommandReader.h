#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What the readers of all interpreters' command lines share.
namespace ProgramCommand {

using Words = std::vector<std::string>;
using Program = std::optional<std::string>;

/// The options of one command-line interface. Any other option is a flag.
struct Options {
    using Names = std::span<const std::string_view>;

    Names takesValue;
    /// No program file runs: inline code, help, the version.
    Names stops;
    /// The option and its value name the program.
    Names namesProgram;
    Names changesFolder;
};

/// How skipping options ended.
enum class Stop {
    atProgram,
    noProgram,
    /// The arguments ended where they were cut off, so nothing can be said.
    cutShort,
};

/// The arguments after the interpreter's own name, read from left to right.
struct Reader {
    std::span<const std::string> arguments;
    bool complete = true;
    /// Where the program runs; empty when unknown.
    std::string folder;
    std::size_t position = 0;

    bool atEnd() const { return position >= arguments.size(); }
    /// Not at the end.
    const std::string& peek() const { return arguments[position]; }
    std::optional<std::string> take();

    /// An option's value: what is attached to it, else the next word.
    std::optional<std::string> value(std::string_view attached);

    /// Takes all that is left; nothing when the arguments were cut off.
    std::optional<Words> rest();

    /// Takes the words up to the next option; nothing when they run into the place where the arguments were cut off.
    std::optional<Words> words();

    void changeFolder(const std::string& to);

    /// The word as an absolute path.
    Program place(const std::string& word) const;

    /// The words, quoted as for a shell, and the folder: "run dev in /srv/site".
    Program inFolder(const Words& words) const;

    /// `inFolder` of both lists; nothing without the second.
    Program inFolder(Words first, const std::optional<Words>& more) const;
};

/// Moves up to the first word that is no option, and adds the options that name the program to `naming`.
Stop skipOptions(Reader& reader, const Options& options, Words& naming, Stop afterDoubleDash = Stop::atProgram);

/// Takes the next word as a script. A package manager's whole command line names its program, and a tool's
/// sub-commands are part of its name.
Program script(Reader& reader, bool tool = false);
Program script(const std::string& word, Reader& reader, bool tool = false);

bool isPackageManager(std::string_view word);

/// Whether the path is a command installed into a bin folder.
bool isTool(std::string_view path);

// One reader for each family.
Program node(Reader& reader);
Program bun(Reader& reader);
Program deno(Reader& reader);
Program dotnet(Reader& reader);
Program python(Reader& reader);
Program ruby(Reader& reader);
Program perl(Reader& reader);
Program php(Reader& reader);
Program java(Reader& reader);
Program beam(Reader& reader);

} // namespace ProgramCommand
