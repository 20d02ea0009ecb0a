#pragma once
// The whole test process held back, as a busy or suspended computer holds a
// station back: a helper process stops it (SIGSTOP) and lets it go on
// (SIGCONT) after `ms`. Every thread of the test stands meanwhile.
#include "ChildProcess.h"

#include <QStringList>

#include <string>

#include <unistd.h>

namespace testsupport {

// Returns once the process runs again; false when the helper did not start.
inline bool holdBackThisProcess(int ms) {
    const std::string pid = std::to_string(::getpid());
    const QString script = QStringLiteral("kill -STOP %1; sleep %2; kill -CONT %1")
                               .arg(QString::fromStdString(pid))
                               .arg(ms / 1000.0, 0, 'f', 3);
    ChildProcess helper("/bin/sh", QStringList{QStringLiteral("-c"), script});
    if (!helper.Started()) return false;
    // Its output ends when it exits, after the CONT.
    while (!helper.OutputEnded()) helper.TakeOutput(100);
    return true;
}

// The whole test process held back `holdMs` after every `runMs` of running,
// from construction to destruction, by a helper process that ends, its
// last hold-back let go, once its input closes (the destructor closes it).
class RepeatedHoldBacks {
public:
    RepeatedHoldBacks(int runMs, int holdMs)
        : helper_("/bin/bash",
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("while :; do read -t %2 x; [ $? -gt 128 ] || exit 0; kill -STOP %1; "
                                             "sleep %3; kill -CONT %1; done")
                                  .arg(::getpid())
                                  .arg(runMs / 1000.0, 0, 'f', 3)
                                  .arg(holdMs / 1000.0, 0, 'f', 3)}) {}
    bool Started() const { return helper_.Started(); }

private:
    ChildProcess helper_;
};

} // namespace testsupport
