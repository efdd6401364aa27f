#include "core/cleanup/TrashJournal.h"

#include "core/cleanup/CleanupJson.h"
#include "platform/base/Json.h"
#include "platform/base/Path.h"

#include <unordered_map>

namespace {

using Kind = TrashStep::Kind;

constexpr std::string_view kindTexts[] = {"hide", "act", "reveal", "done"};
constexpr std::string_view operationTexts[] = {"putBack", "delete"};

template <class Enum, std::size_t count>
std::optional<Enum> readText(const Value& value, const std::string_view (&texts)[count]) {
    const auto found = std::ranges::find(texts, value.string().value_or(""));
    if (found == std::end(texts)) return std::nullopt;
    return static_cast<Enum>(found - texts);
}

std::optional<TrashStep> readStep(const Value& value) {
    const auto record = CleanupJson::readUuid(value["record"]);
    const auto operation = readText<TrashStep::Operation>(value["operation"], operationTexts);
    const auto kind = readText<Kind>(value["step"], kindTexts);
    const auto privateName = value["private"].string();
    if (!record || !operation || !kind || !privateName || privateName->empty() || privateName->contains('/')) {
        return std::nullopt;
    }
    TrashStep step{.record = *record, .operation = *operation, .privateName = *privateName, .kind = *kind};
    if (*kind != Kind::done) return step;

    const auto outcome = CleanupJson::readOutcome(value["outcome"]);
    if (!outcome) return std::nullopt;
    step.outcome = *outcome;
    step.message = value["message"].string();
    step.trashedPath = value["trashedPath"].string();
    step.trashedChanged = value["trashedChanged"].integer();
    const bool isWellTyped = (value["message"].isNull() || step.message) &&
                             (value["trashedPath"].isNull() || step.trashedPath) &&
                             (value["trashedChanged"].isNull() || step.trashedChanged);
    return isWellTyped ? std::optional(step) : std::nullopt;
}

const CleanupRecord* findRecord(const std::vector<CleanupSession>& history, Uuid id) {
    for (const CleanupSession& session : history)
        for (const CleanupRecord& record : session.records)
            if (record.id == id) return &record;
    return nullptr;
}

} // namespace

bool TrashJournalContents::Operation::hasReached(TrashStep::Kind kind) const {
    return std::ranges::any_of(steps, [&](const TrashStep& step) { return step.kind == kind; });
}

const TrashStep* TrashJournalContents::Operation::done() const {
    return !steps.empty() && steps.back().kind == Kind::done ? &steps.back() : nullptr;
}

TrashJournalContents TrashJournalContents::parse(std::string_view bytes) {
    TrashJournalContents journal;
    std::unordered_map<Uuid, std::size_t> positions;
    journal.unreadableLines += static_cast<int>(CleanupJson::forEachJournalLine(bytes, [&](std::string_view text) {
        const auto read = CleanupJson::readJournalLine(text);
        auto step = read ? readStep(*read) : std::nullopt;
        if (!step) {
            ++journal.unreadableLines;
            return;
        }
        const auto [position, isNew] = positions.try_emplace(step->record, journal.operations.size());
        if (isNew) journal.operations.push_back({.record = step->record});
        Operation& operation = journal.operations[position->second];
        // A new operation on the same record begins with its own `hide`, and only the last one counts.
        if (step->kind == Kind::hide) operation.steps.clear();
        operation.steps.push_back(std::move(*step));
    }));
    return journal;
}

bool TrashJournalContents::isSavedIn(const std::vector<CleanupSession>& history) const {
    return std::ranges::all_of(operations, [&](const Operation& operation) {
        const TrashStep* done = operation.done();
        const CleanupRecord* record = findRecord(history, operation.record);
        if (!record) return true;
        return done && record->outcome == done->outcome && record->message == done->message &&
               (!done->trashedPath || record->trashedPath == done->trashedPath);
    });
}

std::optional<HistoryProblem> TrashJournal::record(const TrashStep& step) {
    if (!file_ || !file_->isStillInPlace()) {
        file_.reset();
        if (const auto made = Files::makeFolders(std::string(Path::parent(path))); !made) {
            return HistoryProblem::from(made.error());
        }
        auto opened = AppendFile::open(path);
        if (!opened) return HistoryProblem::from(opened.error());
        if (opened->endsMidLine()) {
            if (const auto written = opened->append("\n"); !written) return HistoryProblem::from(written.error());
        }
        file_ = std::move(*opened);
    }
    const auto written = file_->append(line(step) + '\n');
    if (written) return std::nullopt;
    file_.reset();
    return HistoryProblem::from(written.error());
}

std::string TrashJournal::line(const TrashStep& step) {
    Value::Object object{
        {"operation", operationTexts[std::to_underlying(step.operation)]},
        {"private", step.privateName},
        {"record", step.record.text()},
        {"step", kindTexts[std::to_underlying(step.kind)]},
    };
    if (step.kind == Kind::done) {
        object.emplace("outcome", CleanupJson::outcomeText(step.outcome));
        if (step.message) object.emplace("message", *step.message);
        if (step.trashedPath) object.emplace("trashedPath", *step.trashedPath);
        if (step.trashedChanged) object.emplace("trashedChanged", *step.trashedChanged);
    }
    return Json::compact(object);
}
