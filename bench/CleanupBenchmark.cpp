// Trashes many folders of one name with the journal, beside the least work that could do the same.

#include "bench/Benchmark.h"
#include "core/cleanup/Cleaner.h"
#include "core/cleanup/CleanupSelection.h"
#include "core/cleanup/HistoryStore.h"
#include "core/scan/DiskScanner.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/TrashFolder.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace {

constexpr std::size_t typicalLineLength = 485;

std::vector<std::string> makeFolders(const std::string& root, int count) {
    std::vector<std::string> folders;
    for (int number = 0; number < count; ++number) {
        folders.push_back(fmt::format("{}/{}/node_modules", root, number));
        Files::makeFolders(folders.back()).value();
    }
    return folders;
}

/// One info file, one rename and one synced line.
void trashBarely(const std::string& folder, std::size_t number, const std::string& trash, const FileDescriptor& journal,
                 std::string_view line) {
    const std::string name = fmt::format("node_modules {}", number);
    const std::string infoPath = fmt::format("{}/info/{}.trashinfo", trash, name);
    const FileDescriptor info(open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    Files::writeAll(info, "[Trash Info]\nPath=" + folder + "\nDeletionDate=2025-03-01T09:30:00\n").value();
    if (rename(folder.c_str(), fmt::format("{}/files/{}", trash, name).c_str()) != 0) std::abort();
    Files::writeAll(journal, line).value();
    fdatasync(journal.get());
}

bool run(const LaunchArguments& arguments) {
    const int count = arguments.words.size() == 1 ? Strings::wholeNumber<int>(arguments.words[0]).value_or(0) : 0;
    if (count < 1) return false;

    const std::string home = Home::path();
    const auto folders = makeFolders(home + "/projects", count);
    const auto bareFolders = makeFolders(home + "/bare", count);
    const auto contents = Safety::contentsCheck(DiskScanner(ScanTarget::home()).run().value(), home);
    const auto findings = mapped(folders, [](const std::string& folder) {
        return Finding::make({.id = "project:" + folder, .title = "node_modules", .paths = {folder}});
    });
    const SizeOfPath size = [](const std::string&) { return 0; };

    CleanupSelection selection;
    SharedItems planned;
    const Seconds selecting = timed([&] { selection.select(findings, "Developer"); });
    const Seconds planning = timed([&] { planned = selection.plan(size); });
    const std::vector<CleanupItem> plan = planned.values();
    const Seconds judging = timed([&] {
        for (const std::string& folder : folders)
            Safety::verdict(folder, home);
    });

    HistoryStore store;
    CleanupSession session;
    const std::string trash(Path::parent(TrashFolder::ofHome(home)));
    const FileDescriptor bareJournal(open((home + "/bare-journal").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644));
    const std::string bareLine = std::string(typicalLineLength, 'x') + '\n';

    // The two take turns, item by item, in one Trash. What a new file costs depends on where it lies and on what was
    // deleted there lately, by more than the difference that is being measured.
    Seconds bare = 0;
    std::size_t done = 0;
    const auto recordThenGoBare = [&](const CleanupRecord& record) {
        const auto problem = store.journal(record);
        bare += timed([&] { trashBarely(bareFolders.at(done), done, trash, bareJournal, bareLine); });
        ++done;
        return problem;
    };
    const Cleaner::Handlers handlers{.begin = [&] { return store.beginJournal(session); },
                                     .recorded = recordThenGoBare};
    sync();
    const Seconds both = timed([&] { session = Cleaner::run(plan, {}, contents, handlers); });
    const Seconds seconds = both - bare;

    const auto trashed = session.succeededPaths();
    const Seconds forgetting = timed([&] { selection.forget({trashed.begin(), trashed.end()}, size); });

    fmt::print("trashed={}\nseconds={:.3f}\nbare_seconds={:.3f}\nratio={:.2f}\n", trashed.size(), seconds, bare,
               seconds / bare);
    fmt::print("select_seconds={:.4f}\nplan_seconds={:.4f}\nforget_seconds={:.4f}\nverdict_microseconds={:.2f}\n",
               selecting, planning, forgetting, judging / count * 1e6);
    return true;
}

const Benchmark benchmark("cleanup", "N", run);

} // namespace
