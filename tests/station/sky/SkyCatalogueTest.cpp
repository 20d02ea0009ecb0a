// The fixed-source catalogue, the trackers' table and the Moon age.
#include "station/sky/MoonAge.h"
#include "station/sky/SkySources.h"

#include <gtest/gtest.h>

using namespace station;

// fillSkySources fills a fixed-size array in catalogue order. Each entry's text, hours and
// declination are compared exactly. The hours are not worked out from the text: "19:59:28" would
// come to 19.99111, but the table holds 19.991.
TEST(SkyCatalogue, SourcesByMeaning) {
    std::array<SkySource, SkySourceCount> s{};
    fillSkySources(s);
    struct Row {
        const char* text;
        double raHours, decDeg;
    };
    // The rows must stay in the same order as fillSkySources writes them, because row i is
    // compared with s[i].
    const Row expected[] = {
        {"19:59:28", 19.991, 40.73},   {"05:34:32", 5.575, 22.016},
        {"12:30:49", 12.5137, 12.3831}, {"23:23:25", 23.39, 58.83},
        {"17:45:12", 17.768, -28.85},  {"12:29:06", 12.485, 2.0524},
        {"23:09:04", 23.151346666666665, 48.7066}, {"05:08:03", 5.134305553333333, 26.0605556},
    };
    for (int i = 0; i < SkySourceCount; ++i) {
        EXPECT_EQ(s[i].RaText, expected[i].text) << i;
        EXPECT_EQ(s[i].RaHours, expected[i].raHours) << i;
        EXPECT_EQ(s[i].Dec, expected[i].decDeg) << i;
    }
}

// Each tracker carries its own sourceIndex into the filled array, so this checks that every
// tracker looks up the coordinates of the source it is named for.
TEST(SkyCatalogue, TrackersAnswerToTheirTargets) {
    std::array<SkySource, SkySourceCount> s{};
    fillSkySources(s);
    // Timer, target index, name, right ascension and declination as tabled.
    struct Row {
        int target;
        const char* name;
        double raHours, decDeg;
    };
    const Row expected[] = {
        {2, "Cygnus A", 19.991, 40.73},         {3, "Taurus A", 5.575, 22.016},
        {4, "Cassiopeia A", 23.39, 58.83},      {5, "Sagittarius A", 17.768, -28.85},
        {6, "Virgo A", 12.5137, 12.3831},       {7, "3C273", 12.485, 2.0524},
        {8, "FRB 20220912A", 23.151346666666665, 48.7066},
        {9, "FRB 20201124A", 5.134305553333333, 26.0605556},
    };
    // The loop runs over the tracker table's size, so expected needs at least as many rows as
    // there are trackers.
    for (size_t i = 0; i < sky::FixedSourceTrackers.size(); ++i) {
        const auto& t = sky::FixedSourceTrackers[i];
        EXPECT_EQ(t.targetIndex, expected[i].target);
        EXPECT_STREQ(t.name, expected[i].name);
        EXPECT_EQ(s[t.sourceIndex].RaHours, expected[i].raHours) << t.name;
        EXPECT_EQ(s[t.sourceIndex].Dec, expected[i].decDeg) << t.name;
    }
}

// Expected ages from the proleptic Gregorian day number with the same
// single-precision steps, computed independently (Python, struct 'f').
TEST(MoonAge, DaysSinceTheReferenceNewMoon) {
    // Each case gives a civil date and the float age that an independent calculation produced.
    struct Case {
        int y, m, d;
        float age;
    };
    // 6 January 2000 gives age 0.0, the date the ages are counted from.
    const Case cases[] = {
        {2000, 1, 6, 0.0f},
        {2026, 12, 13, 4.509525299072266f},
        {2024, 1, 15, 4.589730739593506f}, // January: month 13 of the year before
        {2024, 3, 1, 21.059770584106445f}, // March: no shift
        {2025, 2, 28, 1.1697369813919067f},
        {2026, 8, 5, 22.16011619567871f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(moonAgeDays(c.y, c.m, c.d), c.age) << c.y << "-" << c.m << "-" << c.d;
    // A sweep every seven years, on the 17th of each month, checks that ages wrap into 0 to 29.53
    // days and never go negative.
    for (int y = 1990; y <= 2040; y += 7)
        for (int m = 1; m <= 12; ++m) {
            float a = moonAgeDays(y, m, 17);
            EXPECT_GE(a, 0.0f);
            EXPECT_LE(a, 29.53f);
        }
}
