// The GO clicker window wired to the station: start and stop, the interval
// error, polling while hidden, the press path on a desktop that has
// PstRotator's button and the Linux desktop that has none.
#include "support/StationFixture.h"

#include "platform/core/DesktopWindows.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/OnOffBut.h"
#include "station/core/MainWindow.h"
#include "station/mapping/GoClickerWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

using testsupport::StationFixture;

namespace {

struct FakeDesktop : platform::DesktopWindows {
    std::vector<std::string> actions;
    std::vector<platform::TopLevelWindow> topLevelWindows() override {
        return {{77, {{78, "ThunderRT6CommandButton", 29, 45, 33, true, true}}}};
    }
    void restoreAndRaise(platform::WindowHandle w) override { actions.push_back("raise " + std::to_string(w)); }
    void click(platform::WindowHandle b) override { actions.push_back("click " + std::to_string(b)); }
};

class ClickerWindow : public StationFixture {
protected:
    void SetUp() override {
        createAllWindows();
        dialogs->entries.clear();
        goClickerWindow->HorizonAzimuthText = [this] { return azimuthText; };
        mainWindow->FlashDistance = 0.5f;
        mainWindow->RotatorAzimuth = 180.0f;
    }
    QStringList memoLines() const {
        const QString t = goClickerWindow->pressLogText->toPlainText();
        return t.isEmpty() ? QStringList{} : t.split(QLatin1Char('\n'));
    }
    QString azimuthText = QStringLiteral("180");
};

} // namespace

TEST_F(ClickerWindow, AsCreated) {
    EXPECT_EQ(goClickerWindow->Caption(), "PstRotator GO Clicker");
    EXPECT_EQ(goClickerWindow->clickerGoButton->text(), "Clicker GO");
    EXPECT_EQ(goClickerWindow->stopButton->text(), "Stop");
    EXPECT_EQ(goClickerWindow->pollIntervalMsEdit->text(), "10000");
    EXPECT_EQ(goClickerWindow->pollIntervalUnitLabel->text(), "ms");
    EXPECT_TRUE(goClickerWindow->azimuthMovedLamp->On());
    EXPECT_FALSE(goClickerWindow->pollTimer->running());
    EXPECT_TRUE(memoLines().isEmpty());
}

TEST_F(ClickerWindow, StartPollsAtTheIntervalAndStopGoesBackToIdle) {
    goClickerWindow->onClickerGoClicked();
    EXPECT_EQ(goClickerWindow->pollTimer->interval(), 10000);
    EXPECT_EQ(goClickerWindow->clickerGoButton->text(), "Clicker started");
    EXPECT_FALSE(goClickerWindow->clickerGoButton->isEnabled());
    goClickerWindow->onStopClicked();
    EXPECT_FALSE(goClickerWindow->pollTimer->running());
    EXPECT_EQ(goClickerWindow->TimerIntervalMs(), 10000); // kept for the next start
    EXPECT_EQ(goClickerWindow->clickerGoButton->text(), "Clicker Go");
    EXPECT_TRUE(goClickerWindow->clickerGoButton->isEnabled());
}

TEST_F(ClickerWindow, IntervalThatIsNoIntegerShowsTheErrorAndDoesNotPoll) {
    goClickerWindow->pollIntervalMsEdit->setText(QStringLiteral("abc"));
    goClickerWindow->clickerGoButton->click(); // as the user does: the error reaches the exception box
    EXPECT_TRUE(dialogs->contains(QStringLiteral("'abc' is not a valid integer value")));
    EXPECT_FALSE(goClickerWindow->pollTimer->running());
    EXPECT_TRUE(goClickerWindow->TimerEnabled());
    EXPECT_EQ(goClickerWindow->clickerGoButton->text(), "Clicker GO");
    EXPECT_TRUE(goClickerWindow->clickerGoButton->isEnabled());
}

TEST_F(ClickerWindow, LinuxHasNoButtonToPressSoThePollOnlyLogs) {
    goClickerWindow->onClickerGoClicked();
    goClickerWindow->onPollTimer(); // 0 -> 180: the LED toggles
    EXPECT_FALSE(goClickerWindow->azimuthMovedLamp->On());
    goClickerWindow->onPollTimer();
    goClickerWindow->onPollTimer();
    EXPECT_EQ(memoLines(), (QStringList{"Stop #1Mis. =0.5AZ =180", "Stop #1Mis. =0.5AZ =180"}));
    goClickerWindow->onStopClicked();
}

TEST_F(ClickerWindow, HiddenWindowGoesOnPollingAndPressing) {
    auto desktop = std::make_shared<FakeDesktop>();
    changeServices([&](platform::Services& s) { s.desktopWindows = desktop; });
    goClickerWindow->show();
    goClickerWindow->pollIntervalMsEdit->setText(QStringLiteral("20"));
    goClickerWindow->onClickerGoClicked();
    goClickerWindow->Close();
    EXPECT_FALSE(goClickerWindow->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return memoLines().size() >= 3; }, 10000));
    const QStringList lines = memoLines();
    EXPECT_EQ(lines[0], "Stop #1Mis. =0.5AZ =180");
    EXPECT_EQ(lines[1], "Stop #2Mis. =0.5AZ =180");
    EXPECT_EQ(lines[2], "Stop #3Mis. =0.5AZ =180");
    ASSERT_GE(desktop->actions.size(), 6u);
    EXPECT_EQ(desktop->actions[0], "raise 77");
    EXPECT_EQ(desktop->actions[1], "click 78");
    goClickerWindow->onStopClicked();
}

TEST_F(ClickerWindow, TheHorizonStopHaltsTheTicksButLeavesTheButtons) {
    goClickerWindow->pollIntervalMsEdit->setText(QStringLiteral("20"));
    goClickerWindow->onClickerGoClicked();
    goClickerWindow->HaltPolling();
    EXPECT_FALSE(goClickerWindow->pollTimer->running());
    EXPECT_EQ(goClickerWindow->clickerGoButton->text(), "Clicker started");
    EXPECT_FALSE(goClickerWindow->clickerGoButton->isEnabled());
    goClickerWindow->onStopClicked(); // the only way back to idle
    EXPECT_TRUE(goClickerWindow->clickerGoButton->isEnabled());
}

TEST_F(ClickerWindow, AMovingAzimuthTogglesTheLedAndPressesNothing) {
    auto desktop = std::make_shared<FakeDesktop>();
    changeServices([&](platform::Services& s) { s.desktopWindows = desktop; });
    goClickerWindow->onClickerGoClicked();
    const bool on = goClickerWindow->azimuthMovedLamp->On();
    for (const char* az : {"123.4", "123.9", "124.1"}) {
        azimuthText = QString::fromLatin1(az);
        goClickerWindow->onPollTimer();
    }
    // 0 -> 123 toggles, 123 -> 123 presses, 123 -> 124 toggles.
    EXPECT_EQ(goClickerWindow->azimuthMovedLamp->On(), on);
    EXPECT_EQ(memoLines(), QStringList{"Stop #1Mis. =0.5AZ =180"});
    EXPECT_EQ(desktop->actions, (std::vector<std::string>{"raise 77", "click 78"}));
    goClickerWindow->onStopClicked();
}
