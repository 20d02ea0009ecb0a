// Where a needle points and what the scale reads.
#include "platform/core/MeterScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::MeterScale;

namespace {
// Builds a scale from -db to +db and leaves every other field at its default. The half-circle test
// below shows that default sweeps 180 degrees: symmetric(40) points -40 left and +40 right.
MeterScale symmetric(double db) {
    MeterScale s;
    s.max = db;
    s.min = -db;
    return s;
}
} // namespace

// The angle falls linearly from the minimum at 180 to the maximum at 0. 20 on -40..40 lies three
// quarters along, so the angle is 180 - 0.75 * 180 = 45.
TEST(MeterScale, HalfCircleFromLeftToRight) {
    const MeterScale s = symmetric(40);
    EXPECT_DOUBLE_EQ(s.angleDegrees(-40), 180);
    EXPECT_DOUBLE_EQ(s.angleDegrees(0), 90);
    EXPECT_DOUBLE_EQ(s.angleDegrees(40), 0);
    EXPECT_DOUBLE_EQ(s.angleDegrees(20), 45);
}

TEST(MeterScale, ValuesBeyondTheScaleStayAtItsEnds) {
    const MeterScale s = symmetric(5);
    struct Case {
        double value, shown;
    };
    // Each value outside the range shows at the nearer end, including 1e30 and minus infinity. NaN
    // is shown at the minimum, -5 here.
    for (Case c : {Case{7.25, 5}, Case{-12, -5}, Case{5, 5}, Case{-5, -5}, Case{4.99, 4.99}, Case{1e30, 5},
                   Case{-std::numeric_limits<double>::infinity(), -5},
                   Case{std::numeric_limits<double>::quiet_NaN(), -5}})
        EXPECT_DOUBLE_EQ(s.clamp(c.value), c.shown) << c.value;
    // Angles use the clamped value, so 7.25 on a ±5 scale points fully right.
    EXPECT_DOUBLE_EQ(s.angleDegrees(7.25), 0);
    EXPECT_DOUBLE_EQ(s.angleDegrees(-12), 180);
}

TEST(MeterScale, EmptyAndInvertedRanges) {
    MeterScale s;
    s.min = s.max = 3;
    // With min equal to max the fraction is 0 for any value, so the needle rests at the left end,
    // 180 degrees.
    EXPECT_DOUBLE_EQ(s.fraction(10), 0);
    EXPECT_DOUBLE_EQ(s.angleDegrees(-10), 180);
    // Maximum below minimum (while one end is being changed): still clamped
    // to the range between the two ends.
    s.min = 10;
    // With the ends swapped, clamping still keeps to [-10, 10], so 20 becomes 10. The fraction is
    // measured from min (10) toward max (-10): 20, clamped to 10, gives 0, and -20 gives 1.
    s.max = -10;
    EXPECT_DOUBLE_EQ(s.clamp(20), 10);
    EXPECT_DOUBLE_EQ(s.fraction(20), 0);
    EXPECT_DOUBLE_EQ(s.fraction(-20), 1);
}

TEST(MeterScale, OtherArcsAreSymmetricAboutTheVertical) {
    MeterScale s;
    s.min = 0;
    s.max = 361;
    s.arcDegrees = 270;
    // A 270-degree arc is centred on 90 degrees, so it runs from 90 + 135 = 225 down to 90 - 135 =
    // -45.
    EXPECT_DOUBLE_EQ(s.angleDegrees(0), 225);
    EXPECT_DOUBLE_EQ(s.angleDegrees(361), -45);
    s.max = 90;
    s.arcDegrees = 90;
    // A 90-degree arc runs from 135 to 45, and 45 on 0..90 is halfway, at 90.
    EXPECT_DOUBLE_EQ(s.angleDegrees(0), 135);
    EXPECT_DOUBLE_EQ(s.angleDegrees(45), 90);
}

TEST(MeterScale, TicksAndLabelsOfTheNoiseMeterScales) {
    struct Case {
        double db;
        std::vector<std::string> labels;
    };
    for (const Case& c : {Case{40, {"-40.0", "-20.0", "0.0", "20.0", "40.0"}},
                          Case{35, {"-35.0", "-17.5", "0.0", "17.5", "35.0"}},
                          Case{25, {"-25.0", "-12.5", "0.0", "12.5", "25.0"}},
                          Case{1, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}}}) {
        const MeterScale s = symmetric(c.db);
        std::vector<std::string> labels;
        // Five ticks split the range into quarters, each label with one decimal, so ±35 gives a
        // tick at 17.5.
        for (double v : s.tickValues()) labels.push_back(s.tickLabel(v));
        EXPECT_EQ(labels, c.labels) << c.db;
    }
    // The quarter steps of 0..361 are not whole numbers, and with no decimals the labels show them
    // rounded, 180.5 as 181.
    MeterScale az;
    az.min = 0;
    az.max = 361;
    az.decimals = 0;
    std::vector<std::string> labels;
    for (double v : az.tickValues()) labels.push_back(az.tickLabel(v));
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "90", "181", "271", "361"})); // 90.25, 180.5, 270.75
}
