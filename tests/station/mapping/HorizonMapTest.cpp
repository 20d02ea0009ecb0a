// The horizon map value: the grid MAP accepts, the serpentine order, the
// table, and the file written from the map that ran.
#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "platform/core/NoiseMapFile.h"
#include "station/mapping/HorizonMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace station::horizon;

namespace {

// Plans the settings and returns the map; when the plan is refused the expectation fails with the
// refusal's text, and std::get<HorizonMap> then throws std::bad_variant_access.
HorizonMap planned(const HorizonSettings& s) {
    auto plan = HorizonMap::plan(s);
    EXPECT_TRUE(std::holds_alternative<HorizonMap>(plan)) << std::get<QString>(plan).toStdString();
    return std::get<HorizonMap>(plan);
}

// Sets only the five grid limits; every other field of HorizonSettings keeps its default.
HorizonSettings grid(double azMin, double azMax, double elMin, double elMax, double step) {
    HorizonSettings s;
    s.azimuthMinDeg = azMin;
    s.azimuthMaxDeg = azMax;
    s.elevationMinDeg = elMin;
    s.elevationMaxDeg = elMax;
    s.stepDeg = step;
    return s;
}

} // namespace

TEST(HorizonMapPlan, GridSizesAndRefusedSteps) {
    struct Case {
        double azMin, azMax, elMin, elMax, step;
        // The expected azimuth and elevation counts, e.g. 0 to 350 at step 10 gives 350/10 + 1 =
        // 36, and 0 to 90 gives 10 rows.
        int a, e; // 0: refused
    };
    const Case cases[] = {
        {0, 359, 0, 90, 1, 360, 91},  // the defaults: 32,760 readings, all in the table
        {0, 350, 0, 90, 10, 36, 10},
        {30, 90, 0, 90, 3, 21, 31},
        {30, 90, 0, 90, 4, 0, 0},    // 90 / 4 is no whole number
        {0, 359, 0, 90, 2, 0, 0},    // 359 takes step 1 only
        {0, 10, 0, 5, 5, 3, 2},
        {10, 10, 0, 90, 1, 0, 0},    // an empty range
        {0, 350, 0, 90, 0, 0, 0},
    };
    // A refused case checks only the message's prefix and skips the counts.
    for (const Case& c : cases) {
        auto plan = HorizonMap::plan(grid(c.azMin, c.azMax, c.elMin, c.elMax, c.step));
        if (c.a == 0) {
            ASSERT_TRUE(std::holds_alternative<QString>(plan)) << c.azMax << " step " << c.step;
            EXPECT_TRUE(std::get<QString>(plan).startsWith("Sarvenholt Error:"));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<HorizonMap>(plan)) << std::get<QString>(plan).toStdString();
        const HorizonMap& m = std::get<HorizonMap>(plan);
        EXPECT_EQ(m.azimuthCount(), c.a);
        EXPECT_EQ(m.elevationCount(), c.e);
        // The table is sized to the grid itself: 360 x 91 = 32,760 for the defaults.
        EXPECT_EQ(m.readings().size(), static_cast<size_t>(c.a * c.e)); // the grid's own size
    }
    // The wording of one refusal is checked once, apart from the table of cases.
    const auto refused = HorizonMap::plan(grid(30, 90, 0, 90, 4));
    EXPECT_TRUE(std::get<QString>(refused).contains("step of 4 deg. does not divide"));
}

TEST(HorizonMapPlan, SerpentineOrderAsTheFileKeepsIt) {
    // 0 to 350, 0 to 20, step 10: lines 6-41 elevation 0 upwards, 42-77
    // elevation 10 downwards, 78-113 elevation 20 upwards.
    const HorizonMap m = planned(grid(0, 350, 0, 20, 10));
    // 36 azimuths (0 to 350 at 10) times 3 rows (0, 10, 20) give 108 points.
    ASSERT_EQ(m.sampleCount(), 108);
    const struct {
        int k;
        double az, el;
    } points[] = {{1, 0, 0}, {36, 350, 0}, {37, 350, 10}, {72, 0, 10}, {73, 0, 20}, {108, 350, 20}};
    for (const auto& p : points) {
        EXPECT_EQ(m.point(p.k).azimuthDeg, p.az) << p.k;
        EXPECT_EQ(m.point(p.k).elevationDeg, p.el) << p.k;
    }
}

TEST(HorizonMapTable, HoldsEveryReadingOfTheGridAndNoMore) {
    HorizonMap m = planned(grid(0, 359, 0, 90, 1));
    // Each point stores its own index as its value, so the last slot must hold 32760; every store
    // succeeds until the table is full.
    for (int k = 1; k <= 32760; ++k) ASSERT_TRUE(m.store(k));
    // A store beyond the grid's size is refused.
    EXPECT_FALSE(m.store(1));
    EXPECT_EQ(m.readings().back(), 32760); // the original's 32,500-row table lost this one
    // Row and column are zero-based: row 90 is the 91st row and column 359 the last azimuth.
    EXPECT_EQ(m.row(), 90);
    EXPECT_EQ(m.column(), 359); // row 91 is odd in count, so it runs upwards
    EXPECT_TRUE(m.forward());
}

namespace {

// Label and start stamp form the file name checked below: Roof_031224_0905.nsm.
HorizonFileInputs goldenInputs() {
    HorizonFileInputs in;
    in.label = "Roof";
    in.startStamp = "031224_0905";
    in.endStamp = "031224_1010";
    in.loText = "1296.5";
    in.centerFrequencyHz = 1420405000;
    in.gainSliderPosition = 99;
    in.sampleRateHz = 2400000;
    return in;
}

// Three azimuths by two rows give six readings, with negative values and long decimals whose
// written bytes the golden file fixes.
HorizonMap goldenMap() {
    HorizonMap m = planned(grid(0, 20, 0, 10, 10));
    for (double r : {-43.123456, 5.0, 2.4, 0.0, 45.1234567, -3.00061}) m.store(r);
    return m;
}

} // namespace

TEST(HorizonFile, MatchesTheIndependentGoldenFileAndReadsBack) {
    QTemporaryDir dir;
    const std::string name = saveHorizonFile(dir.path().toStdString(), goldenMap(), goldenInputs());
    EXPECT_EQ(name, "Roof_031224_0905.nsm");
    const auto written = platform::readFileBytes(dir.filePath("Roof_031224_0905.nsm").toStdString());
    const auto golden = platform::readFileBytes(SCAN_DATA_DIR "/horizon_golden.nsm");
    ASSERT_TRUE(written && golden);
    // The written file must match the golden file byte for byte.
    EXPECT_EQ(*written, *golden);

    // The viewer's reader takes it whole.
    const platform::NoiseMapParse parse = platform::parseNoiseMapFile(*written);
    ASSERT_EQ(parse.status, platform::NoiseMapStatus::Ok) << parse.error;
    EXPECT_EQ(parse.map.kind, platform::NoiseMapKind::Horizon);
    EXPECT_EQ(parse.map.readingCount, 6);
    EXPECT_EQ(parse.map.azimuthCount, 3);
    EXPECT_EQ(parse.map.elevationCount, 2);
    EXPECT_EQ(parse.map.modeValue, 8888888);
    EXPECT_EQ(parse.map.label, "Roof");
}

TEST(HorizonFile, DescribesTheMapThatRanAndWritesUnreachedReadingsAsZero) {
    HorizonSettings s = grid(0, 350, 0, 20, 10);
    s.onTheFly = true;
    HorizonMap m = planned(s);
    // Only 50 of the 108 readings are stored, so index 49 holds 30 and index 50, never reached, is
    // written as 0.
    for (int k = 0; k < 50; ++k) m.store(30);
    const platform::NoiseHorizonFileValues v = horizonFileValues(m, goldenInputs());
    EXPECT_EQ(v.readingsDb.size(), 108u);
    EXPECT_EQ(v.azimuthCount, 36);
    EXPECT_EQ(v.elevationCount, 3);
    EXPECT_TRUE(v.onTheFly);
    EXPECT_EQ(v.readingsDb[49], 30);
    EXPECT_EQ(v.readingsDb[50], 0);
    EXPECT_EQ(v.azimuthMaxDeg, 350);
    EXPECT_EQ(v.elevationMaxDeg, 20);
    // An LO field that is no number gives 0.
    HorizonFileInputs in = goldenInputs();
    in.loText = "abc";
    EXPECT_EQ(horizonFileValues(m, in).loConverterMhz, 0);
}

TEST(HorizonFile, RefusesLabelsThatLeaveTheFolderAndWritesWholeOrNothing) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Each label holds a path separator, a parent-folder step or a line break, and each must
    // throw.
    for (const char* label : {"../up", "a/b", "back\\slash", "line\nbreak"}) {
        HorizonFileInputs in = goldenInputs();
        in.label = label;
        EXPECT_THROW(saveHorizonFile(folder, goldenMap(), in), platform::Exception) << label;
    }
    // A refused save leaves no file in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    // No map yet: nothing to save.
    EXPECT_THROW(saveHorizonFile(folder, HorizonMap{}, goldenInputs()), platform::Exception);

    // A folder that cannot be written: reported, the old file kept.
    saveHorizonFile(folder, goldenMap(), goldenInputs());
    const auto before = platform::readFileBytes(dir.filePath("Roof_031224_0905.nsm").toStdString());
    ::chmod(folder.c_str(), 0555);
    HorizonMap other = planned(grid(0, 20, 0, 10, 10));
    // The root user ignores folder permissions, so the throw is expected only for other users.
    if (::geteuid() != 0) {
        EXPECT_THROW(saveHorizonFile(folder, other, goldenInputs()), platform::Exception);
    }
    ::chmod(folder.c_str(), 0755);
    // The file saved before the failed save keeps its old bytes.
    EXPECT_EQ(platform::readFileBytes(dir.filePath("Roof_031224_0905.nsm").toStdString()), before);
}
