#pragma once

#include "core/python/PythonRecords.h"
#include "core/scan/DiskScanner.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "tests/support/TemporaryHome.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

/// A project in a fresh ~/app, with an environment that is laid out by hand as Python 3.11.4 would.
class PythonProject {
public:
    using Files = std::map<std::string, std::string>;

    explicit PythonProject(const Files& files = {}, const std::string& environment = ".venv")
        : environment(environment) {
        std::filesystem::remove_all(path());
        std::filesystem::permissions(TemporaryHome::write("python/bin/python3.11"), std::filesystem::perms::owner_all);
        configure("home = " + TemporaryHome::path("python/bin") + "\nversion = 3.11.4\n");
        TemporaryHome::makeFolder(path(sitePackages()));
        for (const auto& [name, text] : files)
            write(name, text);
    }

    static std::string path(const std::string& relative = {}) {
        return TemporaryHome::path(relative.empty() ? "app" : "app/" + relative);
    }

    static void write(const std::string& name, const std::string& text) { TemporaryHome::write(path(name), text); }

    std::string sitePackages() const { return environment + "/lib/python3.11/site-packages/"; }

    void configure(const std::string& settings) { write(environment + "/pyvenv.cfg", settings); }

    void install(const std::string& name, const std::vector<std::string>& needs = {}) {
        std::string metadata = "Metadata-Version: 2.1\nName: " + name + "\n";
        for (const auto& need : needs)
            metadata += "Requires-Dist: " + need + "\n";
        write(sitePackages() + name + "-1.0.dist-info/METADATA", metadata + "\nRequires-Dist: only-mentioned\n");
    }

    void installFrom(const std::string& name, const std::string& url, bool editable = false) {
        install(name);
        write(sitePackages() + name + "-1.0.dist-info/direct_url.json",
              R"({"url": ")" + url + (editable ? R"(", "dir_info": {"editable": true}})" : R"("})"));
    }

    static std::shared_ptr<const FileTree> scan() {
        return DiskScanner(ScanTarget::folder(path()), Home::path()).run().value();
    }

    PythonRecord judge(std::stop_token stop = {}) const {
        const auto tree = scan();
        return PythonRecords::judge(FileTree::root, tree->child(FileTree::root, environment).value(), *tree,
                                    Home::path(), stop);
    }

    /// The verdict on one line: "listed in FILE: COMMAND", "NOTE: EXPLANATION" or "nothing".
    std::string verdict() const {
        return std::visit(
            Overloaded{
                [](const PythonRecords::Listed& it) { return "listed in " + it.file + ": " + it.restore; },
                [](const PythonRecords::NotEnough& it) { return it.note + ": " + it.explanation; },
                [](const PythonRecords::Nothing&) { return std::string("nothing"); },
            },
            judge());
    }

    std::string environment;
};
