// "init.txt": line 9 names the folder listed first.
#include "viewer/core/InitFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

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
    for (int i = 1; i <= 8; ++i) text += std::string(500, 'a') + "\r\n";
    const std::string folder = "/" + std::string(300, 'f');
    EXPECT_EQ(startFolderOf(text + folder + "\r\n"), QString::fromStdString(folder));
}

TEST(InitFile, FewerThanNineLinesOrAnEmptyNinthGiveNoFolder) {
    EXPECT_EQ(startFolderOf(""), std::nullopt);
    std::string eight;
    for (int i = 1; i <= 8; ++i) eight += "line\r\n";
    EXPECT_EQ(startFolderOf(eight), std::nullopt);
    EXPECT_EQ(startFolderOf(nineLines("")), std::nullopt);
}

TEST(InitFile, FolderToListIsTheStartFolderWhenItExistsElseTheCurrentFolder) {
    QTemporaryDir current;
    ASSERT_TRUE(QDir(current.path()).mkdir("maps"));
    const QString maps = QDir(current.path()).filePath("maps");
    EXPECT_EQ(folderToList(current.path(), std::nullopt), current.path());
    EXPECT_EQ(folderToList(current.path(), maps), maps);
    EXPECT_EQ(folderToList(current.path(), QString("maps")), maps); // relative to the current folder
    EXPECT_EQ(folderToList(current.path(), QString("/no/such/folder")), current.path());
    writeInit(current.path(), "x\r\n"); // a file, not a folder
    EXPECT_EQ(folderToList(current.path(), QDir(current.path()).filePath("init.txt")), current.path());
}

TEST(InitFile, ReadStartFolderReadsInitTxtOfTheFolder) {
    QTemporaryDir current;
    EXPECT_EQ(readStartFolder(current.path()), std::nullopt);
    writeInit(current.path(), nineLines("/srv/maps"));
    EXPECT_EQ(readStartFolder(current.path()), QString("/srv/maps"));
}
