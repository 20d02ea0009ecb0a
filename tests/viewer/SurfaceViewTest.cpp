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

TEST(SurfaceView, MapsTooBigForTheViewAreMergedInBlocks) {
    // Points per view: one per 6 pixels.
    EXPECT_EQ(surfacePointBudget(QSizeF(815, 747)), 815 * 747 / 6);
    EXPECT_GE(surfacePointBudget(QSizeF(570, 522)), 360 * 91);
    EXPECT_GE(surfacePointBudget(QSizeF(105, 105)), 41 * 41);
    struct Case {
        int columns, rows;
        long long budget;
        MergeFactors factors;
    } cases[] = {
        {91, 360, 40000, {1, 1}},        // fits already
        {1000, 1000, 152201, {3, 3}},    // 334 x 334 = 111,556 points
        {2000, 2000, 152201, {5, 6}},    // 400 x 334 = 133,600 points
        {1, 2000000, 152201, {1, 14}},   // a thin map: 142,858 points
        {2000000, 1, 152201, {14, 1}},
        {3, 1000000, 1000, {1, 3004}},   // the three columns stay: 3 x 333 points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const MergeFactors f = mergeFactors(c.columns, c.rows, c.budget);
        EXPECT_EQ(f.columns, c.factors.columns);
        EXPECT_EQ(f.rows, c.factors.rows);
        const long long merged = static_cast<long long>((c.columns + f.columns - 1) / f.columns) *
                                 ((c.rows + f.rows - 1) / f.rows);
        EXPECT_LE(merged, c.budget);
    }
}

TEST(SurfaceView, AMergedPointHoldsTheHighestValueOfItsBlock) {
    // 7 x 5 points in blocks of 3 x 2: 3 x 3 merged points, the last ones smaller.
    MapGrid g(7, 5);
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 5; ++r) g.set(c, r, -(c * 10 + r));
    g.set(5, 3, 99); // a peak in block (2, 2)
    const MapGrid m = mergeGrid(g, {3, 2});
    ASSERT_EQ(m.columns(), 3);
    ASSERT_EQ(m.rows(), 3);
    EXPECT_EQ(m(1, 1), -11);
    EXPECT_EQ(m(2, 2), 99);
    EXPECT_EQ(m(3, 3), -75); // the block of column 7, row 5 alone
    EXPECT_EQ(m(3, 1), -71);
    EXPECT_EQ(m(1, 3), -15);
    // Blocks of 1 give the grid itself.
    const MapGrid same = mergeGrid(g, {1, 1});
    EXPECT_EQ(same.columns(), 7);
    EXPECT_EQ(same(5, 3), 99);
}

TEST(SurfaceView, AxisTicksAreRoundValuesInsideTheRange) {
    struct Case {
        ValueRange range;
        int maxCount;
        std::vector<double> ticks;
    } cases[] = {
        {{0, 359}, 6, {0, 100, 200, 300}},
        {{0, 359}, 10, {0, 50, 100, 150, 200, 250, 300, 350}},
        {{170, 190}, 5, {170, 175, 180, 185, 190}},
        {{-36.2, -23.9}, 4, {-35, -30, -25}},
        {{-36.2, -23.9}, 8, {-36, -34, -32, -30, -28, -26, -24}},
        {{10.3, 10.7}, 2, {10.4, 10.6}},
        {{10.31, 10.39}, 2, {10.31, 10.39}}, // too short for two round values
        {{-1, 1}, 3, {-1, 0, 1}},
        {{5, 5}, 4, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.low) + " to " + std::to_string(c.range.high));
        const std::vector<double> ticks = axisTicks(c.range, c.maxCount);
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
    }
    EXPECT_EQ(tickDecimals({0, 100, 200}, 0), 0);
    EXPECT_EQ(tickDecimals({10.4, 10.6}, 0), 1);
    EXPECT_EQ(tickDecimals({-36, -34}, 1), 1);
    EXPECT_EQ(tickDecimals({0.25, 0.3}, 0), 2);
}

TEST(SurfaceView, ValuesThatGiveWayAreThinnedToAnEvenStep) {
    // Eight values 0 to 350 in a row, labels 30 wide every 40 pixels (or 50
    // wide, so that neighbours overlap); the expected runs worked out by hand.
    const std::vector<double> values{0, 50, 100, 150, 200, 250, 300, 350};
    auto row = [](double width) {
        std::vector<QRectF> rects;
        for (int i = 0; i < 8; ++i) rects.emplace_back(40.0 * i, 0, width, 10);
        return rects;
    };
    auto freeExcept = [](std::initializer_list<size_t> taken) {
        std::vector<bool> free(8, true);
        for (size_t i : taken) free[i] = false;
        return free;
    };
    struct Case {
        const char* what;
        double width;
        std::vector<bool> free;
        std::vector<size_t> kept;
    } cases[] = {
        {"all free", 30, freeExcept({}), {0, 1, 2, 3, 4, 5, 6, 7}},
        {"an end gives way", 30, freeExcept({0}), {1, 2, 3, 4, 5, 6, 7}},
        {"one inside gives way: every second", 30, freeExcept({4}), {1, 3, 5, 7}},
        {"two side by side give way: the ends", 30, freeExcept({3, 4}), {0, 7}},
        {"neighbours overlap: every second, at round values", 50, freeExcept({}), {0, 2, 4, 6}},
        {"one left", 30, std::vector<bool>{false, false, false, false, false, true, false, false}, {5}},
        {"none left", 30, std::vector<bool>(8, false), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evenlySteppedValues(values, row(c.width), c.free), c.kept) << c.what;
    // The horizon map's elevations with 20 under a caption: 0, 40, 80 rather than 40, 60, 80.
    const std::vector<double> elevations{0, 20, 40, 60, 80};
    std::vector<QRectF> rects;
    for (int i = 0; i < 5; ++i) rects.emplace_back(0, 30.0 * i, 20, 12);
    EXPECT_EQ(evenlySteppedValues(elevations, rects, {true, false, true, true, true}), (std::vector<size_t>{0, 2, 4}));
}

TEST(SurfaceView, ACaptionAlwaysKeepsAPlace) {
    const QRectF bounds(0, 0, 100, 100);
    // One axis of five values in a row along the bottom.
    AxisValueLabels axis{{0, 10, 20, 30, 40}, {}, std::vector<bool>(5, true)};
    for (int i = 0; i < 5; ++i) axis.rects.emplace_back(5 + 20 * i, 85, 10, 10);
    const QRectF outside(90, 10, 30, 10), free(10, 50, 30, 10), elsewhere(50, 30, 30, 10);
    const QRectF overMiddle(40, 80, 20, 10); // hides 20: the rest thin to 0 and 40
    const QRectF overEnd(0, 80, 12, 10);     // hides 0: 10 to 40 stay
    const std::vector<QRectF> captions{{45, 25, 10, 10}};
    struct Case {
        const char* what;
        std::vector<QRectF> places;
        std::vector<QRectF> taken;
        QRectF expected;
    } cases[] = {
        {"the first place fits", {free, overEnd}, {}, free},
        {"one outside the chart is passed over", {outside, free}, {}, free},
        {"values give way, but a later place that hides none wins", {overEnd, free}, {}, free},
        {"a value at the axis's end gives way rather than one between", {overMiddle, overEnd}, {}, overEnd},
        {"a place over values when no other fits", {outside, overMiddle}, {}, overMiddle},
        {"never over another caption", {elsewhere, free}, captions, free},
        {"never over an area another control covers", {free, elsewhere}, {{0, 45, 50, 20}}, elsewhere},
        {"no place fits: the first, moved inside", {outside}, {}, QRectF(70, 10, 30, 10)},
        {"no place fits: the first that, moved inside, covers no caption", {outside, QRectF(-20, 60, 30, 10)},
         {{60, 5, 40, 20}}, QRectF(0, 60, 30, 10)},
        // Moved inside to (0, 90), the first would hide 0 and 10.
        {"no place fits: the first that, moved inside, hides no value", {QRectF(-20, 90, 30, 10), outside}, {},
         QRectF(70, 10, 30, 10)},
        // Moved inside to (70, 10), it would cover the caption: 15 down
        // frees it, 40 to the left would too.
        {"no place fits without covering a caption: the first, moved inside and off it", {outside}, {{60, 5, 40, 20}},
         QRectF(70, 25, 30, 10)},
        // Moved inside to (70, 90): right and down leave the chart, 50 up
        // frees it, 40 to the left less.
        {"moved off a caption the least way that stays inside", {QRectF(70, 95, 30, 10)}, {{60, 50, 40, 50}},
         QRectF(30, 90, 30, 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(placeCaption(c.places, bounds, c.taken, {axis}), c.expected) << c.what;

    // Sliding along an edge into the chart: the least move, within reach.
    const auto across = slideInside(QRectF(-10, 50, 30, 10), {1, 0}, bounds, 50);
    ASSERT_TRUE(across.has_value());
    EXPECT_NEAR(across->left(), 0, 1e-3);
    EXPECT_TRUE(bounds.contains(*across));
    EXPECT_FALSE(slideInside(QRectF(-10, 50, 30, 10), {0, 1}, bounds, 50).has_value()); // moving down does not help
    EXPECT_FALSE(slideInside(QRectF(-10, 50, 30, 10), {1, 0}, bounds, 5).has_value());  // out of reach
    // Slanted: x needs t >= 10, y allows t <= 12.5.
    const auto slanted = slideInside(QRectF(-6, 80, 20, 10), {0.6, 0.8}, bounds, 50);
    ASSERT_TRUE(slanted.has_value());
    EXPECT_NEAR(slanted->left(), 0, 1e-3);
    EXPECT_NEAR(slanted->top(), 88, 1e-3);
    EXPECT_EQ(slideInside(QRectF(10, 10, 20, 10), {1, 0}, bounds, 50), QRectF(10, 10, 20, 10)); // inside already
}

TEST(SurfaceView, AxesTryTheirEdgesFromTheLowestUpOrTheLeftmostRightward) {
    // Corner k has x, y, z = -1 or +1 by its bits 0, 1, 2. Seen from E = angle
    // X / 2 above, turned by angle Z, a point stands z cos E + (x sin Z + y
    // cos Z) sin E high on screen and x cos Z - y sin Z to the right; worked
    // out by hand for each edge.
    struct Case {
        const char* what;
        double angleXDeg, angleZDeg;
        int axis;
        std::array<std::pair<int, int>, 4> edges;
    } cases[] = {
        // Heights 0.839 z + 0.545 y: -1.384, -0.294, 0.294, 1.384.
        {"X from 33 degrees above", 66, 0, 0, {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}}},
        // Heights 0.839 z + 0.545 x.
        {"Y turned a quarter", 66, 90, 1, {{{0, 2}, {1, 3}, {4, 6}, {5, 7}}}},
        // From below: -0.866 z + 0.5 y, the top edges lowest on screen.
        {"X from below", 300, 0, 0, {{{4, 5}, {6, 7}, {0, 1}, {2, 3}}}},
        // Straight down the height is y alone: of the two lowest edges the
        // nearer (z = +1) comes first, as labelledEdge takes it.
        {"X from straight above", 180, 0, 0, {{{4, 5}, {0, 1}, {2, 3}, {6, 7}}}},
        // Upright edges across the screen at x cos 30 - y sin 30: corner 2
        // at -1.366, 0 at -0.366, 3 at 0.366, 1 at 1.366.
        {"Z turned 30 degrees", 66, 30, 2, {{{2, 6}, {0, 4}, {3, 7}, {1, 5}}}},
    };
    for (const Case& c : cases) {
        SurfaceView view;
        view.angleXDeg = c.angleXDeg;
        view.angleZDeg = c.angleZDeg;
        const SurfaceProjection projection(view, QSizeF(200, 200));
        EXPECT_EQ(edgesInTurn(projection, c.axis), c.edges) << c.what;
        EXPECT_EQ(edgesInTurn(projection, c.axis)[0], labelledEdge(projection, c.axis)) << c.what;
    }
}
