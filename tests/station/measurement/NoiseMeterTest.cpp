// The meter's scale list and its size-level rules.
#include "station/measurement/NoiseMeter.h"

#include <gtest/gtest.h>

using namespace station;

// The list holds ten entries from 40 dB down to 1 dB; an index outside 0..9 gives 0 dB.
TEST(NoiseMeterRules, ScaleList) {
    EXPECT_EQ(platform::choiceTexts(MeterScaleChoices()),
              (std::vector<std::string>{"Scale 40dB", "Scale 35dB", "Scale 30dB", "Scale 25dB", "Scale 20dB",
                                        "Scale 15dB", "Scale 10dB", "Scale 5dB", "Scale 2dB", "Scale 1dB"}));
    const int expected[] = {40, 35, 30, 25, 20, 15, 10, 5, 2, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MeterScaleDbAt(i), expected[i]);
    EXPECT_EQ(MeterScaleDbAt(-1), 0);
    EXPECT_EQ(MeterScaleDbAt(10), 0);
}

// A saved level in -3..4 is used as it is; below -3 gives 0 steps, and above 4 gives 4.
TEST(NoiseMeterRules, SizeStepsAppliedAtCreation) {
    struct Case {
        int level, steps;
    };
    for (Case c : {Case{0, 0}, Case{-1, -1}, Case{-3, -3}, Case{-4, 0}, Case{-100, 0}, Case{1, 1}, Case{3, 3},
                   Case{4, 4}, Case{9, 4}})
        EXPECT_EQ(MeterCreationSteps(c.level), c.steps) << c.level;
}

// Enlarging is refused only at exactly -3, so -4 may go on growing; shrinking is refused at 3 and
// 4.
TEST(NoiseMeterRules, PlusStopsOnlyAtMinusThreeMinusBelowThree) {
    EXPECT_FALSE(MeterCanEnlarge(-3));
    EXPECT_TRUE(MeterCanEnlarge(-4));
    EXPECT_TRUE(MeterCanEnlarge(5));
    EXPECT_TRUE(MeterCanShrink(2));
    EXPECT_TRUE(MeterCanShrink(-7));
    EXPECT_FALSE(MeterCanShrink(3));
    EXPECT_FALSE(MeterCanShrink(4));
}
