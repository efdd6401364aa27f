#pragma once

/// While one lives on a thread, what that thread reads of the user's processes, running apps and windows is of one
/// moment: the process table and the displays are read once, for the first of those readings, and the others share
/// them. So the parts of a sample agree with each other, and cost a single reading. Acting on a process or an app
/// always looks afresh.
class SystemMoment {
public:
    SystemMoment();
    ~SystemMoment();

    SystemMoment(const SystemMoment&) = delete;
    SystemMoment& operator=(const SystemMoment&) = delete;
};
