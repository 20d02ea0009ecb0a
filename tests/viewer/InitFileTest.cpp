// "init.txt": line 9 names the folder listed first.
#include "viewer/core/InitFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace terrazoom;

namespace {

std::string nineLines(const std::string& ninth, const char* end = "\r\n") {
    std::string text;
    for (int i = 1; i <= 8; ++i) text += "line " + std::to_string(i) + end;
    return text + ninth + end + "line 10" + end;
}

void writeInit(const QString& folder, const std::string& bytes) {
    QFile f(QDir(folder).filePath("init.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace

TEST(InitFile, NinthLineIsTheStartFolder) {
    EXPECT_EQ(startFolderOf(nineLines("/data/maps")), QString("/data/maps"));
    EXPECT_EQ(startFolderOf(nineLines("/data/maps", "\n")), QString("/data/maps"));
    // The last line needs no line end.
    std::string noEnd = nineLines("x");
    noEnd = noEnd.substr(0, noEnd.find("x") + 1);
    EXPECT_EQ(startFolderOf(noEnd), QString("x"));
}

TEST(InitFile, LinesOfAnyLengthAreRead) {
    std::string text;
    // Eight 500-character lines come before a 301-character ninth line, so a fixed-size line
    // buffer would cut the folder short.
    for (int i = 1; i <= 8; ++i) text += std::string(500, 'a') + "\r\n";
    const std::string folder = "/" + std::string(300, 'f');
    EXPECT_EQ(startFolderOf(text + folder + "\r\n"), QString::fromStdString(folder));
}

TEST(InitFile, FewerThanNineLinesOrAnEmptyNinthGiveNoFolder) {
    EXPECT_EQ(startFolderOf(""), std::nullopt);
    std::string eight;
    for (int i = 1; i <= 8; ++i) eight += "line\r\n";
    EXPECT_EQ(startFolderOf(eight), std::nullopt);
    // An empty ninth line gives the same result as a file that has no ninth line.
    EXPECT_EQ(startFolderOf(nineLines("")), std::nullopt);
}

TEST(InitFile, FolderToListIsTheStartFolderWhenItExistsElseTheCurrentFolder) {
    QTemporaryDir current;
    ASSERT_TRUE(QDir(current.path()).mkdir("maps"));
    const QString maps = QDir(current.path()).filePath("maps");
    // With no start folder, the current folder is listed.
    EXPECT_EQ(folderToList(current.path(), std::nullopt), current.path());
    EXPECT_EQ(folderToList(current.path(), maps), maps);
    // A relative start folder is resolved against the current folder, not against the process's
    // working directory.
    EXPECT_EQ(folderToList(current.path(), QString("maps")), maps); // relative to the current folder
    EXPECT_EQ(folderToList(current.path(), QString("/no/such/folder")), current.path());
    // After this, init.txt is a regular file, so passing its path checks that a path that exists
    // but is no folder falls back.
    writeInit(current.path(), "x\r\n"); // a file, not a folder
    EXPECT_EQ(folderToList(current.path(), QDir(current.path()).filePath("init.txt")), current.path());
}

TEST(InitFile, ReadStartFolderReadsInitTxtOfTheFolder) {
    QTemporaryDir current;
    EXPECT_EQ(readStartFolder(current.path()), std::nullopt);
    writeInit(current.path(), nineLines("/srv/maps"));
    EXPECT_EQ(readStartFolder(current.path()), QString("/srv/maps"));
}

TEST(InitFile, OnlyARegularFileIsReadAndOnlyItsBeginning) {
    QTemporaryDir current;
    const QString init = QDir(current.path()).filePath("init.txt");
    // A FIFO with no writer: the read must not wait for one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(init).constData(), 0600), 0);
    EXPECT_EQ(readStartFolder(current.path()), std::nullopt);
    ASSERT_TRUE(QFile::remove(init));
    // A device without end.
    ASSERT_TRUE(QFile::link("/dev/zero", init));
    EXPECT_EQ(readStartFolder(current.path()), std::nullopt);
    ASSERT_TRUE(QFile::remove(init));
    ASSERT_TRUE(QDir(current.path()).mkdir("init.txt"));
    EXPECT_EQ(readStartFolder(current.path()), std::nullopt);
    ASSERT_TRUE(QDir(current.path()).rmdir("init.txt"));
    // A huge regular file: only its beginning is read, where line 9 stands.
    writeInit(current.path(), nineLines("/srv/maps") + std::string(2 * MaxInitFileBytes, 'x'));
    EXPECT_EQ(readStartFolder(current.path()), QString("/srv/maps"));
    EXPECT_EQ(readInitFile(init.toStdString())->size(), static_cast<size_t>(MaxInitFileBytes));
    // A link to a regular file is read.
    const QString target = QDir(current.path()).filePath("real.txt");
    ASSERT_TRUE(QFile::rename(init, target));
    // init.txt becomes a symbolic link to real.txt, so the type that counts is the type of the
    // link's target.
    ASSERT_TRUE(QFile::link(target, init));
    EXPECT_EQ(readStartFolder(current.path()), QString("/srv/maps"));
}

TEST(InitFile, AFolderThatCannotBeListedCountsAsMissing) {
    // Permission bits do not stop root from listing a folder, so the fallback could not be seen.
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
    QTemporaryDir current;
    ASSERT_TRUE(QDir(current.path()).mkdir("closed"));
    const QString closed = QDir(current.path()).filePath("closed");
    // Write-only leaves neither read nor search permission, so the folder exists but cannot be
    // listed.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::WriteOwner));
    EXPECT_EQ(folderToList(current.path(), closed), current.path());
    // Gives the permissions back so that QTemporaryDir can delete the folder when it goes out of
    // scope.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}
