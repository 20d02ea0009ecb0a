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

} // namespace testsupport
