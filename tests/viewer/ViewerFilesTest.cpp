// The CSV export against data/make_viewer_fixtures.py, the export name, the
// deletion rule and the bounded read of a map file.
#include "MapTexts.h"

#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "viewer/core/ViewerFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace terrazoom;
using namespace viewertest;

namespace {

// Reads a fixture whole and throws with the path when the read gives no value, so a missing data
// file stops the test with its name rather than comparing against nothing.
std::string fileBytes(const std::string& path) {
    auto bytes = platform::readFileBytes(path);
    if (!bytes) throw std::runtime_error("missing " + path);
    return *bytes;
}

// A load that fails is recorded as a non-fatal failure showing load.detail, but its map is still
// moved out and returned, so the calling expectation also runs and reports its own mismatch.
LoadedMap loaded(const std::string& bytes) {
    MapLoad load = loadNoiseMap(bytes);
    EXPECT_TRUE(load.ok()) << load.detail;
    return std::move(load.map);
}

// Creates or truncates the file, then grows it only for a nonzero size. The ASSERTs inside this
// void helper return from the helper alone, so the calling test carries on after a failed open or
// resize.
void touch(const QString& path, qint64 size = 0) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (size) {
        ASSERT_TRUE(f.resize(size));
    }
}

} // namespace

// Each golden map's CSV must equal, byte for byte, the text computed apart from this code by the
// fixtures script.
TEST(ViewerCsv, GoldenMapsExportAsComputedIndependently) {
    EXPECT_EQ(encodeViewerCsv(loaded(fileBytes(SV_MAP_DATA_DIR "/scan_golden.nsm"))),
              fileBytes(SV_TEST_DATA_DIR "/scan_golden.csv"));
    EXPECT_EQ(encodeViewerCsv(loaded(fileBytes(SV_MAP_DATA_DIR "/horizon_golden.nsm"))),
              fileBytes(SV_TEST_DATA_DIR "/horizon_golden.csv"));
}

TEST(ViewerCsv, ScanLinesRunFromTheHighestAzimuthDown) {
    // Twenty-five readings in scan form come out as five CRLF lines of five, each line holding its
    // five readings in reverse order.
    const std::string csv = encodeViewerCsv(loaded(joinLines(scanLines(countingReadings(25)))));
    EXPECT_EQ(csv, "5,4,3,2,1\r\n10,9,8,7,6\r\n15,14,13,12,11\r\n20,19,18,17,16\r\n25,24,23,22,21\r\n");
}

TEST(ViewerCsv, HorizonLinesRunFromTheHighestElevationDownEachWithATrailingComma) {
    // Six readings give three lines of two values, each with a trailing comma; with only four
    // readings, the first value of the first two lines has no reading and is written as 0.
    EXPECT_EQ(encodeViewerCsv(loaded(joinLines(horizonLines("6", "3", "2", countingReadings(6))))),
              "6,1,\r\n5,2,\r\n4,3,\r\n");
    // Places without a reading are written as 0.
    EXPECT_EQ(encodeViewerCsv(loaded(joinLines(horizonLines("4", "3", "2", countingReadings(4))))),
              "0,1,\r\n0,2,\r\n4,3,\r\n");
}

TEST(ViewerCsv, ExportNameFollowsTheLoadedFile) {
    // Only the last suffix is replaced, whatever its case ("Sun.v2.NSM" keeps ".v2"), and a name
    // without a dot gets ".csv" added.
    EXPECT_EQ(csvExportName("Sun_120524_1030.nsm"), "Sun_120524_1030.csv");
    EXPECT_EQ(csvExportName("Sun.v2.NSM"), "Sun.v2.csv");
    EXPECT_EQ(csvExportName("odd"), "odd.csv");
}

TEST(ViewerCsv, ExportWritesBesideTheLoadedFileReplacesAndReportsFailure) {
    QTemporaryDir dir;
    const LoadedMap first = loaded(joinLines(scanLines(countingReadings(25))));
    // The export lands in the given folder under the returned name; a second export to the same
    // name replaces the first file's bytes, and a folder already holding that name makes the
    // export throw EFCreateError.
    EXPECT_EQ(exportMapCsv(dir.path(), "Sun_120524_1030.nsm", first), "Sun_120524_1030.csv");
    const std::string path = QDir(dir.path()).filePath("Sun_120524_1030.csv").toStdString();
    EXPECT_EQ(fileBytes(path), encodeViewerCsv(first));
    const LoadedMap second = loaded(joinLines(scanLines(countingReadings(25, 100))));
    exportMapCsv(dir.path(), "Sun_120524_1030.nsm", second);
    EXPECT_EQ(fileBytes(path), encodeViewerCsv(second));
    // A folder in the way of the export.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Blocked.csv"));
    EXPECT_THROW(exportMapCsv(dir.path(), "Blocked.nsm", first), platform::EFCreateError);
}

TEST(ViewerFiles, OnlyAPlainFileOfTheListedFolderCanBeDeleted) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    touch(QDir(dir.path()).filePath("sub/inner.nsm"));
    touch(QDir(dir.path()).filePath("Sun.nsm"));
    // Each of these is refused: an empty name, the dot entries, a pattern with a trailing space, a
    // subfolder, a path into or out of the folder, and a missing file.
    for (const QString& name : {QString(), QString("."), QString(".."), QString("*.nsm "), QString("sub"),
                                QString("sub/inner.nsm"), QString("../Sun.nsm"), QString("missing.nsm")})
        EXPECT_TRUE(deletionProblem(dir.path(), name).has_value()) << name.toStdString();
    // Deleting refuses the same names and leaves the inner file where it was.
    EXPECT_TRUE(deleteListedFile(dir.path(), "sub/inner.nsm").has_value());
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("sub/inner.nsm")));

    EXPECT_EQ(deletionProblem(dir.path(), "Sun.nsm"), std::nullopt);
    EXPECT_EQ(deleteListedFile(dir.path(), "Sun.nsm"), std::nullopt);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("Sun.nsm")));
}

// A file that cannot be read is refused with the conversion message of its
// empty first line and the reason on a line of its own.
TEST(ViewerFiles, AMapFileThatCannotBeReadSaysWhy) {
    QTemporaryDir dir;
    const struct {
        QString path, message;
    } cases[] = {
        {QDir(dir.path()).filePath("gone.nsm"),
         "'' is not a valid floating point value\nthe file cannot be read: No such file or directory"},
        {dir.path(), "'' is not a valid floating point value\nthe file cannot be read: Is a directory"},
        {"/dev/null", "'' is not a valid floating point value\nthe file cannot be read: Not a regular file"},
    };
    for (const auto& c : cases) {
        // The read result goes straight into the loader, which reports the empty first line as not
        // a number, adds the read failure on its own line and leaves the raw map empty.
        const MapLoad load = loadMapFile(readMapFile(c.path));
        EXPECT_EQ(load.status, platform::NoiseMapStatus::KindNotANumber) << c.path.toStdString();
        EXPECT_EQ(load.error, c.message) << c.path.toStdString();
        EXPECT_TRUE(load.map.raw.empty());
    }
    // A file that is there and empty says so.
    const QString empty = QDir(dir.path()).filePath("empty.nsm");
    touch(empty, 0);
    EXPECT_EQ(loadMapFile(readMapFile(empty)).error, "'' is not a valid floating point value\nthe file is empty");
}

TEST(ViewerFiles, MapFilesAreReadOnlyWhenRegularAndNotTooLarge) {
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).filePath("good.nsm");
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0.0\r\n");
    f.close();
    MapFileRead read = readMapFile(good);
    EXPECT_EQ(read.bytes, "0.0\r\n");
    EXPECT_FALSE(read.tooLarge);

    // A folder yields no bytes and the reason "Is a directory", and is not counted as too large.
    read = readMapFile(dir.path()); // a folder
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_FALSE(read.tooLarge);
    EXPECT_EQ(read.failure, "Is a directory");

    const QString huge = QDir(dir.path()).filePath("huge.nsm");
    // The file is grown one byte past the limit; the read marks it too large and hands back no
    // bytes.
    touch(huge, MaxMapFileBytes + 1); // sparse
    read = readMapFile(huge);
    EXPECT_TRUE(read.tooLarge);
    EXPECT_TRUE(read.bytes.empty());
}
