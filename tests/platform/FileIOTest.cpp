// The atomic file writer on a disk that fills up partway through a write.
#include "platform/core/ChartDataFile.h"
#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "platform/core/VectorFile.h"

#include "support/FileSizeLimit.h"
#include "support/UnreplaceableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testsupport::FileSizeLimit;
using testsupport::UnreplaceableAtRename;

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
    QStringList names(const QString& folder = {}) const {
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

// An old file of 1,938 bytes, as a settings file with its location records.
const std::string OldBytes = std::string(1936, 'o') + "\r\n";
const std::string NewBytes(64 * 1024, 'n');

// False while some writer holds the file, as another writer's clean-up finds it.
bool lockable(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unheld;
}

// The immutable attribute (chattr +i) on a file, cleared again on every way
// out; `set` is false where the process or the file system cannot set it.
struct ImmutableFlag {
    explicit ImmutableFlag(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        int flags = 0;
        set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
              (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~ImmutableFlag() {
        int flags = 0;
        if (set && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;
    int fd;
    bool set = false;
};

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

// Two files committed together, all or nothing. When the second cannot
// replace its old file (made unreplaceable before the commit, or at the
// moment of its rename), the first is put back as it was: the old file itself
// where it was kept as a hard link, its bytes and permissions where it was
// kept in memory; a first file that was not there is removed again. While the
// commit runs, what it keeps is held against other writers' clean-up; after
// it nothing hidden stays, and once the way is clear a commit replaces both.
TEST_F(FileWriter, FilesCommittedTogetherReplaceAllOrNothing) {
    int run = 0;
    for (bool linked : {true, false})
        for (bool firstExisted : {true, false})
            for (bool atRename : {false, true}) {
                SCOPED_TRACE(std::string(linked ? "hard-linked" : "in-memory") + " backups, first file " +
                             (firstExisted ? "there" : "new") + ", blocked " + (atRename ? "at its rename" : "before"));
                detail::allowLinkedBackups(linked);
                const QString folder = QDir(dir.path()).filePath(QString::number(run++));
                ASSERT_TRUE(QDir().mkdir(folder));
                const std::string a = (folder + "/Plot.capt").toStdString(), b = (folder + "/Plot.noise").toStdString();
                struct stat before {};
                if (firstExisted) {
                    put(a, "old caption");
                    ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
                    ASSERT_EQ(::stat(a.c_str(), &before), 0);
                }
                put(b, OldBytes);
                StagedFile first, second;
                ASSERT_EQ(first.stage(a, "new caption"), "");
                ASSERT_EQ(second.stage(b, NewBytes), "");
                std::optional<UnreplaceableAtRename> blocked;
                if (atRename) {
                    blocked.emplace(QString::fromStdString(b), [&] {
                        // Another write of the first file runs its clean-up meanwhile.
                        EXPECT_EQ(StagedFile().stage(a, "x"), "");
                        int held = 0;
                        for (const QString& name : names(folder))
                            if (name.startsWith('.')) {
                                EXPECT_FALSE(lockable(folder + "/" + name)) << name.toStdString();
                                ++held;
                            }
                        if (linked) EXPECT_GE(held, firstExisted ? 2 : 1);
                    });
                } else {
                    testsupport::makeUnreplaceable(QString::fromStdString(b));
                }
                const std::optional<CommitFailure> failure = commitAllOrNothing({&first, &second});
                blocked.reset();

                ASSERT_TRUE(failure);
                EXPECT_EQ(failure->path, b);
                EXPECT_EQ(failure->reason, "Is a directory");
                if (firstExisted) {
                    EXPECT_EQ(get(a), "old caption");
                    struct stat after {};
                    ASSERT_EQ(::stat(a.c_str(), &after), 0);
                    EXPECT_EQ(after.st_mode & 07777, 0640u);
                    if (linked) EXPECT_EQ(after.st_ino, before.st_ino);
                }
                EXPECT_EQ(names(folder), firstExisted ? QStringList({"Plot.capt", "Plot.noise"}) : QStringList{"Plot.noise"});

                ASSERT_TRUE(QDir(QString::fromStdString(b)).removeRecursively());
                ASSERT_EQ(first.stage(a, "new caption"), "");
                ASSERT_EQ(second.stage(b, NewBytes), "");
                EXPECT_FALSE(commitAllOrNothing({&first, &second}));
                EXPECT_EQ(get(a), "new caption");
                EXPECT_EQ(get(b), NewBytes);
                EXPECT_EQ(names(folder), (QStringList{"Plot.capt", "Plot.noise"}));
            }
    detail::allowLinkedBackups(true);
}

// An old file that cannot be put back either (made unreplaceable too) is
// named in the failure, with where its content is kept.
TEST_F(FileWriter, AnOldFileThatCannotBePutBackIsReported) {
    for (bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "hard-linked backups" : "in-memory backups");
        detail::allowLinkedBackups(linked);
        const QString folder = QDir(dir.path()).filePath(linked ? "linked" : "copied");
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString a = folder + "/Plot.capt", b = folder + "/Plot.noise";
        put(a.toStdString(), "old caption");
        put(b.toStdString(), OldBytes);
        StagedFile first, second;
        ASSERT_EQ(first.stage(a.toStdString(), "new caption"), "");
        ASSERT_EQ(second.stage(b.toStdString(), NewBytes), "");
        std::optional<CommitFailure> failure;
        {
            UnreplaceableAtRename blocked(b, [&] { testsupport::makeUnreplaceable(a); });
            failure = commitAllOrNothing({&first, &second});
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->path, b.toStdString());
        const QStringList hidden = names(folder).filter(QRegularExpression("^\\."));
        std::string expected = "Is a directory\nThe old file \"" + a.toStdString() + "\" could not be put back: Is a directory.";
        if (linked) {
            ASSERT_EQ(hidden.size(), 1);
            const std::string kept = (folder + "/" + hidden[0]).toStdString();
            expected += " Its old content is kept as \"" + kept + "\" until that file is written again.";
            EXPECT_EQ(get(kept), "old caption");
        } else {
            EXPECT_TRUE(hidden.isEmpty());
        }
        EXPECT_EQ(failure->reason, expected);
    }
    detail::allowLinkedBackups(true);
}

// The old chart file made immutable (chattr +i), where the process may set
// that attribute and the file system has it.
TEST_F(FileWriter, AnImmutableOldFileKeepsTheOtherOldFile) {
    const std::string a = path("Z.capt"), b = path("Z.noise");
    put(a, "old caption");
    put(b, OldBytes);
    const ImmutableFlag immutable(b);
    if (!immutable.set) GTEST_SKIP() << "the immutable attribute cannot be set here";
    StagedFile first, second;
    ASSERT_EQ(first.stage(a, "new caption"), "");
    ASSERT_EQ(second.stage(b, NewBytes), "");
    const std::optional<CommitFailure> failure = commitAllOrNothing({&first, &second});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, b);
    EXPECT_EQ(failure->reason, "Operation not permitted");
    EXPECT_EQ(get(a), "old caption");
    EXPECT_EQ(get(b), OldBytes);
    EXPECT_EQ(names(), (QStringList{"Z.capt", "Z.noise"}));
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
