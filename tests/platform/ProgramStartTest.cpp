// Both programs, started as the user starts them: a write past the process's
// file-size limit (a limit set by the shell, `ulimit -f`) must fail with EFBIG
// and be reported like a full disk, so the signal SIGXFSZ that the kernel
// sends with it is ignored from start-up. Without that, "Save settings" or
// "Save Raw data" would end the program.
#include "support/ChildProcess.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <csignal>
#include <thread>

using testsupport::ChildProcess;

namespace {

// The signals a process ignores, from its "SigIgn:" line in /proc; nullopt
// once it has gone.
std::optional<unsigned long long> ignoredSignals(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigIgn:")) continue;
        bool ok = false;
        const unsigned long long mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        if (ok) return mask;
    }
    return std::nullopt;
}

} // namespace

TEST(ProgramStart, BothProgramsIgnoreTheFileSizeSignalFromStartUp) {
    // The programs inherit an ignored signal; this test must hand on the default.
    std::signal(SIGXFSZ, SIG_DFL);
    const unsigned long long bit = 1ull << (SIGXFSZ - 1);
    for (const char* program : {SARVENHOLT_PROGRAM, TERRAZOOM_PROGRAM}) {
        SCOPED_TRACE(program);
        ChildProcess child(program, {});
        ASSERT_TRUE(child.Started());
        // Wait until the program has ignored the signal, or has ended, or
        // has stood a long while without (it then never will).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool ignored = false;
        while (!ignored && std::chrono::steady_clock::now() < giveUp) {
            const auto mask = ignoredSignals(child.Pid());
            ignored = mask && (*mask & bit);
            child.TakeOutput(0);
            if (!ignored && child.OutputEnded()) break;
            if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(ignored);
        child.Kill();
    }
}
