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

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace {

std::vector<std::string> makeFolders(const std::string& root, int count) {
    std::vector<std::string> folders;
    for (int number = 0; number < count; ++number) {
        folders.push_back(fmt::format("{}/{}/node_modules", root, number));
        Files::makeFolders(folders.back()).value();
    }
    return folders;
}

/// One info file, one rename and one synced line for each folder.
void trashBarely(const std::vector<std::string>& folders, const std::string& trash, std::size_t lineLength) {
    const FileDescriptor journal(open((trash + "/journal").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644));
    const std::string line = std::string(lineLength - 1, 'x') + '\n';
    int number = 0;
    for (const std::string& folder : folders) {
        const std::string name = fmt::format("node_modules {}", ++number);
        const std::string infoPath = fmt::format("{}/info/{}.trashinfo", trash, name);
        const FileDescriptor info(open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
        Files::writeAll(info, "[Trash Info]\nPath=" + folder + "\nDeletionDate=2025-03-01T09:30:00\n").value();
        if (rename(folder.c_str(), fmt::format("{}/files/{}", trash, name).c_str()) != 0) std::abort();
        Files::writeAll(journal, line).value();
        fdatasync(journal.get());
    }
}

bool run(const LaunchArguments& arguments) {
    const int count = arguments.words.size() == 1 ? Strings::wholeNumber<int>(arguments.words[0]).value_or(0) : 0;
    if (count < 1) return false;

    const std::string home = Home::path();
    const auto folders = makeFolders(home + "/projects", count);
    const auto bareFolders = makeFolders(home + "/bare", count);
    Files::makeFolders(home + "/bare-trash/files").value();
    Files::makeFolders(home + "/bare-trash/info").value();
    const auto contents = Safety::contentsCheck(DiskScanner(ScanTarget::home()).run().value(), home);
    const auto findings = mapped(folders, [](const std::string& folder) {
        return Finding::make({.id = "project:" + folder, .title = "node_modules", .paths = {folder}});
    });
    const SizeOfPath size = [](const std::string&) { return 0; };

    CleanupSelection selection;
    std::vector<CleanupItem> plan;
    const Seconds selecting = timed([&] { selection.select(findings, "Developer"); });
    const Seconds planning = timed([&] { plan = selection.plan(size); });
    const Seconds judging = timed([&] {
        for (const std::string& folder : folders)
            Safety::verdict(folder, home);
    });

    HistoryStore store;
    CleanupSession session;
    const Cleaner::Handlers journal{.begin = [&] { return store.beginJournal(session); },
                                    .recorded = [&](const CleanupRecord& record) { return store.journal(record); }};
    sync();
    const Seconds seconds = timed([&] { session = Cleaner::run(plan, {}, contents, journal); });

    const auto journalled = Files::status(Path::append(Path::parent(store.path()), "Cleanup in progress.jsonl"));
    sync();
    const Seconds bare = timed([&] { trashBarely(bareFolders, home + "/bare-trash", journalled->size / count); });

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
