// The three windows that drive the rotator (sky explorer, 3D scan, noise
// horizon) side by side: one holds the rotator link, the others' launchers
// refuse before they stop anything; the 3D scan's status after an abort; the
// close box in the states a long session leaves; the help picture in front.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/MainWindow.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/mapping/PstRotatorHelpWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QtTest/QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

using testsupport::StationFixture;

namespace {

class RotatorWindows : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        setRunningProcesses({"PstRotator.exe"});
    }
    std::vector<QString> messages() const {
        std::vector<QString> out;
        for (const auto& e : dialogs->entries) out.push_back(e.text);
        return out;
    }
    bool sent(const std::vector<QByteArray>& datagrams, const char* what) {
        return std::find(datagrams.begin(), datagrams.end(), QByteArray(what)) != datagrams.end();
    }
    // The close box: the close event the window system's request becomes,
    // delivered to the native window as Qt does.
    static void closeBox(QWidget* w) {
        ASSERT_NE(w->windowHandle(), nullptr);
        QCloseEvent event;
        QCoreApplication::sendEvent(w->windowHandle(), &event);
    }
};

struct RotatorWindow {
    const char* name; // as the refusal names it
    std::function<void()> open;
    std::function<void()> close;
    std::function<QWidget*()> window;
    std::function<station::RotatorLink&()> link;
};

std::vector<RotatorWindow> rotatorWindows() {
    return {
        {"sky explorer", [] { mainWindow->onSkyExplorerClicked(); }, [] { skyExplorerWindow->onCloseClicked(); },
         [] { return static_cast<QWidget*>(skyExplorerWindow); }, []() -> station::RotatorLink& { return *skyExplorerWindow->Rotator; }},
        {"3D scan window", [] { plotWindow->onViewerClicked(); }, [] { scanWindow->onCloseClicked(); },
         [] { return static_cast<QWidget*>(scanWindow); }, []() -> station::RotatorLink& { return *scanWindow->Rotator; }},
        {"noise horizon window", [] { mainWindow->onNoiseHorizonClicked(); }, [] { noiseHorizonWindow->onCloseClicked(); },
         [] { return static_cast<QWidget*>(noiseHorizonWindow); }, []() -> station::RotatorLink& { return *noiseHorizonWindow->Rotator; }},
    };
}

} // namespace

// Whichever window holds the link, the other two refuse with a message and
// leave everything as it was: the holder's link, its window, a running scan's
// flags, the plot window.
TEST_F(RotatorWindows, OneWindowHoldsTheLinkTheOthersRefuseBeforeStoppingAnything) {
    createAllWindows();
    const auto windows = rotatorWindows();
    for (const RotatorWindow& holder : windows) {
        for (const RotatorWindow& other : windows) {
            if (&holder == &other) continue;
            SCOPED_TRACE(std::string(holder.name) + " open, then " + other.name);
            holder.open();
            ASSERT_TRUE(holder.link().On());
            ASSERT_EQ(station::RotatorLink::Holder(), &holder.link());
            dialogs->entries.clear();
            mainWindow->AbortScan = 0;
            const bool plotShown = plotWindow->isVisible();
            other.open();
            EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("The rotator is in use by the %1.\nClose it "
                                                                      "first; nothing was stopped.")
                                                           .arg(QString::fromLatin1(holder.name))});
            EXPECT_TRUE(holder.link().On());
            EXPECT_TRUE(holder.window()->isVisible());
            EXPECT_FALSE(other.link().On());
            EXPECT_FALSE(other.window()->isVisible());
            EXPECT_EQ(mainWindow->AbortScan, 0);
            EXPECT_EQ(plotWindow->isVisible(), plotShown);
            holder.close();
            EXPECT_EQ(station::RotatorLink::Holder(), nullptr);
        }
    }
    // Once the holder is closed the others open as before.
    dialogs->entries.clear();
    windows[1].open();
    EXPECT_TRUE(windows[1].link().On());
    windows[1].close();
}

// Whatever phase the abort comes in, once the worker has ended the status
// says "Idle" (a phase the worker showed after the abort does not stay).
TEST_F(RotatorWindows, ScanAbortedInAnyPhaseEndsIdle) {
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = 180;
    o.elDeg = 45;
    startPstRotator(o);
    createAllWindows();
    plotWindow->onViewerClicked();
    dialogs->entries.clear();
    const QString moving = QStringLiteral("Moving Elevation");
    struct Case {
        const char* phase;
        std::function<bool()> reached;
        int thenWaitMs;
    };
    const Case cases[] = {
        {"moving", [&] { return scanWindow->statusLabel->text() == moving; }, 0},
        {"polling", [] { return scanWindow->statusLabel->text() == QStringLiteral("Moving Azimuth"); }, 500},
        {"damping", [] { return scanWindow->statusLabel->text() == QStringLiteral("Damping"); }, 0},
        {"reading", [] { return scanWindow->ScanPointsDone >= 3; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        scanWindow->onGoClicked();
        ASSERT_TRUE(scanWindow->Scanning()) << (messages().empty() ? std::string() : messages()[0].toStdString());
        ASSERT_TRUE(QTest::qWaitFor(c.reached, 60000));
        QTest::qWait(c.thenWaitMs);
        scanWindow->onAbortClicked();
        ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 30000));
        QTest::qWait(300);
        EXPECT_EQ(scanWindow->statusLabel->text().toStdString(), "Idle");
        EXPECT_TRUE(scanWindow->goButton->isEnabled());
    }
    scanWindow->onCloseClicked();
}

// The close box after a scan has ended, and while the sky explorer tracks:
// the close path runs (StopCommand sent, the answer port freed).
TEST_F(RotatorWindows, CloseBoxRunsTheClosePathAfterAScanAndWhileTracking) {
    testsupport::SimulatedPstRotator::Options o;
    auto& sim = startPstRotator(o);
    createAllWindows();
    plotWindow->onViewerClicked();
    scanWindow->onGoClicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return scanWindow->ScanPointsDone >= 2; }, 60000));
    scanWindow->onStopClicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 30000));
    sim.Received();
    closeBox(scanWindow);
    EXPECT_FALSE(scanWindow->isVisible());
    EXPECT_FALSE(scanWindow->Rotator->On());
    EXPECT_EQ(station::RotatorLink::Holder(), nullptr);
    EXPECT_TRUE(sent(sim.Received(), "<PST><STOP>1</STOP></PST>"));

    mainWindow->onSkyExplorerClicked();
    ASSERT_TRUE(QTest::qWaitFor([] {
        return !skyExplorerWindow->rotatorAzimuthEdit->text().isEmpty() &&
               !skyExplorerWindow->rotatorElevationEdit->text().isEmpty();
    }, 10000));
    skyExplorerWindow->targetChoice->setItemIndex(2);
    skyExplorerWindow->onTargetChosen();
    mainWindow->FollowSkyTarget(0);
    skyExplorerWindow->targetAzimuthEdit->setText("100.00");
    skyExplorerWindow->targetElevationEdit->setText("30.00");
    skyExplorerWindow->onTrackClicked();
    ASSERT_EQ(skyExplorerWindow->trackingTimer->interval(), 1000);
    skyExplorerWindow->onTrackingTimer();
    sim.Received();
    closeBox(skyExplorerWindow);
    EXPECT_FALSE(skyExplorerWindow->isVisible());
    EXPECT_FALSE(skyExplorerWindow->Rotator->On());
    EXPECT_EQ(skyExplorerWindow->trackingTimer->interval(), 0);
    EXPECT_EQ(station::RotatorLink::Holder(), nullptr);
    EXPECT_TRUE(sent(sim.Received(), "<PST><STOP>1</STOP></PST>"));
    EXPECT_TRUE(mainWindow->skyExplorerButton->isEnabled());
}

// "YES" chosen again leaves the corrected azimuth header where the first
// "YES" put it; "NO" puts it back.
TEST_F(RotatorWindows, AzimuthCorrectionHeaderHasTwoPlaces) {
    createAllWindows();
    const int left = scanWindow->azimuthHeaderLabel->x();
    const double scale = static_cast<double>(scanWindow->width()) / scanWindow->designClientSize().width();
    for (int i = 0; i < 3; ++i) {
        scanWindow->pauseAtCellsCombo->setItemIndex(1);
        scanWindow->onPauseAtCellsChanged();
        EXPECT_NEAR(scanWindow->azimuthHeaderLabel->x(), left - 40 * scale, 1.5) << i;
        EXPECT_EQ(scanWindow->azimuthHeaderLabel->text(), "Azimuth ( corrected )");
    }
    scanWindow->pauseAtCellsCombo->setItemIndex(0);
    scanWindow->onPauseAtCellsChanged();
    EXPECT_EQ(scanWindow->azimuthHeaderLabel->x(), left);
    EXPECT_EQ(scanWindow->azimuthHeaderLabel->text(), "Azimuth");
}

// Shown again from any rotator window while open, the help picture comes to
// the front.
TEST_F(RotatorWindows, HelpPictureShownAgainComesToTheFront) {
    createAllWindows();
    plotWindow->onViewerClicked();
    scanWindow->onPstRotatorSettingsClicked();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pstRotatorHelpWindow));
    scanWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(scanWindow));
    scanWindow->onPstRotatorSettingsClicked();
    EXPECT_TRUE(QTest::qWaitForWindowActive(pstRotatorHelpWindow));
    scanWindow->onCloseClicked();
    mainWindow->onNoiseHorizonClicked();
    noiseHorizonWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(noiseHorizonWindow));
    noiseHorizonWindow->onPstRotatorSettingsClicked();
    EXPECT_TRUE(QTest::qWaitForWindowActive(pstRotatorHelpWindow));
    noiseHorizonWindow->onCloseClicked();
}
