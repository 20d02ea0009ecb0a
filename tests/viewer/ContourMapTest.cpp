// Contour maths: the z value of a place, iso lines by marching squares, the
// iso levels and the colour maps.
#include "viewer/core/ContourMap.h"

#include <gtest/gtest.h>

#include <cmath>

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
