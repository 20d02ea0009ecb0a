// The GO clicker window wired to the station: start and stop, the interval
// error, polling while hidden, the press path on a desktop that has
// PstRotator's button and the Linux desktop that has none.
#include "support/StationFixture.h"

#include "platform/core/DesktopWindows.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/OnOffBut.h"
#include "station/core/Unit1.h"
#include "station/mapping/Unit200.h"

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
        Form200->HorizonAzimuthText = [this] { return azimuthText; };
        Form1->FlashDistance = 0.5f;
        Form1->RotatorAzimuth = 180.0f;
    }
    QStringList memoLines() const {
        const QString t = Form200->Memo1->toPlainText();
        return t.isEmpty() ? QStringList{} : t.split(QLatin1Char('\n'));
    }
    QString azimuthText = QStringLiteral("180");
};

} // namespace

TEST_F(ClickerWindow, AsCreated) {
    EXPECT_EQ(Form200->Caption(), "PstRotator GO Clicker");
    EXPECT_EQ(Form200->Button1->text(), "Clicker GO");
    EXPECT_EQ(Form200->Button2->text(), "Stop");
    EXPECT_EQ(Form200->Edit1->text(), "10000");
    EXPECT_EQ(Form200->Label1->text(), "ms");
    EXPECT_TRUE(Form200->OnOffBut1->On());
    EXPECT_FALSE(Form200->Timer1->running());
    EXPECT_TRUE(memoLines().isEmpty());
}

TEST_F(ClickerWindow, StartPollsAtTheIntervalAndStopGoesBackToIdle) {
    Form200->Button1Click();
    EXPECT_EQ(Form200->Timer1->interval(), 10000);
    EXPECT_EQ(Form200->Button1->text(), "Clicker started");
    EXPECT_FALSE(Form200->Button1->isEnabled());
    Form200->Button2Click();
    EXPECT_FALSE(Form200->Timer1->running());
    EXPECT_EQ(Form200->TimerIntervalMs(), 10000); // kept for the next start
    EXPECT_EQ(Form200->Button1->text(), "Clicker Go");
    EXPECT_TRUE(Form200->Button1->isEnabled());
}

TEST_F(ClickerWindow, IntervalThatIsNoIntegerShowsTheErrorAndDoesNotPoll) {
    Form200->Edit1->setText(QStringLiteral("abc"));
    Form200->Button1->click(); // as the user does: the error reaches the exception box
    EXPECT_TRUE(dialogs->contains(QStringLiteral("'abc' is not a valid integer value")));
    EXPECT_FALSE(Form200->Timer1->running());
    EXPECT_TRUE(Form200->TimerEnabled());
    EXPECT_EQ(Form200->Button1->text(), "Clicker GO");
    EXPECT_TRUE(Form200->Button1->isEnabled());
}

TEST_F(ClickerWindow, LinuxHasNoButtonToPressSoThePollOnlyLogs) {
    Form200->Button1Click();
    Form200->Timer1Timer(); // 0 -> 180: the LED toggles
    EXPECT_FALSE(Form200->OnOffBut1->On());
    Form200->Timer1Timer();
    Form200->Timer1Timer();
    EXPECT_EQ(memoLines(), (QStringList{"Stop #1Mis. =0.5AZ =180", "Stop #1Mis. =0.5AZ =180"}));
    Form200->Button2Click();
}

TEST_F(ClickerWindow, HiddenWindowGoesOnPollingAndPressing) {
    auto desktop = std::make_shared<FakeDesktop>();
    changeServices([&](platform::Services& s) { s.desktopWindows = desktop; });
    Form200->show();
    Form200->Edit1->setText(QStringLiteral("20"));
    Form200->Button1Click();
    Form200->Close();
    EXPECT_FALSE(Form200->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return memoLines().size() >= 3; }, 10000));
    const QStringList lines = memoLines();
    EXPECT_EQ(lines[0], "Stop #1Mis. =0.5AZ =180");
    EXPECT_EQ(lines[1], "Stop #2Mis. =0.5AZ =180");
    EXPECT_EQ(lines[2], "Stop #3Mis. =0.5AZ =180");
    ASSERT_GE(desktop->actions.size(), 6u);
    EXPECT_EQ(desktop->actions[0], "raise 77");
    EXPECT_EQ(desktop->actions[1], "click 78");
    Form200->Button2Click();
}

TEST_F(ClickerWindow, TheHorizonStopHaltsTheTicksButLeavesTheButtons) {
    Form200->Edit1->setText(QStringLiteral("20"));
    Form200->Button1Click();
    Form200->HaltPolling();
    EXPECT_FALSE(Form200->Timer1->running());
    EXPECT_EQ(Form200->Button1->text(), "Clicker started");
    EXPECT_FALSE(Form200->Button1->isEnabled());
    Form200->Button2Click(); // the only way back to idle
    EXPECT_TRUE(Form200->Button1->isEnabled());
}

TEST_F(ClickerWindow, AMovingAzimuthTogglesTheLedAndPressesNothing) {
    auto desktop = std::make_shared<FakeDesktop>();
    changeServices([&](platform::Services& s) { s.desktopWindows = desktop; });
    Form200->Button1Click();
    const bool on = Form200->OnOffBut1->On();
    for (const char* az : {"123.4", "123.9", "124.1"}) {
        azimuthText = QString::fromLatin1(az);
        Form200->Timer1Timer();
    }
    // 0 -> 123 toggles, 123 -> 123 presses, 123 -> 124 toggles.
    EXPECT_EQ(Form200->OnOffBut1->On(), on);
    EXPECT_EQ(memoLines(), QStringList{"Stop #1Mis. =0.5AZ =180"});
    EXPECT_EQ(desktop->actions, (std::vector<std::string>{"raise 77", "click 78"}));
    Form200->Button2Click();
}
