// The atomic file writer on a disk that fills up partway through a write.
#include "platform/core/ChartDataFile.h"
#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "platform/core/VectorFile.h"

#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testsupport::FileSizeLimit;

namespace {

class FileWriter : public ::testing::Test {
protected:
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
    static void put(const std::string& p, const std::string& bytes) {
        QFile f(QString::fromStdString(p));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    static std::string get(const std::string& p) { return readFileBytes(p).value_or("<missing>"); }
    // Every name in the folder, hidden ones included: no temporary file may stay.
    QStringList names() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

// An old file of 1,938 bytes, as a settings file with its location records.
const std::string OldBytes = std::string(1936, 'o') + "\r\n";
const std::string NewBytes(64 * 1024, 'n');

} // namespace

TEST_F(FileWriter, WritesAndReplaces) {
    const std::string p = path("a.txt");
    EXPECT_EQ(writeFileAtomically(p, "first\r\n"), "");
    EXPECT_EQ(get(p), "first\r\n");
    EXPECT_EQ(writeFileAtomically(p, NewBytes), "");
    EXPECT_EQ(get(p), NewBytes);
    EXPECT_EQ(writeFileAtomically(p, ""), ""); // an empty content is a content
    EXPECT_EQ(get(p), "");
    EXPECT_EQ(names(), QStringList{"a.txt"});
}

TEST_F(FileWriter, AWriteThatFailsPartwayKeepsTheOldFile) {
    const std::string p = path("SarvenholtDB.txt");
    put(p, OldBytes);
    std::string failure;
    {
        FileSizeLimit fullDisk(4096); // the new content stops after 4 KB
        failure = writeFileAtomically(p, NewBytes);
    }
    EXPECT_EQ(failure, "File too large");
    EXPECT_EQ(get(p), OldBytes);
    EXPECT_EQ(names(), QStringList{"SarvenholtDB.txt"});
}

TEST_F(FileWriter, AFailureAtTheFirstByteKeepsTheOldFile) {
    const std::string p = path("a.txt");
    put(p, OldBytes);
    {
        FileSizeLimit fullDisk(0);
        EXPECT_EQ(writeFileAtomically(p, "x"), "File too large");
    }
    EXPECT_EQ(get(p), OldBytes);
    EXPECT_EQ(names(), QStringList{"a.txt"});
}

TEST_F(FileWriter, ReplaceThrowsTheClassLibraryErrorNamingTheFile) {
    const std::string p = path("Plot.noise");
    put(p, OldBytes);
    FileSizeLimit fullDisk(100);
    try {
        replaceFileContents(p, NewBytes);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + p + "\". File too large");
    }
    EXPECT_EQ(get(p), OldBytes);
}

TEST_F(FileWriter, UnwritablePlacesAreReported) {
    // A folder in the way, a folder that is not there, a folder where no file
    // can be created (not even by root).
    ASSERT_TRUE(QDir(dir.path()).mkdir("busy"));
    EXPECT_EQ(writeFileAtomically(path("busy"), "x"), "Is a directory");
    EXPECT_EQ(writeFileAtomically(path("gone/a.txt"), "x"), "No such file or directory");
    EXPECT_FALSE(writeFileAtomically("/proc/a.txt", "x").empty());
    EXPECT_EQ(names(), QStringList{"busy"});
}

TEST_F(FileWriter, StagedFilesReplaceTheOldOnesOnlyOnCommit) {
    const std::string a = path("Plot.capt"), b = path("Plot.noise");
    put(a, "old caption");
    put(b, OldBytes);
    {
        StagedFile first, second;
        EXPECT_EQ(first.stage(a, "new caption"), "");
        {
            FileSizeLimit fullDisk(1000);
            EXPECT_EQ(second.stage(b, NewBytes), "File too large");
        }
        // The caller gives up: the first stage is dropped with it.
    }
    EXPECT_EQ(get(a), "old caption");
    EXPECT_EQ(get(b), OldBytes);
    EXPECT_EQ(names(), (QStringList{"Plot.capt", "Plot.noise"}));

    StagedFile first;
    ASSERT_EQ(first.stage(a, "new caption"), "");
    EXPECT_EQ(get(a), "old caption");
    EXPECT_EQ(first.commit(), "");
    EXPECT_EQ(get(a), "new caption");
    EXPECT_EQ(names(), (QStringList{"Plot.capt", "Plot.noise"}));
}

// A writer killed mid-write leaves its hidden temporary file where the file
// system has no unnamed files. The next write of the same file removes such
// leftovers, but never a temporary file that a live writer holds, nor any
// other file.
TEST_F(FileWriter, TheNextWriteRemovesTheTemporariesOfDeadWriters) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        detail::allowUnnamedTemporaries(unnamed);
        const QStringList leftovers{".SarvenholtDB.txt.4242-0-123456.tmp", ".SarvenholtDB.txt.1-22-333.tmp"};
        const QStringList others{".SarvenholtDB.txt.notes", ".SarvenholtDB.txt.1-2.tmp", ".SarvenholtDB.txt.1-2-x.tmp",
                                 "SarvenholtDB.txt.1-2-3.tmp", ".Other.txt.1-2-3.tmp", ".SarvenholtDB.txt.1-2-3.tmp.keep"};
        const QString held = ".SarvenholtDB.txt.77-0-1.tmp";
        for (const QString& name : leftovers + others + QStringList{held}) put(path(name.toLatin1().constData()), "partial");
        // A live writer holds its file locked.
        const int fd = ::open(path(held.toLatin1().constData()).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);

        EXPECT_EQ(writeFileAtomically(path("SarvenholtDB.txt"), OldBytes), "");
        ::close(fd);
        QStringList expected = others + QStringList{held, "SarvenholtDB.txt"};
        expected.sort();
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(get(path("SarvenholtDB.txt")), OldBytes);
        for (const QString& name : names())
            if (name != "SarvenholtDB.txt") { ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(name))); }
    }
    detail::allowUnnamedTemporaries(true);
}

// Where the file system has unnamed files, a staged file has no name until it
// is committed: a writer that dies before leaves nothing.
TEST_F(FileWriter, AStagedFileHasNoNameBeforeItsCommit) {
    const int probe = ::open(dir.path().toLocal8Bit().constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) GTEST_SKIP() << "the file system has no unnamed files (O_TMPFILE)";
    ::close(probe);
    const std::string p = path("Plot.noise");
    put(p, OldBytes);
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    StagedFile file;
    ASSERT_EQ(file.stage(p, NewBytes), "");
    EXPECT_EQ(names(), QStringList{"Plot.noise"});
    EXPECT_EQ(get(p), OldBytes);
    EXPECT_EQ(file.commit(), "");
    EXPECT_EQ(names(), QStringList{"Plot.noise"});
    EXPECT_EQ(get(p), NewBytes);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileWriter, KeepsPermissionsAndFollowsALink) {
    const std::string target = path("target.txt");
    put(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(path("link.txt"))));
    EXPECT_EQ(writeFileAtomically(path("link.txt"), "new"), "");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path("link.txt"))).isSymLink());
    EXPECT_EQ(get(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileWriter, ChartDataAndVectorFilesKeepTheirOldBytesOnAFullDisk) {
    const std::string chart = path("Sun.noise"), vector = path("values.txt");
    put(chart, OldBytes);
    put(vector, OldBytes);
    TrcChartData data;
    for (int i = 0; i < 200; ++i) data.DataContainer.push_back(TrcChartItem{}); // 104 bytes each
    TVector<double> values(2000);
    FileSizeLimit fullDisk(1024);
    EXPECT_THROW(writeChartDataFile(chart, data), EFCreateError);
    EXPECT_FALSE(StoreOnFile(values, 1, 2000, 2, vector));
    EXPECT_EQ(get(chart), OldBytes);
    EXPECT_EQ(get(vector), OldBytes);
}
