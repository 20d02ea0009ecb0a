// The GO clicker's poll: when it presses, the log line, the LED toggles and
// which windows count as PstRotator's GO button.
#include "station/mapping/GoClicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace station::clicker;

namespace {

platform::ChildWindow goButton(platform::WindowHandle handle) {
    return {handle, "ThunderRT6CommandButton", 29, 45, 33, true, true};
}

// A desktop with PstRotator's window, recording what is done to it.
struct FakeDesktop : platform::DesktopWindows {
    std::vector<platform::TopLevelWindow> windows;
    std::vector<std::string> actions;
    std::vector<platform::TopLevelWindow> topLevelWindows() override { return windows; }
    void restoreAndRaise(platform::WindowHandle w) override { actions.push_back("raise " + std::to_string(w)); }
    void click(platform::WindowHandle b) override { actions.push_back("click " + std::to_string(b)); }
};

} // namespace

TEST(GoClicker, LogLineIsOneTextOfSinglePrecisionNumbers) {
    EXPECT_EQ(clickerLogLine(1, 0.5f, 180.0f), "Stop #1Mis. =0.5AZ =180");
    EXPECT_EQ(clickerLogLine(12, 0.1f, 124.4f), "Stop #12Mis. =0.100000001490116AZ =124.400001525879");
    EXPECT_EQ(clickerLogLine(3, 0.0f, 0.0f), "Stop #3Mis. =0AZ =0");
}

TEST(GoClicker, SameWholeDegreePressesAMoveTogglesTheLed) {
    platform::NoDesktopWindows none;
    GoClicker c;
    c.Restart();
    PollResult r = c.Poll(QStringLiteral("123.4"), 0, 0, none);
    EXPECT_TRUE(r.toggleLed); // 0 -> 123
    EXPECT_FALSE(r.logLine);
    r = c.Poll(QStringLiteral("123.9"), 0, 0, none);
    EXPECT_FALSE(r.toggleLed); // both 123: a press attempt
    EXPECT_TRUE(r.logLine);
    r = c.Poll(QStringLiteral("124.1"), 0, 0, none);
    EXPECT_TRUE(r.toggleLed);
    EXPECT_FALSE(r.logLine);
    EXPECT_EQ(c.LastAzimuth, 124);
}

TEST(GoClicker, SixStillPollsPressFiveTimes) {
    FakeDesktop desk;
    desk.windows = {{7, {{8, "Button", 29, 45, 33, true, true}}}, {100, {{101, "Static", 1, 10, 10, true, true}, goButton(102)}}};
    GoClicker c;
    c.Restart();
    std::vector<std::string> lines;
    for (int poll = 0; poll < 6; ++poll) {
        const PollResult r = c.Poll(QStringLiteral("180"), 0.5f, 180.0f, desk);
        if (r.logLine) lines.push_back(r.logLine->toStdString());
        EXPECT_EQ(r.pressed, poll > 0);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Stop #1Mis. =0.5AZ =180", "Stop #2Mis. =0.5AZ =180",
                                               "Stop #3Mis. =0.5AZ =180", "Stop #4Mis. =0.5AZ =180",
                                               "Stop #5Mis. =0.5AZ =180"}));
    ASSERT_EQ(desk.actions.size(), 10u);
    EXPECT_EQ(desk.actions[0], "raise 100");
    EXPECT_EQ(desk.actions[1], "click 102");
    EXPECT_EQ(c.StopNumber, 6);
}

TEST(GoClicker, WithoutAButtonOnlyTheLineIsLogged) {
    platform::NoDesktopWindows linuxDesktop;
    GoClicker c;
    c.Restart();
    c.Poll(QStringLiteral("10"), 0, 10, linuxDesktop);
    for (int i = 0; i < 3; ++i) {
        const PollResult r = c.Poll(QStringLiteral("10.5"), 0, 10, linuxDesktop);
        EXPECT_EQ(r.logLine.value_or("none"), "Stop #1Mis. =0AZ =10"); // never counted up
        EXPECT_FALSE(r.pressed);
    }
}

TEST(GoClicker, TheFirstPollComparesWithTheLastRun) {
    platform::NoDesktopWindows none;
    GoClicker c;
    c.Restart();
    c.Poll(QStringLiteral("42"), 0, 0, none);
    c.Restart(); // "Stop", then "Clicker GO"
    EXPECT_TRUE(c.Poll(QStringLiteral("42.7"), 0, 0, none).logLine);
    GoClicker fresh;
    fresh.Restart();
    EXPECT_TRUE(fresh.Poll(QStringLiteral("0.3"), 0, 0, none).logLine); // 0 before any poll
}

TEST(GoClicker, UnreadableTextKeepsTheLastNumber) {
    platform::NoDesktopWindows none;
    GoClicker c;
    c.Restart();
    c.Poll(QStringLiteral("200.2"), 0, 0, none);
    for (const std::optional<QString>& text :
         {std::optional<QString>(QStringLiteral("abc")), std::optional<QString>(QString()), std::optional<QString>(),
          std::optional<QString>(QStringLiteral("1e400"))}) {
        const PollResult r = c.Poll(text, 0, 0, none);
        EXPECT_TRUE(r.logLine) << (text ? text->toStdString() : "unread");
        EXPECT_DOUBLE_EQ(c.PolledAzimuth, 200.2);
    }
    // A number beyond the int range is held to it, not undefined.
    c.Poll(QStringLiteral("1e30"), 0, 0, none);
    EXPECT_EQ(c.LastAzimuth, 2147483647);
    c.Poll(QStringLiteral("-0.5"), 0, 0, none);
    EXPECT_EQ(c.LastAzimuth, 0);
}

TEST(GoClicker, OnlyTheExactButtonMatches) {
    struct Case {
        platform::ChildWindow w;
        bool match;
    };
    const std::string longName = std::string("ThunderRT6CommandButton") + std::string(200, 'x');
    const Case cases[] = {
        {goButton(1), true},
        {{1, "ThunderRT6CommandButton", 29, 46, 33, true, true}, false},
        {{1, "ThunderRT6CommandButton", 29, 45, 34, true, true}, false},
        {{1, "ThunderRT6CommandButton", 29, 45, 33, true, false}, false}, // disabled
        {{1, "ThunderRT6CommandButton", 29, 45, 33, false, true}, false}, // hidden
        {{1, "ThunderRT6CommandButton", 28, 45, 33, true, true}, false},
        {{1, "thunderrt6commandbutton", 29, 45, 33, true, true}, false},
        {{1, "ThunderRT6CommandButton ", 29, 45, 33, true, true}, false},
        {{1, longName, 29, 45, 33, true, true}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isGoButton(c.w), c.match) << c.w.className << " " << c.w.width;
}

TEST(GoClicker, TheFirstMatchOfTheFirstWindowHoldingOneIsPressed) {
    FakeDesktop desk;
    desk.windows = {{5, {{6, "ThunderRT6CommandButton", 29, 46, 33, true, true}}},
                    {9, {goButton(10), goButton(11)}},
                    {12, {goButton(13)}}};
    const auto found = findGoButton(desk);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->button, 10u);
    EXPECT_EQ(found->topLevel, 9u);
    desk.windows.clear();
    EXPECT_FALSE(findGoButton(desk));
}
