// Rules of the plot window without widgets: Y choices, zoom, X reset, size
// presets, caption, time markers, elapsed time.
#include "station/measurement/PlotRules.h"

#include "platform/core/Errors.h"
#include "station/measurement/MeasurementFiles.h"

#include <gtest/gtest.h>

using namespace station;

TEST(PlotRules, YChoicesAndWhichAreChecked) {
    const auto max = platform::choiceTexts(YMaxChoices());
    ASSERT_EQ(max.size(), 9u);
    EXPECT_EQ(max.front(), "45dB");
    EXPECT_EQ(max.back(), "5dB");
    const auto min = platform::choiceTexts(YMinChoices());
    ASSERT_EQ(min.size(), 4u);
    EXPECT_EQ(min.front(), "-5dB");
    EXPECT_EQ(min.back(), "10dB");
    EXPECT_EQ(YMaxChoiceAt(6)->db, 15);
    EXPECT_FALSE(YMaxChoiceAt(6)->checked);
    EXPECT_TRUE(YMaxChoiceAt(7)->checked);
    EXPECT_EQ(YMaxChoiceAt(8)->db, 5);
    EXPECT_FALSE(YMaxChoiceAt(-1));
    EXPECT_FALSE(YMaxChoiceAt(9));
    EXPECT_FALSE(YMinChoiceAt(1)->checked);
    EXPECT_EQ(YMinChoiceAt(1)->db, 0);
    EXPECT_TRUE(YMinChoiceAt(2)->checked);
    EXPECT_FALSE(YMinChoiceAt(4));
}

TEST(PlotRules, ZoomSpansShrinkByTwoUntilEmpty) {
    const int spans[] = {10, 8, 6, 4, 2, 0};
    for (int step = 0; step < 6; ++step) {
        const YRange r = ZoomRange(20, step);
        EXPECT_EQ(r.max - r.min, spans[step]);
        EXPECT_EQ(r.min + r.max, 40); // centred
    }
}

TEST(PlotRules, XResetKeepsTheLastFiveHundredReadings) {
    EXPECT_EQ(XResetRange(500, 0).min, 0);
    EXPECT_EQ(XResetRange(500, 500).max, 500);
    EXPECT_EQ(XResetRange(500, 730).min, 230);
    EXPECT_EQ(XResetRange(500, 730).max, 730);
}

TEST(PlotRules, SizePresetsPerLevel) {
    struct Case {
        PlotPreset preset;
        int level, w, h, chart;
    } cases[] = {
        {PlotPreset::Big, 0, 1450, 600, 1178},    {PlotPreset::Big, 2, 815, 337, 662},
        {PlotPreset::Default, 0, 744, 600, 472},  {PlotPreset::Default, 1, 558, 450, 354},
        {PlotPreset::Default, 2, 418, 337, 265},  {PlotPreset::Medium, 1, 824, 450, 618},
    };
    for (const Case& c : cases) {
        const auto s = PlotPresetSizeAt(c.preset, c.level);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->width, c.w);
        EXPECT_EQ(s->height, c.h);
        EXPECT_EQ(s->chartWidth, c.chart);
    }
    EXPECT_FALSE(PlotPresetSizeAt(PlotPreset::Default, 3));
    EXPECT_FALSE(PlotPresetSizeAt(PlotPreset::Default, -1));
}

TEST(PlotRules, MeasurementCaption) {
    MeasurementSettings s{"0", 1420000000, 49, 2400000};
    EXPECT_EQ(MeasurementChartCaption(s), "SARVEN HOLT  Freq=1420Mhz,  gain=24.5dB, MSPS=2.4");
    s = {"9750", 1200500000, 40, 300000};
    EXPECT_EQ(MeasurementChartCaption(s), "SARVEN HOLT  Freq=10950Mhz,  gain=20dB, MSPS=0.3");
    s.loText = "x";
    EXPECT_THROW(MeasurementChartCaption(s), platform::EConvertError);
}

TEST(PlotRules, TimeMarkersEveryTenMinutesOfEachHour) {
    // One tick per elapsed minute, 70 minutes, more than 10 points plotted.
    int32_t count = 0;
    std::vector<int> drawnAt;
    for (int minute = 0; minute < 70; ++minute) {
        const TimeMarkerStep step = TimeMarkerStepFor(10, count, minute % 60, 100);
        if (step.draw) drawnAt.push_back(minute);
        count = step.count;
    }
    EXPECT_EQ(drawnAt, (std::vector<int>{0, 10, 20, 30, 40, 50, 60}));
    // Only the first tick of a minute stamps: the count has moved on.
    EXPECT_FALSE(TimeMarkerStepFor(10, 1, 0, 100).due);
    // Off: nothing, ever.
    EXPECT_FALSE(TimeMarkerStepFor(0, 0, 0, 100).due);
    // Ten points or fewer: not drawn, but counted.
    const TimeMarkerStep early = TimeMarkerStepFor(4, 0, 0, 10);
    EXPECT_TRUE(early.due);
    EXPECT_FALSE(early.draw);
    EXPECT_EQ(early.count, 1);
    // The sixtieth minute of markers every minute returns the count to 0.
    EXPECT_EQ(TimeMarkerStepFor(1, 59, 59, 100).count, 0);
}

TEST(PlotRules, TimeMarkerLabelStopsBeforeTheSecondColon) {
    EXPECT_EQ(TimeMarkerLabel("14:05:33"), "14:05");
    EXPECT_EQ(TimeMarkerLabel("9:05:33"), "9:05");
    EXPECT_EQ(TimeMarkerLabel("1:2:3"), "1:2");
    EXPECT_EQ(TimeMarkerLabel("abcdefgh"), "abcde");
    EXPECT_EQ(TimeMarkerLabel("14"), "14");
}

TEST(PlotRules, ElapsedTimeWithinOneDay) {
    const double hour = 1.0 / 24, minute = hour / 60, second = minute / 60;
    EXPECT_EQ(ElapsedText(ElapsedBetween(0, 1 * hour + 2 * minute + 3.4 * second)), "01:02:03");
    // Either order, rounded to the millisecond.
    EXPECT_EQ(ElapsedText(ElapsedBetween(10 + 59.9996 * second, 10)), "00:01:00");
    // A day or more: hours modulo 24.
    EXPECT_EQ(ElapsedText(ElapsedBetween(100, 100 + 1 + 25 * hour)), "01:00:00");
}

TEST(PlotRules, TimeMarkerLabelIsHoursAndMinutes) {
    EXPECT_EQ(TimeMarkerLabel(LongTimeText(QTime(14, 5, 33))), "14:05");
}

TEST(PlotRules, LiveRepaintOnlyForAChangeAndAtMostEvery40Ms) {
    struct Case {
        bool stale;
        int64_t now, last;
        bool due;
    };
    const Case cases[] = {
        {false, 1000, 0, false},   // nothing new: no picture however long ago
        {true, 1000, 0, true},     // new and long ago
        {true, 1039, 1000, false}, // new, but a picture 39 ms ago
        {true, 1040, 1000, true},  // 40 ms: due
        {true, 10, 1000, true},    // a clock that went back never holds a change back
    };
    for (const Case& c : cases)
        EXPECT_EQ(station::LiveRepaintDue(c.stale, c.now, c.last), c.due) << c.now << " " << c.last;
}
