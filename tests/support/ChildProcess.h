#pragma once
// A helper program run by a test (the simulated PstRotator, the FTP server):
// its standard input and output are pipes to the test, its standard error is
// the test's own.
//
// Started by posix_spawn rather than QProcess: QProcess starts its child with
// a vfork-style clone that shares the test's memory, and ThreadSanitizer's
// child-side handling of that clone then stops tracking the test's main
// thread, so every later hand-over to or from that thread is reported as a
// data race (and real ones can hide). posix_spawn's child never enters the
// sanitizer.
#include "platform/core/WorkerThread.h"

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const QStringList& arguments);
    // Closes its input, waits at most 3 s for its output to end, then kills it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Writes all of `bytes` to its input (nothing once it has gone).
    void Write(const QByteArray& bytes);
    void Kill();
    // Its output since the last call, waiting at most waitMs for some.
    QByteArray TakeOutput(int waitMs);
    // True once its output has ended (it has exited or closed it).
    bool OutputEnded();

private:
    pid_t pid_ = 0;
    int input_ = -1;  // our end of its standard input
    int output_ = -1; // our end of its standard output, read by reader_
    // The output is taken in as it comes, so a long run never fills the pipe
    // and stalls the program.
    platform::WorkerThread reader_;
    std::mutex mutex_;
    std::condition_variable more_;
    QByteArray incoming_; // guarded by mutex_
    bool ended_ = false;  // guarded by mutex_
};

} // namespace testsupport
