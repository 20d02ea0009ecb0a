// Contour maths: the z value of a place, iso lines by marching squares, the
// iso levels and the colour maps.
#include "viewer/core/ContourMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace terrazoom;

TEST(ContourMap, ZValueTruncatesTowardZeroAndIsZeroOutside) {
    // A horizon grid of E = 10 elevation rows (columns) by A = 37 azimuths (rows).
    MapGrid raw(10, 37);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 37; ++r) raw.set(c, r, 100 * c + r);
    EXPECT_EQ(contourZ(raw, 2.9, 1.2), 102); // azimuth index 2, elevation row 1
    EXPECT_EQ(contourZ(raw, 37.99, 10.5), 1037);
    for (auto [x, y] : {std::pair{0.5, 1.0}, {-0.5, 1.0}, {38.0, 1.0}, {5.0, 11.0}, {-10.0, -10.0}, {1e30, 1.0}})
        EXPECT_EQ(contourZ(raw, x, y), 0) << x << "," << y;
}

TEST(ContourMap, AOnePointPeakOfALargeMapShowsAtCoarsePivots) {
    // The window's range over a 1000 x 1000 map (margins of 10); the peak sits
    // on azimuth index 912, elevation row 427, which no pivot point of 790 or
    // 1000 across falls on.
    MapGrid raw(1000, 1000);
    raw.set(427, 912, 50);
    for (int n : {790, 1000}) {
        const auto pointSampled = samplePivots([&](double x, double y) { return contourZ(raw, x, y); }, -10, 1010,
                                               -10, 1010, n, n);
        ASSERT_EQ(*std::max_element(pointSampled.values.begin(), pointSampled.values.end()), 0) << n;

        const PivotField f = sampleCellMaxima(raw, -10, 1010, -10, 1010, n, n);
        int peaks = 0;
        for (int j = 0; j < f.ny; ++j)
            for (int i = 0; i < f.nx; ++i) {
                if (f.at(i, j) == 0) continue;
                EXPECT_EQ(f.at(i, j), 50) << n;
                // Only pivots whose cell meets the peak's square [912, 913) x [427, 428).
                EXPECT_LT(std::fabs(f.x0 + i * f.dx - 912.5), f.dx / 2 + 0.5) << n;
                EXPECT_LT(std::fabs(f.y0 + j * f.dy - 427.5), f.dy / 2 + 0.5) << n;
                ++peaks;
            }
        EXPECT_GE(peaks, 1) << n;
        EXPECT_LE(peaks, 4) << n;
    }
}

// The window's range runs 10 past the grid on each side, so the outermost
// pivots lie outside and show 0; the readings between them and the last
// pivots inside belong to those pivots' cells, so a one-point peak on the
// border shows at every pivot resolution.
TEST(ContourMap, AOnePointPeakOnTheGridsBorderShowsAtEveryResolution) {
    struct Case {
        const char* what;
        int elevations, azimuths; // the grid: E columns by A rows
        int elevationRow, azimuthIndex;
    };
    const Case cases[] = {
        {"360 x 91, 90 deg elevation", 91, 360, 91, 180},
        {"360 x 91, azimuth 4 deg", 91, 360, 40, 5},
        {"360 x 91, corner", 91, 360, 1, 360},
        {"1000 x 1000, azimuth index 2", 1000, 1000, 500, 2},
        {"1000 x 1000, elevation row 1000", 1000, 1000, 1000, 500},
        {"1000 x 1000, corner", 1000, 1000, 1000, 1},
    };
    for (const Case& c : cases) {
        MapGrid raw(c.elevations, c.azimuths);
        for (int e = 1; e <= c.elevations; ++e)
            for (int a = 1; a <= c.azimuths; ++a) raw.set(e, a, -30);
        raw.set(c.elevationRow, c.azimuthIndex, -5);
        for (const int nx : {10, 20, 50, 100, 200, 500, 1000, 2000})
            for (const double ratio : {0.4, 1.0}) {
                const int ny = std::max(2, static_cast<int>(nx * ratio));
                const double xHigh = c.azimuths + 10, yHigh = c.elevations + 10;
                const PivotField f = sampleCellMaxima(raw, -10, xHigh, -10, yHigh, nx, ny);
                double highest = -1e9;
                for (int j = 0; j < f.ny; ++j)
                    for (int i = 0; i < f.nx; ++i) {
                        const double x = f.x0 + i * f.dx, y = f.y0 + j * f.dy;
                        const bool inside = x >= 1 && x < c.azimuths + 1 && y >= 1 && y < c.elevations + 1;
                        if (!inside) {
                            EXPECT_EQ(f.at(i, j), 0) << c.what << " at " << x << ", " << y;
                            continue;
                        }
                        highest = std::max(highest, f.at(i, j));
                    }
                EXPECT_EQ(highest, -5) << c.what << ", " << nx << " x " << ny << " pivots";
            }
    }
}

// A grid thinner than one pivot spacing (a single row, or a view zoomed far
// out) may fall between two pivots along an axis: those two pivots take its
// readings, so a one-point peak anywhere on it shows at every resolution;
// pivots a spacing or more from the grid, and pivots outside it along an axis
// that has pivots inside, stay 0.
TEST(ContourMap, AGridThinnerThanAPivotSpacingShowsAtEveryResolution) {
    struct Case {
        const char* what;
        int elevations, azimuths; // the grid: E columns by A rows
        double xLow, xHigh, yLow, yHigh;
    };
    const Case cases[] = {
        {"360 x 1", 1, 360, -10, 370, -10, 11},
        {"1 x 91", 91, 1, -10, 11, -10, 101},
        {"360 x 91 zoomed far out", 91, 360, -10000, 10000, -10000, 10000},
        {"360 x 1 zoomed far out", 1, 360, -9800, 10200, -9995, 10005},
    };
    // Distance of a place from the readings [1, count + 1) along one axis.
    const auto distance = [](double at, int count) { return at < 1 ? 1 - at : at >= count + 1 ? at - count - 1 : 0.0; };
    for (const Case& c : cases) {
        const std::pair<int, int> peaks[] = {{1, 1}, {c.elevations, c.azimuths}, {(c.elevations + 1) / 2, (c.azimuths + 1) / 2}};
        for (const auto& [elevationRow, azimuthIndex] : peaks) {
            MapGrid raw(c.elevations, c.azimuths);
            for (int e = 1; e <= c.elevations; ++e)
                for (int a = 1; a <= c.azimuths; ++a) raw.set(e, a, -30);
            raw.set(elevationRow, azimuthIndex, -5);
            for (const int nx : {10, 20, 50, 100, 200, 500, 1000, 2000})
                // Height to width of the window's chart (545 / 791) and two others.
                for (const double ratio : {0.4, 545.0 / 791.0, 1.0}) {
                    const int ny = std::max(2, static_cast<int>(nx * ratio));
                    const PivotField f = sampleCellMaxima(raw, c.xLow, c.xHigh, c.yLow, c.yHigh, nx, ny);
                    bool insideX = false, insideY = false;
                    for (int i = 0; i < f.nx; ++i) insideX |= distance(f.x0 + i * f.dx, c.azimuths) == 0;
                    for (int j = 0; j < f.ny; ++j) insideY |= distance(f.y0 + j * f.dy, c.elevations) == 0;
                    const std::string where = std::string(c.what) + ", peak " + std::to_string(azimuthIndex) + "/" +
                                              std::to_string(elevationRow) + ", " + std::to_string(nx) + " x " +
                                              std::to_string(ny) + " pivots";
                    double highest = -1e9;
                    for (int j = 0; j < f.ny; ++j)
                        for (int i = 0; i < f.nx; ++i) {
                            const double dX = distance(f.x0 + i * f.dx, c.azimuths);
                            const double dY = distance(f.y0 + j * f.dy, c.elevations);
                            const bool near = (insideX ? dX == 0 : dX < f.dx) && (insideY ? dY == 0 : dY < f.dy);
                            if (!near) {
                                EXPECT_EQ(f.at(i, j), 0) << where << " at " << i << ", " << j;
                                continue;
                            }
                            // A near pivot outside may meet no reading: 0 (all readings are below 0).
                            if (f.at(i, j) != 0) highest = std::max(highest, f.at(i, j));
                        }
                    EXPECT_EQ(highest, -5) << where;
                }
        }
    }
}

TEST(ContourMap, PivotsFinerThanTheGridShowWhatTheirPointsShow) {
    MapGrid raw(4, 20);
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 20; ++r) raw.set(c, r, 100 * c + r);
    struct Case {
        double xLow, xHigh, yLow, yHigh;
        int nx, ny;
    };
    // Zoomed in on the grid, zoomed in past its edges, and one pivot per reading.
    for (const Case& k : {Case{1, 21, 1, 5, 200, 50}, Case{-3.3, 24.1, -2.2, 7.9, 291, 202}, Case{1, 20, 1, 4, 20, 4}}) {
        const PivotField cells = sampleCellMaxima(raw, k.xLow, k.xHigh, k.yLow, k.yHigh, k.nx, k.ny);
        const PivotField points = samplePivots([&](double x, double y) { return contourZ(raw, x, y); }, k.xLow,
                                               k.xHigh, k.yLow, k.yHigh, k.nx, k.ny);
        ASSERT_LE(cells.dx, 1.0);
        ASSERT_LE(cells.dy, 1.0);
        EXPECT_EQ(cells.values, points.values) << k.xLow << " " << k.nx;
    }
}

TEST(ContourMap, ACellTakesTheHighestReadingItMeetsInsideTheGrid) {
    // Readings -50 and one of -5 at azimuth index 4, elevation row 2, on a grid
    // of 5 azimuths by 3 elevation rows.
    MapGrid raw(3, 5);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 5; ++r) raw.set(c, r, c == 2 && r == 4 ? -5 : -50);
    struct Case {
        double x, y, halfX, halfY, z;
    };
    const Case cases[] = {
        {4.2, 2.7, 0.4, 0.4, -5},   // finer than the grid: the pivot's own reading
        {3.3, 2.0, 0.4, 0.4, -50},  // finer: its cell [2.9, 3.7) does not count row 4
        {3.3, 2.0, 0.75, 0.75, -5}, // [2.55, 4.05) meets the square of index 4
        {3.2, 2.0, 0.75, 0.75, -50}, // [2.45, 3.95) stops short of it
        {5.5, 3.9, 1.0, 1.0, -5},   // cut at the grid's far edges, not at 0 beyond them
        {5.5, 1.0, 1.0, 0.6, -50},  // elevation rows [0.4, 1.6): row 1 only
        {0.9, 2.0, 5.0, 5.0, 0},    // the pivot's own place is outside: 0 though its cell holds the peak
        {6.0, 2.0, 3.0, 3.0, 0},
        {4.0, 4.0, 3.0, 3.0, 0},
        {-0.5, 2.0, 2.0, 2.0, 0},
        {1e30, 2.0, 2.0, 2.0, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(contourCellMax(raw, k.x, k.y, k.halfX, k.halfY), k.z) << k.x << "," << k.y;
}

TEST(ContourMap, IsoLinesOfAConeLieOnTheirCircles) {
    // z = distance from the origin: the iso line at level L is the circle of radius L.
    const PivotField f =
        samplePivots([](double x, double y) { return std::hypot(x, y); }, -5, 5, -5, 5, 101, 101);
    for (double level : {1.0, 2.5, 4.0}) {
        const auto segments = isoLine(f, level);
        ASSERT_FALSE(segments.empty());
        for (const IsoSegment& s : segments) {
            // Linear interpolation between pivots 0.1 apart: within the chord error.
            EXPECT_NEAR(std::hypot(s.a.x(), s.a.y()), level, 0.01);
            EXPECT_NEAR(std::hypot(s.b.x(), s.b.y()), level, 0.01);
        }
        // The pieces add up to the circumference.
        double length = 0;
        for (const IsoSegment& s : segments) length += std::hypot(s.b.x() - s.a.x(), s.b.y() - s.a.y());
        EXPECT_NEAR(length, 2 * M_PI * level, 0.01 * 2 * M_PI * level);
    }
    EXPECT_TRUE(isoLine(f, 20).empty());
}

TEST(ContourMap, IsoLineOfAStepLiesOnTheStep) {
    const PivotField f = samplePivots([](double x, double) { return x < 3 ? 0.0 : 10.0; }, 0, 6, 0, 2, 7, 3);
    const auto segments = isoLine(f, 5);
    ASSERT_EQ(segments.size(), 2u);
    for (const IsoSegment& s : segments) {
        EXPECT_DOUBLE_EQ(s.a.x(), 2.5);
        EXPECT_DOUBLE_EQ(s.b.x(), 2.5);
    }
}

TEST(ContourMap, SaddleCellsGiveTwoSegments) {
    PivotField f;
    f.nx = f.ny = 2;
    f.values = {1, 0, 0, 1}; // (0,0)=1 (1,0)=0 (0,1)=0 (1,1)=1
    EXPECT_EQ(isoLine(f, 0.5).size(), 2u);
}

TEST(ContourMap, IsoLevelsFromLowToHighByTheDistance) {
    EXPECT_EQ(isoLevels(5, 18, 1).size(), 14u);
    EXPECT_EQ(isoLevels(5, 18, 1).front(), 5);
    EXPECT_EQ(isoLevels(5, 18, 1).back(), 18);
    EXPECT_EQ(isoLevels(-3, 3, 2), (std::vector<double>{-3, -1, 1, 3}));
    EXPECT_TRUE(isoLevels(5, 4, 1).empty());
    EXPECT_TRUE(isoLevels(0, 10, 0).empty());
    EXPECT_EQ(isoLevels(-1e9, 1e9, 1e-6).size(), 1000u);
}

TEST(ContourMap, ColourMaps) {
    const ColourTable rainbow = colourTable(ColourMap::Rainbow);
    EXPECT_EQ(rainbow.levels, 10);
    ASSERT_EQ(rainbow.anchors.size(), 11u);
    EXPECT_EQ(tableColour(rainbow, 0), (Rgb{32, 0, 64}));
    EXPECT_EQ(tableColour(rainbow, 0.04), (Rgb{32, 0, 64})); // the first level is one colour
    EXPECT_EQ(tableColour(rainbow, 1), (Rgb{64, 0, 0}));
    EXPECT_EQ(tableColour(rainbow, 7.0), (Rgb{64, 0, 0}));

    const ColourTable spectrum = colourTable(ColourMap::Spectrum);
    EXPECT_EQ(spectrum.levels, 0);
    EXPECT_EQ(tableColour(spectrum, 0.05), (Rgb{64, 0, 96})); // halfway between the first two anchors
    EXPECT_EQ(tableColour(spectrum, 0.6), (Rgb{255, 246, 0}));

    const ColourTable gray = colourTable(ColourMap::Gray);
    EXPECT_EQ(gray.levels, 15);
    EXPECT_EQ(tableColour(gray, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(tableColour(gray, 0.5), (Rgb{128, 128, 128}));
    EXPECT_EQ(tableColour(gray, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(tableColour(gray, std::nan("")), (Rgb{0, 0, 0}));
}
