#include "station/core/MainChoices.h"

#include <gtest/gtest.h>

using namespace station;

// The main window's lists as the user sees them and the values each entry
// selects; the time stamps carry the plot-speed end with them.
TEST(MainChoices, EntriesAndTheirValues) {
    EXPECT_EQ(platform::choiceTexts(SampleRateChoices()), (std::vector<std::string>{"2.4 MSPS", "1.0 MSPS", "0.3 MSPS"}));
    EXPECT_EQ(platform::choiceValue(SampleRateChoices(), 2), 300000u);
    EXPECT_EQ(platform::choiceTexts(MovingAverageChoices()),
              (std::vector<std::string>{"10", "50", "100", "150", "200", "250", "300", "350", "400"}));
    EXPECT_EQ(platform::choiceValue(MovingAverageChoices(), 0), 11);
    EXPECT_EQ(platform::choiceValue(MovingAverageChoices(), 8), 401);
    EXPECT_FALSE(platform::choiceValue(MovingAverageChoices(), 9));
    EXPECT_EQ(platform::choiceTexts(TimeStampChoices()),
              (std::vector<std::string>{"OFF", "1min", "2min", "4min", "10min"}));
    struct Case {
        int index;
        int32_t minutes, plotSpeedMax;
    };
    for (const Case c : {Case{0, 0, 300}, Case{1, 1, 150}, Case{3, 4, 150}, Case{4, 10, 150}}) {
        EXPECT_EQ(platform::choiceValue(TimeStampChoices(), c.index)->minutes, c.minutes) << c.index;
        EXPECT_EQ(PlotSpeedMaxFor(c.index), c.plotSpeedMax) << c.index;
    }
    EXPECT_EQ(PlotSpeedMaxFor(-1), 300); // nothing chosen counts as "OFF"
}
