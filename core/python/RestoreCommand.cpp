#include "core/python/Restore.h"
#include "core/text/Shell.h"
#include "platform/base/Strings.h"

namespace PythonRecords {
namespace {

using Arguments = std::vector<std::string>;

void addEach(Arguments& arguments, const char* option, const auto& values) {
    for (const auto& value : values)
        arguments.insert(arguments.end(), {option, value});
}

std::string programOf(const Installed& installed) {
    return installed.program.value_or("python3");
}

std::string pipRestore(const Listing& listing, const Installed& installed, const std::string& environment) {
    Arguments create{programOf(installed), "-m", "venv"};
    if (installed.systemSitePackages) create.push_back("--system-site-packages");
    create.push_back(environment);
    if (!listing.installsProject && listing.requirementFiles.empty()) return Shell::command(create);

    Arguments install{environment + "/bin/pip", "install"};
    if (listing.installsProject) {
        install.push_back("-e");
        install.push_back(listing.askedExtras.empty() ? "." : ".[" + Strings::joined(listing.askedExtras, ",") + "]");
    }
    addEach(install, "-r", listing.requirementFiles);
    return Shell::command(create) + " && " + Shell::command(install);
}

std::string pipenvRestore(const Listing& listing, const Installed& installed) {
    Arguments install{"pipenv", "install", "--python", programOf(installed)};
    if (listing.askedGroups.contains("dev")) install.push_back("--dev");
    return "PIPENV_VENV_IN_PROJECT=1 " + Shell::command(install);
}

std::string poetryRestore(const Listing& listing, const Installed& installed) {
    const std::string inProject = "POETRY_VIRTUALENVS_IN_PROJECT=true ";
    Arguments install{"poetry", "install"};
    addEach(install, "--extras", listing.askedExtras);
    addEach(install, "--with", listing.askedGroups);
    return inProject + Shell::command({"poetry", "env", "use", programOf(installed)}) + " && " + inProject +
           Shell::command(install);
}

std::string uvRestore(const Listing& listing, const Installed& installed, const std::string& environment) {
    std::string python = installed.python.hasVersion() ? dotted(installed.python.majorMinor()) : "3";
    if (installed.freeThreaded) python += 't';
    Arguments sync{"uv", "sync", "--python", python};
    addEach(sync, "--extra", listing.askedExtras);
    addEach(sync, "--group", listing.askedGroups);
    const std::string place = environment == ".venv" ? "" : "UV_PROJECT_ENVIRONMENT=" + Shell::quote(environment) + " ";
    return place + Shell::command(sync);
}

} // namespace

std::string restore(const Listing& listing, const Installed& installed, const std::string& environment) {
    switch (listing.tool) {
    case Tool::uv: return uvRestore(listing, installed, environment);
    case Tool::poetry: return poetryRestore(listing, installed);
    case Tool::pdm: return "pdm install";
    case Tool::pipenv: return pipenvRestore(listing, installed);
    case Tool::pip: break;
    }
    return pipRestore(listing, installed, environment);
}

} // namespace PythonRecords
