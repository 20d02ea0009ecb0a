// What a writer killed with SIGKILL leaves behind: the old file or the new
// one whole, and no hidden temporary file once the file is written again.
#include "platform/core/FileIO.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;
using testsupport::ChildProcess;

namespace {

// Big enough that a kill lands inside the write.
constexpr size_t ChildBytes = 8u << 20;
const std::string OldBytes = std::string(1936, 'o') + "\r\n";

class KilledWriter : public ::testing::Test {
protected:
    std::string path() const { return QDir(dir.path()).filePath("SarvenholtDB.txt").toStdString(); }
    QStringList names() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    bool folderHasUnnamedFiles() const {
        const int fd = ::open(dir.path().toLocal8Bit().constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    // Reads the child's output until it holds `line`; false when the child
    // ends first.
    static bool waitForLine(ChildProcess& child, const QByteArray& line) {
        QByteArray seen;
        while (!seen.contains(line)) {
            if (child.OutputEnded()) return false;
            seen += child.TakeOutput(1000);
        }
        return true;
    }
    // True while the child holds a file of the folder other than the target:
    // its temporary file, named or unnamed.
    bool holdsTemporary(const ChildProcess& child) const {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(child.Pid());
        const QString folder = QDir(dir.path()).canonicalPath() + "/";
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = fd.symLinkTarget();
            if (link.startsWith(folder) && link != QString::fromStdString(path())) return true;
        }
        return false;
    }
    static void killAndWait(ChildProcess& child) {
        child.Kill();
        while (!child.OutputEnded()) child.TakeOutput(1000);
    }
    QTemporaryDir dir;
};

} // namespace

// A kill while the new content is staged (written and synced, not yet
// renamed): where the file system has unnamed files nothing of it has a name.
TEST_F(KilledWriter, AStagedFileOfAKilledWriterLeavesNoName) {
    if (!folderHasUnnamedFiles()) GTEST_SKIP() << "the file system has no unnamed files (O_TMPFILE)";
    ASSERT_EQ(writeFileAtomically(path(), OldBytes), "");
    ChildProcess child(FILE_WRITER_CHILD, {QString::fromStdString(path()), QString::number(ChildBytes), "stage"});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(waitForLine(child, "staged\n"));
    killAndWait(child);
    EXPECT_EQ(names(), QStringList{"SarvenholtDB.txt"});
    EXPECT_EQ(readFileBytes(path()), OldBytes);
}

// Kills while the writer holds its temporary file, with unnamed files and
// without them: the file is the old one or a new one whole, and the next
// write leaves nothing but the file.
TEST_F(KilledWriter, AKillMidWriteKeepsAWholeFileAndTheNextWriteLeavesNoTemporary) {
    for (const char* mode : {"", "named"}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(*mode ? mode : "unnamed") + " round " + std::to_string(round));
            ASSERT_EQ(writeFileAtomically(path(), OldBytes), "");
            QStringList arguments{QString::fromStdString(path()), QString::number(ChildBytes), "loop"};
            if (*mode) arguments << mode;
            {
                ChildProcess child(FILE_WRITER_CHILD, arguments);
                ASSERT_TRUE(child.Started());
                // The first write replaces the old file; the kill comes in a
                // later one, while its temporary file is open.
                ASSERT_TRUE(waitForLine(child, "writing " + QByteArray::number(1 + round) + "\n"));
                while (!holdsTemporary(child)) {
                    child.TakeOutput(0);
                    ASSERT_FALSE(child.OutputEnded()) << "the writer ended by itself";
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                killAndWait(child);
            }
            const std::string bytes = readFileBytes(path()).value_or("<missing>");
            const bool whole = bytes == OldBytes || (bytes.size() == ChildBytes && bytes.find_first_not_of(bytes[0]) == std::string::npos);
            EXPECT_TRUE(whole) << bytes.size() << " bytes";
            ASSERT_EQ(writeFileAtomically(path(), "next\r\n"), "");
            EXPECT_EQ(names(), QStringList{"SarvenholtDB.txt"});
            EXPECT_EQ(readFileBytes(path()), "next\r\n");
        }
    }
}
