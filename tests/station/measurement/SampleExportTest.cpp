// The CSV export of the real-time readings: its file name and its file.
#include "station/measurement/SampleExport.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace station;

namespace {

// Fixed local time for every name expectation. It shows in the names as DT061524143005: month,
// day, two-digit year, hour, minute and second. The 2031 case at 29 gives DT010231030405 the same
// way.
const QDateTime june15(QDate(2024, 6, 15), QTime(14, 30, 5));

// Returns the literal "<missing>" when the file cannot be opened, so a missing file fails the
// comparison with a readable value instead of comparing as empty content.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SampleExportName, Pieces) {
    EXPECT_EQ(realTimeSamplesFileName(MeasurementSettings{"0", 1420000000, 41, 2400000}, {0, 15, 23}, june15),
              "RT   F1420_G20.5_MSPS2.4_ET001523_DT061524143005.csv");
    // With LO "100" and 1296999999 Hz the name shows F1396, so the frequency is taken to whole MHz
    // by truncation, not rounding, and the LO is added. Gain positions 41, 40 and 1 show as G20.5,
    // G20 and G0.5, half the position.
    EXPECT_EQ(realTimeSamplesFileName(MeasurementSettings{"100", 1296999999, 40, 300000}, {1, 2, 3},
                                      QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5))),
              "RT   F1396_G20_MSPS0.3_ET010203_DT010231030405.csv");
    EXPECT_EQ(realTimeSamplesFileName(MeasurementSettings{"0", 24000000, 1, 1000000}, {23, 59, 59}, june15),
              "RT   F24_G0.5_MSPS1_ET235959_DT061524143005.csv");
}

TEST(SampleExport, WritesTheReadingsUpToTheNewest) {
    QTemporaryDir dir;
    platform::TVector<double> readings(200000);
    // Slot 0 is never written out: the file starts at readings[1], and index 3 stops before the 99
    // in slot 4. 12.375 is printed with two decimals as 12.38.
    readings[1] = 12.34;
    readings[2] = 12.41;
    readings[3] = 12.375;
    readings[4] = 99;
    const QString name = exportRealTimeSamples(dir.path(), MeasurementSettings{"0", 1420000000, 41, 2400000}, {0, 15, 23}, june15,
                                               readings, 3);
    EXPECT_EQ(name, "RT   F1420_G20.5_MSPS2.4_ET001523_DT061524143005.csv");
    EXPECT_EQ(contents(QDir(dir.path()).filePath(name)), "1 3\r\n12.34\r\n12.41\r\n12.38\r\n");
}

TEST(SampleExport, IndexOutsideTheReadings) {
    QTemporaryDir dir;
    platform::TVector<double> readings(5);
    readings[1] = -1.5;
    const QString atZero = exportRealTimeSamples(dir.path(), MeasurementSettings{"0", 1420000000, 40, 2400000}, {}, june15, readings, 0);
    // Index 0 still writes one reading. At 58, an index of 9, past the five readings, gives the
    // header "1 5" and five values, zeros included.
    EXPECT_EQ(contents(QDir(dir.path()).filePath(atZero)), "1 1\r\n-1.50\r\n");
    // The same second and settings: the same name, replaced.
    const QString beyond = exportRealTimeSamples(dir.path(), MeasurementSettings{"0", 1420000000, 40, 2400000}, {}, june15, readings, 9);
    EXPECT_EQ(beyond, atZero);
    EXPECT_EQ(contents(QDir(dir.path()).filePath(beyond)), "1 5\r\n-1.50\r\n0.00\r\n0.00\r\n0.00\r\n0.00\r\n");
    // The second export replaced the first file rather than adding a new one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(SampleExport, FailuresWriteNothing) {
    QTemporaryDir dir;
    platform::TVector<double> readings(3);
    EXPECT_THROW(exportRealTimeSamples(dir.path(), MeasurementSettings{"1.5", 1420000000, 40, 2400000}, {}, june15, readings, 3),
                 platform::EConvertError);
    EXPECT_THROW(exportRealTimeSamples(QDir(dir.path()).filePath("gone"), MeasurementSettings{"0", 1420000000, 40, 2400000}, {},
                                       june15, readings, 3),
                 platform::EFCreateError);
    // Directories are counted too, so neither failure created the "gone" directory or any file;
    // the non-integer LO "1.5" throws before anything is written.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}
