// The sky explorer's rotator decisions: tracking tick, jogs, presets and the
// target table.
#include "platform/core/Errors.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/SkyTracking.h"

#include <gtest/gtest.h>

using namespace station::sky;
namespace rot = station::rotator;

// Each axis is 0.05 off its target here, once below and once above, so neither counts as off and
// the tick sends nothing.
TEST(TrackingTick, OnlyQueriesWithinATenthOfADegree) {
    EXPECT_TRUE(trackingTickCommands("123.4", "123.45", "30.00", "29.95").empty());
    EXPECT_TRUE(trackingTickCommands("123.5", "123.45", "30.00", "30.05").empty());
}

TEST(TrackingTick, BothCommandsWithTheTargetTextsWhenOneAxisIsOff) {
    const std::vector<QByteArray> expected{"<PST><AZIMUTH>123.45</AZIMUTH></PST>",
                                           "<PST><ELEVATION>30.00</ELEVATION></PST>"};
    // The azimuth is 0.2 off, while "30.00" and "30" are the same number. Both commands still go,
    // and the texts in the second and third places are copied into them unchanged ("30.00", not
    // "30").
    EXPECT_EQ(trackingTickCommands("123.65", "123.45", "30.00", "30"), expected);
    EXPECT_EQ(trackingTickCommands("123.45", "123.45", "30.00", "29.8"), expected);
}

TEST(TrackingTick, TextsThatDoNotConvertCountAsZero) {
    // Empty text and "abc" read as 0, so azimuth 0 against 0.05 and elevation 0 against 0 both
    // stay within the limit. An empty text against "5.00" is 5 degrees off.
    EXPECT_TRUE(trackingTickCommands("", "0.05", "abc", "0").empty());
    EXPECT_EQ(trackingTickCommands("", "5.00", "0.00", "").size(), 2u);
}

// A jog adds the step to the read-back value, and past a limit it resends the read-back value
// instead. 359 + 1 = 360 is accepted, so 360 lies inside the azimuth range, while 359.5 + 1 =
// 360.5 does not.
TEST(Jogs, StepWithinRangeElseResendTheCurrentValue) {
    EXPECT_EQ(jogCommand(JogAxis::Azimuth, "359.5", +1), QByteArray("<PST><AZIMUTH>359.5</AZIMUTH></PST>"));
    EXPECT_EQ(jogCommand(JogAxis::Azimuth, "359", +1), QByteArray("<PST><AZIMUTH>360</AZIMUTH></PST>"));
    EXPECT_EQ(jogCommand(JogAxis::Azimuth, "10.5", -1), QByteArray("<PST><AZIMUTH>9.5</AZIMUTH></PST>"));
    // 0.4 - 1 falls below elevation 0, so the read-back is resent. It prints as 0.400000005960464,
    // the single-precision 0.4 written to 15 significant digits.
    EXPECT_EQ(jogCommand(JogAxis::Elevation, "0.4", -1),
              QByteArray("<PST><ELEVATION>0.400000005960464</ELEVATION></PST>"));
    EXPECT_EQ(jogCommand(JogAxis::Elevation, "89.5", +1), QByteArray("<PST><ELEVATION>89.5</ELEVATION></PST>"));
    EXPECT_EQ(jogCommand(JogAxis::Elevation, "45", +1), QByteArray("<PST><ELEVATION>46</ELEVATION></PST>"));
    // A read-back that does not convert gives no command at all, unlike the tick, which counts
    // such texts as 0.
    EXPECT_FALSE(jogCommand(JogAxis::Azimuth, "", +1).has_value());
}

// Only the limit in the step's own direction is checked. From 400 a step down gives 399 although
// 400 is past 360, and from -5 a step up gives -4. A step further out resends the read-back value.
TEST(Jogs, EachDirectionChecksOnlyItsOwnLimit) {
    // Rotators with an overlap range read back beyond the other limit.
    struct Case {
        JogAxis axis;
        const char* readBack;
        int step;
        const char* command;
    };
    const Case cases[] = {
        {JogAxis::Azimuth, "400", -1, "<PST><AZIMUTH>399</AZIMUTH></PST>"},
        {JogAxis::Azimuth, "-5", +1, "<PST><AZIMUTH>-4</AZIMUTH></PST>"},
        {JogAxis::Azimuth, "-5", -1, "<PST><AZIMUTH>-5</AZIMUTH></PST>"},
        {JogAxis::Azimuth, "400", +1, "<PST><AZIMUTH>400</AZIMUTH></PST>"},
        {JogAxis::Elevation, "-3", +1, "<PST><ELEVATION>-2</ELEVATION></PST>"},
        {JogAxis::Elevation, "95", -1, "<PST><ELEVATION>94</ELEVATION></PST>"},
        {JogAxis::Elevation, "95", +1, "<PST><ELEVATION>95</ELEVATION></PST>"},
        {JogAxis::Elevation, "-3", -1, "<PST><ELEVATION>-3</ELEVATION></PST>"},
        {JogAxis::Elevation, "0", -1, "<PST><ELEVATION>0</ELEVATION></PST>"},
        {JogAxis::Azimuth, "360", +1, "<PST><AZIMUTH>360</AZIMUTH></PST>"},
    };
    // value_or("") turns a missing command into a string that fails the comparison, and the stream
    // names the read-back and step of the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(jogCommand(c.axis, c.readBack, c.step).value_or("").toStdString(), c.command)
            << c.readBack << " " << c.step;
}

// 120.3 is kept as 120.300003051758, its single-precision value, and an elevation of 400 is stored
// unchecked. The last argument alone decides Enabled: false gives 0, true gives 1.
TEST(Presets, ApplyStoresInSinglePrecisionAndEnablesOnlyWithPstRotator) {
    station::RotatorPreset p;
    applyRotatorPreset(p, "South", "120.3", "400", false);
    EXPECT_EQ(p.Name, "South");
    EXPECT_EQ(generalFromSingle(p.Azimuth), "120.300003051758");
    EXPECT_EQ(p.Elevation, 400.0f); // no range test
    EXPECT_EQ(p.Enabled, 0);
    applyRotatorPreset(p, "South", "120.3", "45", true);
    EXPECT_EQ(p.Enabled, 1);
}

// The texts are converted one after another, so a bad elevation throws after Name and Azimuth are
// written, and Elevation keeps its 12.
TEST(Presets, ApplyWithABadElevationKeepsTheNameAndAzimuthAlreadyStored) {
    station::RotatorPreset p;
    p.Elevation = 12;
    EXPECT_THROW(applyRotatorPreset(p, "East", "90", "", true), platform::EConvertError);
    EXPECT_EQ(p.Name, "East");
    EXPECT_EQ(p.Azimuth, 90.0f);
    EXPECT_EQ(p.Elevation, 12.0f);
    EXPECT_EQ(p.Enabled, 0);
    // A comma is not taken as a decimal point, so "12,5" fails as an azimuth.
    EXPECT_THROW(applyRotatorPreset(p, "East", "12,5", "1", true), platform::EConvertError);
}

TEST(Presets, ResetGivesTheUnsetPreset) {
    station::RotatorPreset p{"X", 10, 20, 1};
    resetRotatorPreset(p);
    EXPECT_EQ(p.Name, "NA");
    EXPECT_EQ(p.Azimuth, 0);
    EXPECT_EQ(p.Elevation, 0);
    EXPECT_EQ(p.Enabled, 0);
}

// Target 4 reads SkySources slot 3, one below its index, and its declination is written with two
// decimals. Target 0 takes the Sun's own fields instead, so -4.5 gives "-4.50".
TEST(Targets, TableOfTheTargetsGroup) {
    EXPECT_STREQ(skyTarget(0).item, "Sun");
    EXPECT_EQ(skyTarget(0).trackerTimer, 4);
    EXPECT_EQ(skyTarget(4).trackerTimer, 8);
    EXPECT_STREQ(skyTarget(4).item, "Cassiopea A");
    station::StationState s;
    s.SkySources[3] = {QStringLiteral("23:23:25"), 23.39, 58.83};
    s.SunRaText = QStringLiteral("01:02:03");
    s.SunDec = -4.5f;
    EXPECT_EQ(targetCoordinates(4, s).raText, "23:23:25");
    EXPECT_EQ(targetCoordinates(4, s).decText, "58.83");
    EXPECT_EQ(targetCoordinates(0, s).raText, "01:02:03");
    EXPECT_EQ(targetCoordinates(0, s).decText, "-4.50");
}
