/*
 * Starts a program by posix_spawn with close-on-exec pipes as its standard input and output. A
 * reader thread then drains the output into a mutex-guarded buffer, waking waiters on each chunk
 * and at end of output. Write pushes bytes into the input pipe, and TakeOutput swaps out whatever
 * has gathered. The destructor closes the input first, so the program sees end of input before it
 * is waited for.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const QStringList& arguments) {
    // A write to a program that has gone fails with EPIPE instead of ending
    // the test program.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> texts{program};
    for (const QString& a : arguments) texts.push_back(a.toStdString());
    std::vector<char*> argv;
    // argv points into the strings held in texts, so texts must live until posix_spawn has
    // returned.
    for (std::string& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // O_CLOEXEC keeps these pipe ends out of the child apart from the dup2'd standard input and
    // output.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (failed != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    input_ = in[1];
    output_ = out[0];
    reader_.Start([this] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(output_, buf, sizeof buf);
            // Only EINTR is retried; any other error counts as end of output, the same as 0.
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            if (n <= 0) {
                ended_ = true;
                more_.notify_all();
                return;
            }
            incoming_.append(buf, n);
            more_.notify_all();
        }
    });
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    if (input_ >= 0) ::close(input_);
    bool ended;
    {
        std::unique_lock lock(mutex_);
        // With a predicate, wait_for returns false on timeout, so output still open after 3 s
        // leads to SIGKILL.
        ended = more_.wait_for(lock, std::chrono::seconds(3), [this] { return ended_; });
    }
    if (!ended) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    reader_.Join();
    ::close(output_);
}

void ChildProcess::Write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (input_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(input_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += n;
    }
}

void ChildProcess::Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

QByteArray ChildProcess::TakeOutput(int waitMs) {
    std::unique_lock lock(mutex_);
    // A negative waitMs is clamped to 0, and the call returns at once if bytes or the end are
    // already there.
    more_.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)),
                   [this] { return !incoming_.isEmpty() || ended_; });
    QByteArray out;
    out.swap(incoming_);
    return out;
}

bool ChildProcess::OutputEnded() {
    std::lock_guard lock(mutex_);
    return ended_ && incoming_.isEmpty();
}

} // namespace testsupport
