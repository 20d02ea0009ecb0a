// The mapping logger's clipboard text and "logger.txt".
#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "station/mapping/MappingLog.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MappingLog, FileHasCrLfAfterEveryLineAndEightBitText) {
    EXPECT_EQ(station::loggerFileBytes({"Memo1"}), "Memo1\r\n");
    EXPECT_EQ(station::loggerFileBytes({"12:00:01 - a", "", "b"}), "12:00:01 - a\r\n\r\nb\r\n");
    // A character with no eight-bit code is written as '?'.
    EXPECT_EQ(station::loggerFileBytes({QString::fromUtf8("\xc3\xa9\xe2\x82\xac")}), "\xe9?\r\n");
    EXPECT_EQ(station::loggerFileBytes({}), "");
}

TEST(MappingLog, ClipboardJoinsLinesByCrLf) {
    EXPECT_EQ(station::loggerClipboardText({"a", "b"}), "a\r\nb");
    EXPECT_EQ(station::loggerClipboardText({}), "");
}

TEST(MappingLog, SavingTwiceReplacesTheFile) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    station::saveLoggerFile(folder, {"first", "second"});
    station::saveLoggerFile(folder, {"third"});
    EXPECT_EQ(platform::readFileBytes(folder + "/logger.txt"), std::string("third\r\n"));
}

TEST(MappingLog, AFullDiskKeepsTheOldFileWholeAndSaysWhy) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    station::saveLoggerFile(folder, {"kept"});
    QStringList many;
    // 2000 lines of about 19 bytes each make roughly 38000 bytes, far over the 1024-byte limit
    // below, so the save must fail.
    for (int i = 0; i < 2000; ++i) many << QStringLiteral("12:00:00 - line %1").arg(i);
    {
        // The limit lasts only to the end of this block, so the reads after it are not affected.
        testsupport::FileSizeLimit full(1024);
        try {
            station::saveLoggerFile(folder, many);
            ADD_FAILURE() << "no error";
        } catch (const platform::EFCreateError& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot create file \"" + folder + "/logger.txt\"."),
                      std::string::npos);
        }
    }
    EXPECT_EQ(platform::readFileBytes(folder + "/logger.txt"), std::string("kept\r\n"));
    // Only logger.txt is in the folder, so the failed save left no partial or extra file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"logger.txt"});
}
