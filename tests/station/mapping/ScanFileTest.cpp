/*
 * Checks the scan file writer against one fixed scan result and one fixed set of inputs. A saved
 * file must match a stored golden file byte for byte, and its name is built from the label, an
 * underscore and the start stamp. A LO text that is not a number, or a label that reaches outside
 * the folder, throws before anything is written. A folder that does not exist gives a create
 * error, and a missing reading is written as zero.
 */
#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "station/mapping/ScanFile.h"
#include "station/measurement/MeasurementFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace station::scan;

namespace {

// The scan of data/make_scan_golden.py.
ScanResult goldenResult() {
    ScanResult r;
    // Point k reads 20 + k * 0.7654321 dB, so point 25 is the loudest at about 39.14. Once point 1
    // is overwritten below, point 2 (about 21.53) is the quietest, which matches the max and min
    // set further down.
    for (int k = 1; k <= PointCount; ++k) {
        r.readingsDb[k - 1] = 20 + k * 0.7654321;
        r.measured[k - 1] = true;
    }
    r.readingsDb[0] = 23.45678;
    r.pointsDone = 26;
    r.centreAzimuthDeg = 180;
    r.centreElevationDeg = 45;
    r.maxNoiseAzimuthDeg = 185;
    r.maxNoiseElevationDeg = 50;
    r.maxNoiseDb = 20 + 25 * 0.7654321;
    r.minNoiseDb = 20 + 2 * 0.7654321;
    return r;
}

ScanFileInputs goldenInputs() {
    ScanFileInputs in;
    in.label = "Sun";
    in.startStamp = "031224_0905";
    in.endStamp = "031224_0931";
    in.loText = "116.5";
    in.stepDeg = 5.0f;
    in.centerFrequencyHz = 1296500000;
    in.gainSliderPosition = 99;
    in.sampleRateHz = 2400000;
    return in;
}

} // namespace

TEST(ScanFile, WrittenByteForByte) {
    QTemporaryDir dir;
    const std::string name = saveScanFile(dir.path().toStdString(), goldenResult(), goldenInputs());
    EXPECT_EQ(name, "Sun_031224_0905.nsm");
    const auto written = platform::readFileBytes(dir.filePath(QString::fromStdString(name)).toStdString());
    const auto golden = platform::readFileBytes(SCAN_DATA_DIR "/scan_file_golden.nsm");
    ASSERT_TRUE(written && golden);
    EXPECT_EQ(*written, *golden);
}

TEST(ScanFile, EmptyLabelGivesANameFromTheStampAlone) {
    QTemporaryDir dir;
    ScanFileInputs in = goldenInputs();
    // With no label, the name still starts with the underscore that joins label and stamp.
    in.label.clear();
    EXPECT_EQ(saveScanFile(dir.path().toStdString(), goldenResult(), in), "_031224_0905.nsm");
}

TEST(ScanFile, LoFieldCheckedBeforeAnythingIsWritten) {
    QTemporaryDir dir;
    ScanFileInputs in = goldenInputs();
    // A letter stands between the digits, so the text does not convert as a whole number.
    in.loText = "1o6";
    EXPECT_THROW(saveScanFile(dir.path().toStdString(), goldenResult(), in), platform::EConvertError);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
}

TEST(ScanFile, LabelsThatLeaveTheFolderAreRefused) {
    QTemporaryDir dir;
    for (const char* label : {"../Sun", "a/b", "a\\b"}) {
        ScanFileInputs in = goldenInputs();
        in.label = label;
        EXPECT_THROW(saveScanFile(dir.path().toStdString(), goldenResult(), in), station::SaveNameError) << label;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
}

TEST(ScanFile, FailedWriteIsReported) {
    QTemporaryDir dir;
    // The subfolder is never created, so opening the file inside it fails.
    const std::string folder = dir.path().toStdString() + "/gone";
    EXPECT_THROW(saveScanFile(folder, goldenResult(), goldenInputs()), platform::EFCreateError);
}

TEST(ScanFile, EarlyEndWritesMissingPointsAsZero) {
    ScanResult r = goldenResult();
    r.readingsDb[24] = 0; // point 25, first in the file
    r.minNoiseDb = 0;
    const auto v = scanFileValues(r, goldenInputs(), 0);
    EXPECT_EQ(v.readingsDb[0], 0);
    EXPECT_EQ(v.readingsDb[12], 23.45678); // line 18, the centre
    EXPECT_EQ(v.minNoiseDb, 0);
}
