// The surface projection, its depth order and the colours by value.
#include "viewer/core/SurfaceView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace terrazoom;

namespace {

MapGrid flatGrid(int columns, int rows, double value = 0) {
    MapGrid g(columns, rows);
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r) g.set(c, r, value);
    return g;
}

} // namespace

TEST(SurfaceView, ColourScaleRuleGivesTheDocumentedLimits) {
    // Readings 20 to 36: position 100 colours 20 to 30, position 120 colours 25 to 36.
    const ValueRange at100 = colourScaleRange(20, 36, 100);
    EXPECT_DOUBLE_EQ(at100.low, 20);
    EXPECT_DOUBLE_EQ(at100.high, 30);
    const ValueRange at120 = colourScaleRange(20, 36, 120);
    EXPECT_NEAR(at120.low, 25, 1e-12);
    EXPECT_NEAR(at120.high, 36, 1e-12);
    // Before any map both readings are 0.
    const ValueRange none = colourScaleRange(0, 0, 100);
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 0);
    // Readings close together would cross the ends: they come back in order.
    const ValueRange close = colourScaleRange(30, 32, 100);
    EXPECT_LE(close.low, close.high);
}

TEST(SurfaceView, ColoursBlendByValueBetweenTheLimits) {
    SurfaceColours two;
    two.coding = ColourCoding::TwoColours;
    two.low = {0, 0, 255};
    two.high = {255, 0, 0};
    two.scale = {10, 20};
    struct Case {
        double value;
        Rgb expected;
    } cases[] = {{5, {0, 0, 255}}, {10, {0, 0, 255}}, {15, {128, 0, 128}}, {20, {255, 0, 0}}, {99, {255, 0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(surfaceColour(c.value, two), c.expected) << c.value;

    SurfaceColours three = two;
    three.coding = ColourCoding::ThreeColours;
    three.middle = {0, 255, 0};
    EXPECT_EQ(surfaceColour(15, three), (Rgb{0, 255, 0}));
    EXPECT_EQ(surfaceColour(12.5, three), (Rgb{0, 128, 128}));
    EXPECT_EQ(surfaceColour(17.5, three), (Rgb{128, 128, 0}));
}

TEST(SurfaceView, TopViewPutsAGridPlaceWhereItBelongs) {
    // Straight down (angle X 180) without turning (angle Z 0): X to the right, Y up.
    SurfaceView top;
    top.angleXDeg = 180;
    top.angleZDeg = 0;
    const SurfaceProjection p(top, QSizeF(200, 200));
    const double unit = 200 / (2 * std::sqrt(3.0));
    const QPointF corner = p.toScreen(-1, 1, 0);
    EXPECT_NEAR(corner.x(), 100 - unit, 1e-9);
    EXPECT_NEAR(corner.y(), 100 - unit, 1e-9);
    // Height only moves the point toward the eye.
    EXPECT_NEAR(p.toView(0.3, 0.2, 1).depth, 1, 1e-12);
    EXPECT_NEAR(p.toScreen(0.3, 0.2, 1).x(), p.toScreen(0.3, 0.2, -1).x(), 1e-9);
}

TEST(SurfaceView, QuadsComeFarToNear) {
    MapGrid g = flatGrid(6, 5);
    g.set(2, 4, 10);
    for (double angleZ : {0.0, 45.0, 135.0, 250.0}) {
        SurfaceView v;
        v.angleZDeg = angleZ;
        const auto quads = projectSurface(g, {0, 10}, v, QSizeF(300, 300));
        ASSERT_EQ(quads.size(), 5u * 4u);
        for (size_t i = 1; i < quads.size(); ++i) EXPECT_LE(quads[i - 1].depth, quads[i].depth) << angleZ;
    }
}

TEST(SurfaceView, TopViewDrawsThePeakLast) {
    MapGrid g = flatGrid(9, 9);
    for (int c : {3, 4})
        for (int r : {6, 7}) g.set(c, r, 10);
    SurfaceView top;
    top.angleXDeg = 180;
    top.angleZDeg = 0;
    const auto quads = projectSurface(g, {0, 10}, top, QSizeF(200, 200));
    EXPECT_EQ(quads.back().column, 3);
    EXPECT_EQ(quads.back().row, 6);
    EXPECT_DOUBLE_EQ(quads.back().value, 10);
}

TEST(SurfaceView, ThinAndEmptyGrids) {
    SurfaceView v;
    EXPECT_TRUE(projectSurface(MapGrid(), {0, 1}, v, QSizeF(100, 100)).empty());
    // One elevation row of a horizon map: a ribbon, one quad per azimuth step.
    EXPECT_EQ(projectSurface(flatGrid(1, 37, 3), {0, 5}, v, QSizeF(100, 100)).size(), 36u);
    // All values equal with an empty Z range: drawn flat, no division by zero.
    for (const SurfaceQuad& q : projectSurface(flatGrid(3, 3, 2), {2, 2}, v, QSizeF(100, 100)))
        for (const QPointF& c : q.corners) EXPECT_TRUE(std::isfinite(c.x()) && std::isfinite(c.y()));
}
