#include "platform/system/SystemMoment.h"

#include "platform/system/linux/SessionSurvey.h"

namespace {

struct ThreadMoment {
    int depth = 0;
    std::shared_ptr<SessionMoment> reading;
};

thread_local ThreadMoment threadMoment;

std::shared_ptr<SessionMoment> read(DisplayState (*readDisplays)()) {
    // The table comes first: a program that starts in between must not be taken for one without a window.
    std::vector<Pid> pids = Procfs::userProcesses();
    SessionSurvey survey(readDisplays());
    return std::make_shared<SessionMoment>(SessionMoment{std::move(pids), std::move(survey)});
}

} // namespace

SystemMoment::SystemMoment() {
    ++threadMoment.depth;
}

SystemMoment::~SystemMoment() {
    if (--threadMoment.depth == 0) threadMoment.reading.reset();
}

std::shared_ptr<SessionMoment> SessionMoment::take(DisplayState (*readDisplays)()) {
    if (threadMoment.depth == 0) return read(readDisplays);
    // Shared readings are whole, so that none of their users is left to guess about a window.
    if (!threadMoment.reading) threadMoment.reading = read(DisplayState::read);
    return threadMoment.reading;
}

std::shared_ptr<SessionMoment> SessionMoment::ifShared() {
    return threadMoment.depth == 0 ? nullptr : take();
}
