#pragma once

#include <QString>

// A running process, told apart from a later process that is given the same
// id: the mark holds the boot and the time the process started.
struct ProcessIdentity {
    qint64 pid = 0;
    QString startMark;

    bool operator==(const ProcessIdentity&) const = default;
};

namespace ProcessIdentities {

// This program's own process.
ProcessIdentity current();

// True while that very process runs. A process whose start mark cannot be
// read is taken to be running when its id is in use.
bool isRunning(const ProcessIdentity& process);

} // namespace ProcessIdentities
