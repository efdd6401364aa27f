// Trashes many folders of one name with the journal, puts them back, trashes them again and deletes them for good,
// each beside the least work that could do the same: the same renames, unlinks, writes and syncs, and nothing else.

#include "bench/Benchmark.h"
#include "core/cleanup/CleanupSelection.h"
#include "core/cleanup/HistoryStore.h"
#include "core/cleanup/Journaled.h"
#include "core/scan/DiskScanner.h"
#include "core/text/Home.h"
#include "platform/base/Date.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/TrashFolder.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace {

constexpr std::size_t typicalLineLength = 485;
constexpr std::size_t typicalStepLength = 125;

std::vector<std::string> makeFolders(const std::string& root, int count) {
    std::vector<std::string> folders;
    for (int number = 0; number < count; ++number) {
        folders.push_back(fmt::format("{}/{}/node_modules", root, number));
        Files::makeFolders(folders.back()).value();
    }
    return folders;
}

/// The Trash of the bare loops, with its two folders open to be synced.
struct BareTrash {
    std::string path;
    FileDescriptor files{open((path + "/files").c_str(), O_RDONLY | O_DIRECTORY)};
    FileDescriptor info{open((path + "/info").c_str(), O_RDONLY | O_DIRECTORY)};
    FileDescriptor journal;
    std::string line;
    std::string step = std::string(typicalStepLength, 'x') + '\n';

    void journalLine(const std::string& text) const {
        Files::writeAll(journal, text).value();
        fdatasync(journal.get());
    }

    std::string name(std::size_t number) const { return fmt::format("node_modules {}", number); }

    void writeNote(const std::string& name, const std::string& folder) const {
        const FileDescriptor note(
            openat(info.get(), (name + ".trashinfo").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        Files::writeAll(note, "[Trash Info]\nPath=" + folder + "\nDeletionDate=2025-03-01T09:30:00\n").value();
        fsync(note.get());
    }

    void forget(const std::string& name, const std::string& hidden) const {
        unlinkat(info.get(), (hidden + ".trashinfo").c_str(), 0);
        unlinkat(info.get(), (name + ".trashinfo").c_str(), 0);
        fsync(info.get());
    }

    /// A synced line, an info file synced, a rename, both folders synced, and a synced line.
    void trash(const std::string& folder, std::size_t number) const {
        journalLine(line);
        writeNote(name(number), folder);
        if (renameat(AT_FDCWD, folder.c_str(), files.get(), name(number).c_str()) != 0) std::abort();
        fsync(files.get());
        fsync(info.get());
        journalLine(line);
    }

    /// The private name with its info file, both announced by a synced line.
    std::string hide(std::size_t number, const std::string& folder) const {
        const std::string hidden = fmt::format(".private {}", number);
        journalLine(step);
        writeNote(hidden, folder);
        fsync(info.get());
        if (renameat(files.get(), name(number).c_str(), files.get(), hidden.c_str()) != 0) std::abort();
        journalLine(step);
        return hidden;
    }

    void putBack(const std::string& folder, std::size_t number) const {
        const std::string hidden = hide(number, folder);
        if (renameat(files.get(), hidden.c_str(), AT_FDCWD, folder.c_str()) != 0) std::abort();
        const FileDescriptor destination(open(std::string(Path::parent(folder)).c_str(), O_RDONLY | O_DIRECTORY));
        fsync(destination.get());
        fsync(files.get());
        forget(name(number), hidden);
        journalLine(step);
    }

    void remove(const std::string& folder, std::size_t number) const {
        const std::string hidden = hide(number, folder);
        if (unlinkat(files.get(), hidden.c_str(), AT_REMOVEDIR) != 0) std::abort();
        fsync(files.get());
        forget(name(number), hidden);
        journalLine(step);
    }
};

/// The figures of one phase: the real work, and the bare loop that took turns with it item by item.
struct Timing {
    Seconds both = 0;
    Seconds bare = 0;

    Seconds real() const { return both - bare; }
};

/// The History's own journals, which give the bare loop its turn, timed apart, once an item is done: after its
/// record of a cleanup, or after the last step of a put-back or a deletion.
struct TakingTurns final : Journal {
    explicit TakingTurns(HistoryStore& store) : store(store) {}

    HistoryStore& store;
    std::function<void()> bareTurn;
    Timing* timing = nullptr;

    std::optional<HistoryProblem> beginJournal(const CleanupSession& session) override {
        return store.beginJournal(session);
    }
    std::optional<HistoryProblem> journal(const CleanupRecord& record) override {
        auto problem = store.journal(record);
        turn();
        return problem;
    }
    std::optional<HistoryProblem> journalLanding(const CleanupRecord& record) override {
        return store.journalLanding(record);
    }
    std::optional<HistoryProblem> journalStep(const TrashStep& step) override {
        auto problem = store.journalStep(step);
        if (step.kind == TrashStep::Kind::done) turn();
        return problem;
    }

    void turn() const { timing->bare += timed(bareTurn); }
};

bool run(const LaunchArguments& arguments) {
    const int count = arguments.words.size() == 1 ? Strings::wholeNumber<int>(arguments.words[0]).value_or(0) : 0;
    if (count < 1) return false;

    const std::string home = Home::path();
    const auto folders = makeFolders(home + "/projects", count);
    const auto bareFolders = makeFolders(home + "/bare", count);
    const auto contents = Safety::contentsCheck(DiskScanner(ScanTarget::home(home), home).run().value(), home);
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

    HistoryStore store(UserHome::ofThisProcess());
    CleanupSession session;
    const std::string trash(Path::parent(TrashFolder::ofHome(home)));
    Files::makeFolders(trash + "/files").value();
    Files::makeFolders(trash + "/info").value();
    const BareTrash bareTrash{
        .path = trash,
        .journal = FileDescriptor(open((home + "/bare-journal").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644)),
        .line = std::string(typicalLineLength, 'x') + '\n'};

    // The real work and the bare loop take turns, item by item, in one Trash. What a new file costs depends on where
    // it lies and on what was deleted there lately, by more than the difference that is being measured. The real
    // work takes the app's road, through the History's journals.
    std::size_t done = 0;
    TakingTurns journal(store);
    const auto trashAll = [&](Timing& timing) {
        done = 0;
        journal.timing = &timing;
        journal.bareTurn = [&] {
            bareTrash.trash(bareFolders.at(done), done);
            ++done;
        };
        sync();
        timing.both = timed([&] {
            session =
                Journaled::cleanup(plan, {}, contents, home, journal, CleanupSession{.date = Dates::now()}).session;
        });
    };
    const auto changeAll = [&](Timing& timing, bool deleting) {
        done = 0;
        journal.timing = &timing;
        journal.bareTurn = [&] {
            deleting ? bareTrash.remove(bareFolders.at(done), done) : bareTrash.putBack(bareFolders.at(done), done);
            ++done;
        };
        sync();
        timing.both = timed([&] {
            if (deleting) {
                session.records = Journaled::deleteForGood(std::move(session.records), home, journal);
            } else {
                for (CleanupRecord& record : session.records)
                    record = Journaled::putBack(std::move(record), home, journal);
            }
        });
        return std::ranges::count(session.records,
                                  deleting ? CleanupRecord::Outcome::deleted : CleanupRecord::Outcome::restored,
                                  &CleanupRecord::outcome);
    };

    Timing cleanup;
    trashAll(cleanup);
    const Seconds seconds = cleanup.real();
    const Seconds bare = cleanup.bare;
    const auto trashed = session.succeededPaths();
    const Seconds forgetting = timed([&] { selection.forget({trashed.begin(), trashed.end()}, size); });

    Timing putBack;
    const auto restored = changeAll(putBack, /*deleting=*/false);
    Timing again;
    trashAll(again);
    Timing deletion;
    const auto deleted = changeAll(deletion, /*deleting=*/true);

    fmt::print("trashed={}\nseconds={:.3f}\nbare_seconds={:.3f}\nratio={:.2f}\n", trashed.size(), seconds, bare,
               seconds / bare);
    fmt::print("put_back={}\nput_back_seconds={:.3f}\nput_back_bare_seconds={:.3f}\nput_back_ratio={:.2f}\n", restored,
               putBack.real(), putBack.bare, putBack.real() / putBack.bare);
    fmt::print("deleted={}\ndelete_seconds={:.3f}\ndelete_bare_seconds={:.3f}\ndelete_ratio={:.2f}\n", deleted,
               deletion.real(), deletion.bare, deletion.real() / deletion.bare);
    fmt::print("select_seconds={:.4f}\nplan_seconds={:.4f}\nforget_seconds={:.4f}\nverdict_microseconds={:.2f}\n",
               selecting, planning, forgetting, judging / count * 1e6);
    return true;
}

const Benchmark benchmark("cleanup", "N", run);

} // namespace
