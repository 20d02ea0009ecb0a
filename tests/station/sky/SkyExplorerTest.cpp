// The sky explorer, the presets window and the help picture, driven end to
// end against the simulated PstRotator: the datagrams it receives are checked
// exactly.
#include "support/StationFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/ExitRequest.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/MainWindow.h"
#include "platform/core/FileIO.h"
#include "station/mapping/PstRotatorHelpWindow.h"
#include "station/mapping/MappingLoggerWindow.h"
#include "station/sky/SkyMap.h"
#include "station/sky/SkyExplorerWindow.h"
#include "station/sky/RotatorPresetsWindow.h"
#include "support/CaptionLayout.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>

using Datagrams = std::vector<QByteArray>;

// Datagrams print as text in failure messages.
void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

namespace {

// PstRotator gets these exact bytes. Tests compare whole datagram lists in the order they were
// sent.
const QByteArray Stop("<PST><STOP>1</STOP></PST>");
const QByteArray Track0("<PST><TRACK>0</TRACK></PST>");
const QByteArray AzQ("<PST>AZ?</PST>");
const QByteArray ElQ("<PST>EL?</PST>");

// Builds on the station fixture, which supplies mainWindow, skyExplorerWindow, pstRotator, dialogs
// and the window helpers used by plain name.
class SkyExplorer : public testsupport::StationFixture {
protected:


    // The station with PstRotator running at `az`, `el`, the sky explorer
    // opened and its first answers in.
    void openWithPstRotator(testsupport::SimulatedPstRotator::Options o = {}) {
        startPstRotator(o);
        createAllWindows();
        mainWindow->onSkyExplorerClicked();
        // Only a normal simulator answers, so the wait for both edits to fill is skipped for other
        // behaviours, which would otherwise wait out the 5 s deadline.
        if (o.behaviour == "normal") {
            EXPECT_TRUE(pumpUntil([] { return !skyExplorerWindow->rotatorAzimuthEdit->text().isEmpty() && !skyExplorerWindow->rotatorElevationEdit->text().isEmpty(); }));
        }
        // Received() hands over and clears what the simulator has taken in so far. Draining here
        // lets each test start with an empty log.
        pstRotator->Received();
    }

    // Runs the UI thread's events until `done`.
    template <typename Pred>
    bool pumpUntil(Pred done, int ms = 5000) {
        // Events are handled every 2 ms until the deadline. The last call to done() means a
        // condition met right at the deadline still counts as success.
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return done();
    }
    // Runs the UI thread's events for a while (answers that might arrive).
    void settle(int ms = 200) {
        // The condition is never true, so this just handles events for the full time, letting late
        // answers arrive.
        pumpUntil([] { return false; }, ms);
    }
};

} // namespace

// Without a simulated program, the window opens with tracking disabled, the rotator column hidden,
// every rotator button greyed out and preset 1 showing "NA".
TEST_F(SkyExplorer, CreatedWithoutPstRotatorDisablesTracking) {
    createAllWindows();
    EXPECT_EQ(RotatorProgramFound, 0);
    EXPECT_EQ(skyExplorerWindow->statusLineLabel->text(), "PstRotator not active : TRACKING DISABLED");
    EXPECT_TRUE(skyExplorerWindow->rotatorAzimuthEdit->isHidden());
    for (QPushButton* b : {skyExplorerWindow->trackButton, skyExplorerWindow->stopTrackingButton, skyExplorerWindow->preset1Button, skyExplorerWindow->preset2Button, skyExplorerWindow->preset3Button,
                           skyExplorerWindow->presetStopButton})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(skyExplorerWindow->preset1Button->text(), "NA");
}

TEST_F(SkyExplorer, OpeningFindsTheSimulatedPstRotatorAndShowsItsPosition) {
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = 123.4;
    o.elDeg = 12;
    startPstRotator(o);
    createAllWindows();
    // The status line is set when the windows are created, before the sky explorer is opened.
    EXPECT_EQ(skyExplorerWindow->statusLineLabel->text(), "PstRotator active : TRACKING ENABLED");
    mainWindow->onSkyExplorerClicked();
    EXPECT_EQ(skyExplorerWindow->PstRotatorActive, 1);
    // Opening sends track-off first, then the elevation query, then the azimuth query.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Track0, ElQ, AzQ}));
    // The edits show the parsed number rendered again, so 12 shows as "12", not "12.0".
    EXPECT_TRUE(pumpUntil([] { return skyExplorerWindow->rotatorAzimuthEdit->text() == "123.4" && skyExplorerWindow->rotatorElevationEdit->text() == "12"; }));
    // Track stays disabled until a target is chosen.
    EXPECT_FALSE(skyExplorerWindow->trackButton->isEnabled());
}

TEST_F(SkyExplorer, ChoosingATargetStopsQueriesAndRunsOnlyItsTracker) {
    openWithPstRotator();
    // The items in the target choice line up with the tracker order below, so index 3 is both
    // Taurus A and the fourth timer.
    skyExplorerWindow->targetChoice->setItemIndex(3); // Taurus A
    skyExplorerWindow->onTargetChosen();
    // Choosing a target first sends Stop, then repeats the opening sequence.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Track0, ElQ, AzQ}));
    platform::TTimer* trackers[] = {mainWindow->sunTrackerTimer, mainWindow->moonTrackerTimer, mainWindow->cygnusATrackerTimer, mainWindow->taurusATrackerTimer, mainWindow->cassiopeiaATrackerTimer,
                                    mainWindow->sagittariusATrackerTimer, mainWindow->virgoATrackerTimer, mainWindow->quasar3C273TrackerTimer, mainWindow->frb20220912ATrackerTimer, mainWindow->frb20201124ATrackerTimer};
    // Only the chosen target's tracker runs, at 1000 ms; every other tracker has interval 0.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(trackers[i]->interval(), i == 3 ? 1000 : 0) << i;
    EXPECT_EQ(skyExplorerWindow->targetRightAscensionEdit->text(), "05:34:32");
    // The declination 22.016 is shown rounded to two decimals.
    EXPECT_EQ(skyExplorerWindow->targetDeclinationEdit->text(), "22.02");
    EXPECT_TRUE(skyExplorerWindow->trackButton->isEnabled());
    EXPECT_EQ(skyExplorerWindow->modeLabel->text(), "Manual");
}

TEST_F(SkyExplorer, TrackFollowsTheTargetAndStopsSendingOnceThere) {
    openWithPstRotator();
    skyExplorerWindow->targetChoice->setItemIndex(2);
    skyExplorerWindow->onTargetChosen();
    mainWindow->FollowSkyTarget(0); // the test writes the target itself
    // The target edits hold the texts that the tick will send word for word.
    skyExplorerWindow->targetAzimuthEdit->setText("100.00");
    skyExplorerWindow->targetElevationEdit->setText("30.00");
    pstRotator->Received();
    skyExplorerWindow->onTrackClicked();
    // Track first asks for the current position, then turns off PstRotator's own tracking and asks
    // again.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ, Track0, ElQ, AzQ}));
    EXPECT_EQ(skyExplorerWindow->trackingTimer->interval(), 1000);
    // The jog buttons become usable once tracking starts.
    EXPECT_TRUE(skyExplorerWindow->azimuthUpButton->isEnabled());
    // The test runs the ticks itself.
    skyExplorerWindow->trackingTimer->setInterval(0);
    // The rotator stands at 180, 45: the tick sends both target texts.
    skyExplorerWindow->onTrackingTimer();
    EXPECT_EQ(skyExplorerWindow->modeLabel->text(), "Auto tracking");
    EXPECT_EQ(pstRotator->Received(),
              (Datagrams{AzQ, ElQ, "<PST><AZIMUTH>100.00</AZIMUTH></PST>", "<PST><ELEVATION>30.00</ELEVATION></PST>"}));
    // The simulator moves straight to each commanded angle, so its position matches the texts that
    // were sent.
    EXPECT_EQ(pstRotator->Position(), std::make_pair(100.0, 30.0));
    // The tick's own answers arrive after it: the next tick still sees the
    // old position and sends again; once the answers show the rotator on
    // target, a tick only asks.
    settle(100);
    // Answers to the first tick's queries have now arrived, but the tick compares before its own
    // new answers come in, so it sends again.
    skyExplorerWindow->onTrackingTimer();
    EXPECT_EQ(pstRotator->Received(),
              (Datagrams{AzQ, ElQ, "<PST><AZIMUTH>100.00</AZIMUTH></PST>", "<PST><ELEVATION>30.00</ELEVATION></PST>"}));
    EXPECT_TRUE(pumpUntil([] { return skyExplorerWindow->rotatorAzimuthEdit->text() == "100" && skyExplorerWindow->rotatorElevationEdit->text() == "30"; }));
    skyExplorerWindow->onTrackingTimer();
    // With both edits showing the target, a tick only asks for the position.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ}));
    skyExplorerWindow->onStopTrackingClicked();
    // Stop tracking sends a single Stop, halts the timer and sets the mode back to Manual.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop}));
    EXPECT_EQ(skyExplorerWindow->trackingTimer->interval(), 0);
    EXPECT_EQ(skyExplorerWindow->modeLabel->text(), "Manual");
}

TEST_F(SkyExplorer, TrackWithASilentPstRotatorSaysSoAndTheStationRunsOn) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = "silent";
    openWithPstRotator(o);
    skyExplorerWindow->targetChoice->setItemIndex(0);
    skyExplorerWindow->onTargetChosen();
    skyExplorerWindow->targetAzimuthEdit->setText("10.00");
    skyExplorerWindow->targetElevationEdit->setText("20.00");
    // A silent program must not throw out of the click handler. The problem is reported in a
    // dialog instead.
    EXPECT_NO_THROW(skyExplorerWindow->onTrackClicked());
    EXPECT_TRUE(dialogs->contains("ERROR : PstRotator is running, but it is not responding correctly \n"
                                  "Please check PstRotator Settings "));
    // After the failure, the timer is not started and Track stays available for another try.
    EXPECT_EQ(skyExplorerWindow->trackingTimer->interval(), 0);
    EXPECT_TRUE(skyExplorerWindow->trackButton->isEnabled());
}

TEST_F(SkyExplorer, TrackWithoutATargetAsksForOne) {
    openWithPstRotator();
    skyExplorerWindow->onTrackClicked();
    EXPECT_TRUE(dialogs->contains("Please enter target to track"));
    // Without a target, nothing is sent at all.
    EXPECT_TRUE(pstRotator->Received().empty());
}

TEST_F(SkyExplorer, MalformedAndOversizedAnswersMoveNoValue) {
    // Each behaviour gets a freshly opened station, so the first pass cannot affect the second.
    for (const char* behaviour : {"malformed", "oversized"}) {
        SCOPED_TRACE(behaviour);
        testsupport::SimulatedPstRotator::Options o;
        o.azDeg = 33;
        o.elDeg = 44;
        openWithPstRotator(o);
        // The behaviour is switched after opening, so the edits already hold the good values 33
        // and 44.
        pstRotator->Control(QStringLiteral("behaviour ") + behaviour);
        for (int i = 0; i < 8; ++i) {
            skyExplorerWindow->Rotator->AskAzimuth();
            skyExplorerWindow->Rotator->AskElevation();
        }
        // Eight rounds of queries give plenty of bad answers. Refusing every one of them leaves
        // the edits unchanged.
        settle(300);
        EXPECT_EQ(skyExplorerWindow->rotatorAzimuthEdit->text(), "33");
        EXPECT_EQ(skyExplorerWindow->rotatorElevationEdit->text(), "44");
        // The windows are torn down and the simulator released before the next pass opens them
        // again.
        destroyWindows();
        pstRotator.reset();
    }
}

TEST_F(SkyExplorer, AMapClickBecomesTheTarget) {
    const QDateTime when(QDate(2026, 3, 20), QTime(22, 0, 0), QTimeZone::utc());
    // A fixed clock and a fixed observer make the sky position of the click the same on every run.
    useFixedClock(when, QTimeZone::utc());
    openWithPstRotator();
    mainWindow->Latitude = 50.5248;
    mainWindow->Longitude = 6.8834;
    // The centre of the large map, in window coordinates.
    const QPoint origin = skyExplorerWindow->largeMapPicture->geometry().topLeft();
    // The click is given in window coordinates, so the map's top-left is added to a point inside
    // the map.
    skyExplorerWindow->onLargeMapClicked(origin + QPoint(540, 270));
    EXPECT_EQ(skyExplorerWindow->MapTargetSet, 1);
    // A map target clears the list choice to -1 and is labelled as the mouse position.
    EXPECT_EQ(skyExplorerWindow->targetChoice->ItemIndex(), -1);
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Mouse Position");
    EXPECT_EQ(skyExplorerWindow->targetRightAscensionEdit->text(), "00:00:39");
    EXPECT_EQ(skyExplorerWindow->targetDeclinationEdit->text(), "00.17");
    // PyEphem (data/map_reference.txt): 329.13, -35.08.
    EXPECT_NEAR(skyExplorerWindow->targetAzimuthEdit->text().toDouble(), 329.1286, 0.06);
    EXPECT_NEAR(skyExplorerWindow->targetElevationEdit->text().toDouble(), -35.0792, 0.06);
    // The target and pointer edits show the same azimuth text for a clicked point.
    EXPECT_EQ(skyExplorerWindow->targetAzimuthEdit->text(), skyExplorerWindow->pointerAzimuthEdit->text());
    EXPECT_FALSE(skyExplorerWindow->clickMarkerPicture->isHidden());
    EXPECT_TRUE(skyExplorerWindow->trackButton->isEnabled());
    // The click itself sends track-off and both queries.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Track0, ElQ, AzQ}));
    // Tracking a clicked point repeats the same two texts.
    const QByteArray az = "<PST><AZIMUTH>" + skyExplorerWindow->targetAzimuthEdit->text().toLatin1() + "</AZIMUTH></PST>";
    const QByteArray el = "<PST><ELEVATION>" + skyExplorerWindow->targetElevationEdit->text().toLatin1() + "</ELEVATION></PST>";
    skyExplorerWindow->onTrackClicked();
    skyExplorerWindow->trackingTimer->setInterval(0); // the test runs the ticks itself
    pstRotator->Received();
    // Under "stall" the rotator is not seen reaching the target, so after answers have had time to
    // arrive, the second tick still sends both texts.
    pstRotator->Control("behaviour stall");
    skyExplorerWindow->onTrackingTimer();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ, az, el}));
    settle(100);
    skyExplorerWindow->onTrackingTimer();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ, az, el}));
}

TEST_F(SkyExplorer, JogsStepOneDegreeWithinRange) {
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = 359.5;
    o.elDeg = 0.4;
    openWithPstRotator(o);
    // Each jog sends Stop, asks for the one axis, then sends the new value. An azimuth step past
    // 360 is not taken, so the old 359.5 is sent again.
    skyExplorerWindow->onAzimuthUpClicked(); // azimuth +1 at 359.5 resends 359.5
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, AzQ, "<PST><AZIMUTH>359.5</AZIMUTH></PST>"}));
    skyExplorerWindow->onElevationDownClicked(); // elevation -1 at 0.4 resends 0.4 from single precision
    // The elevation is kept as a float and printed with 15 significant digits, so 0.4 becomes
    // 0.400000005960464; a step below 0 is not taken.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, ElQ, "<PST><ELEVATION>0.400000005960464</ELEVATION></PST>"}));
    skyExplorerWindow->onAzimuthDownClicked();
    // 358.5 fits a float exactly, so its text stays short.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, AzQ, "<PST><AZIMUTH>358.5</AZIMUTH></PST>"}));
    skyExplorerWindow->onElevationUpClicked();
    // 0.4 + 1 in float is 1.39999997615814, which is why the position is checked only to 1e-6.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, ElQ, "<PST><ELEVATION>1.39999997615814</ELEVATION></PST>"}));
    const auto [az, el] = pstRotator->Position();
    EXPECT_DOUBLE_EQ(az, 358.5);
    EXPECT_NEAR(el, 1.4, 1e-6);
}

TEST_F(SkyExplorer, AJogWithoutReadBackDoesNothing) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = "silent";
    openWithPstRotator(o);
    skyExplorerWindow->onAzimuthUpClicked();
    // With no answer to read back, a jog sends nothing at all, not even Stop.
    EXPECT_TRUE(pstRotator->Received().empty());
}

TEST_F(SkyExplorer, PresetsAreEditedAppliedAndSentAsStored) {
    openWithPstRotator();
    rotatorPresetsWindow->NameEdits[1]->setText("South");
    rotatorPresetsWindow->AzimuthEdits[1]->setText("120.3");
    rotatorPresetsWindow->ElevationEdits[1]->setText("45");
    // ApplyClick(1) writes row 1 into the second preset and renames and enables the second button.
    rotatorPresetsWindow->ApplyClick(1);
    EXPECT_EQ(skyExplorerWindow->preset2Button->text(), "South");
    EXPECT_TRUE(skyExplorerWindow->preset2Button->isEnabled());
    EXPECT_EQ(mainWindow->RotatorPresets[1].Enabled, 1);
    skyExplorerWindow->PresetClick(1);
    // A preset click stops twice, asks elevation then azimuth, stops again, then queries each axis
    // and sends its value. The stored float 120.3 goes out as 120.300003051758, while 45 goes out
    // as "45".
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Stop, ElQ, AzQ, Stop, AzQ,
                                                 "<PST><AZIMUTH>120.300003051758</AZIMUTH></PST>", ElQ,
                                                 "<PST><ELEVATION>45</ELEVATION></PST>"}));
    const auto [az, el] = pstRotator->Position();
    EXPECT_NEAR(az, 120.3, 1e-5);
    EXPECT_DOUBLE_EQ(el, 45);
    // The preset row's "Stop" leaves a running tracking timer running.
    skyExplorerWindow->trackingTimer->setInterval(1000);
    skyExplorerWindow->onPresetStopClicked();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop}));
    EXPECT_EQ(skyExplorerWindow->trackingTimer->interval(), 1000);
    // The interval is reset so the timer does not run in later steps.
    skyExplorerWindow->trackingTimer->setInterval(0);
}

TEST_F(SkyExplorer, PresetWithSilentPstRotatorAsksTwiceThenSends) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = "silent";
    openWithPstRotator(o);
    mainWindow->RotatorPresets[0].Azimuth = 400; // no range test
    mainWindow->RotatorPresets[0].Elevation = 95;
    skyExplorerWindow->PresetClick(0);
    // Without answers, the queries are repeated once, then the stored values are sent anyway, with
    // 400 and 95 passing unchecked.
    EXPECT_EQ(pstRotator->Received(),
              (Datagrams{Stop, Stop, ElQ, AzQ, ElQ, AzQ, Stop, AzQ, "<PST><AZIMUTH>400</AZIMUTH></PST>", ElQ,
                         "<PST><ELEVATION>95</ELEVATION></PST>"}));
}

TEST_F(SkyExplorer, PresetResetThenApplyAndABadNumber) {
    openWithPstRotator();
    // Reset shows "NA", disables the button and puts "0.0" in the azimuth edit.
    rotatorPresetsWindow->ResetClick(1);
    EXPECT_EQ(skyExplorerWindow->preset2Button->text(), "NA");
    EXPECT_FALSE(skyExplorerWindow->preset2Button->isEnabled());
    EXPECT_EQ(rotatorPresetsWindow->AzimuthEdits[1]->text(), "0.0");
    rotatorPresetsWindow->ApplyClick(1);
    EXPECT_EQ(mainWindow->RotatorPresets[1].Name, "NA");
    EXPECT_EQ(mainWindow->RotatorPresets[1].Azimuth, 0);
    // Applying a reset row still enables the button, under the name "NA".
    EXPECT_TRUE(skyExplorerWindow->preset2Button->isEnabled());
    // An empty elevation: the error reaches the exception box through the
    // button's guard; the name and azimuth are already stored.
    rotatorPresetsWindow->NameEdits[2]->setText("West");
    rotatorPresetsWindow->AzimuthEdits[2]->setText("270");
    rotatorPresetsWindow->ElevationEdits[2]->setText("");
    // Clicking the real button sends the failure through its guard to the exception dialog instead
    // of to the test.
    rotatorPresetsWindow->ApplyButtons[2]->click();
    ASSERT_FALSE(dialogs->entries.empty());
    EXPECT_EQ(dialogs->entries.back().kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_EQ(skyExplorerWindow->preset3Button->text(), "West");
    EXPECT_EQ(mainWindow->RotatorPresets[2].Azimuth, 270.0f);
    // The parse error comes after name and azimuth are stored but before Enabled is set, so the
    // row stays disabled.
    EXPECT_EQ(mainWindow->RotatorPresets[2].Enabled, 0);
}

TEST_F(SkyExplorer, CloseSendsStopFourTimesAndTheCloseBoxTwice) {
    openWithPstRotator();
    skyExplorerWindow->onCloseClicked();
    // Closing with the button sends Stop four times, turns the rotator link off, marks the
    // explorer closed and enables the main window's button again.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Stop, Stop, Stop}));
    EXPECT_FALSE(skyExplorerWindow->Rotator->On());
    EXPECT_EQ(mainWindow->SkyExplorerOpen, 0);
    EXPECT_TRUE(mainWindow->skyExplorerButton->isEnabled());
    mainWindow->onSkyExplorerClicked();
    pstRotator->Received();
    skyExplorerWindow->Close();
    // Closing through Close() on a reopened window sends Stop only twice.
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Stop}));
}

TEST_F(SkyExplorer, NamesToggleAndSizeLevels) {
    createAllWindows();
    mainWindow->onSkyExplorerClicked();
    skyExplorerWindow->onTargetNamesClicked();
    EXPECT_TRUE(skyExplorerWindow->NameLabels[0]->isHidden());
    EXPECT_EQ(skyExplorerWindow->targetNamesButton->text(), "Show targets names");
    skyExplorerWindow->onTargetNamesClicked();
    EXPECT_FALSE(skyExplorerWindow->NameLabels[0]->isHidden());
    EXPECT_EQ(skyExplorerWindow->targetNamesButton->text(), "Hide targets names");
    // Level 0 is the largest size, so "+" cannot go further.
    skyExplorerWindow->onEnlargeClicked(); // "+" at level 0 does nothing
    EXPECT_EQ(mainWindow->SkyExplorerWindowSizeSteps, 0);
    skyExplorerWindow->onShrinkClicked();
    // There are only two levels, so a second "-" stays at level 1.
    skyExplorerWindow->onShrinkClicked();
    EXPECT_EQ(mainWindow->SkyExplorerWindowSizeSteps, 1);
    EXPECT_EQ(skyExplorerWindow->SkyMap().width, 810);
    EXPECT_TRUE(skyExplorerWindow->largeMapPicture->isHidden());
    EXPECT_FALSE(skyExplorerWindow->smallMapPicture->isHidden());
    // At level 1 the small picture takes the place of the large one, and the map is 810 wide.
    EXPECT_EQ(skyExplorerWindow->smallMapPicture->size(), QSize(815, 408));
    skyExplorerWindow->onEnlargeClicked();
    EXPECT_EQ(skyExplorerWindow->SkyMap().width, 1081);
    EXPECT_EQ(skyExplorerWindow->largeMapPicture->size(), QSize(1081, 541));
}

// The window has two size levels: as designed, and one "-" smaller. The
// rotator column shows only while PstRotator runs, and tracking a map point
// puts up texts of its own.
TEST_F(SkyExplorer, EveryCaptionReadsWholeAtEverySizeLevel) {
    // One press: its name for the trace, the handler it calls (none for the first step) and the
    // level expected afterwards.
    struct Step {
        const char* press;
        void (SkyExplorerWindow::*handler)();
        int level;
    };
    const Step steps[] = {
        {"opened", nullptr, 0},
        {"-", &SkyExplorerWindow::onShrinkClicked, 1},
        {"- again", &SkyExplorerWindow::onShrinkClicked, 1},
        {"+", &SkyExplorerWindow::onEnlargeClicked, 0},
    };
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "PstRotator running, a map point tracked" : "no PstRotator");
        if (running) {
            openWithPstRotator();
            // Clicking the map centre and running one tick puts up the tracking texts, so they are
            // checked too.
            skyExplorerWindow->onLargeMapClicked(skyExplorerWindow->largeMapPicture->geometry().center());
            skyExplorerWindow->onTrackingTimer();
            ASSERT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Mouse Position");
            ASSERT_EQ(skyExplorerWindow->modeLabel->text(), "Auto tracking");
        } else {
            createAllWindows();
            mainWindow->onSkyExplorerClicked();
        }
        // The rotator column shows only when PstRotator is running.
        ASSERT_EQ(skyExplorerWindow->rotatorAzimuthEdit->isHidden(), !running);
        // The object names lie over the map and may overlap each other.
        const std::vector<const QLabel*> names(skyExplorerWindow->NameLabels.begin(), skyExplorerWindow->NameLabels.end());
        for (const Step& step : steps) {
            SCOPED_TRACE(step.press);
            // A member-function pointer calls the press handler on the current window.
            if (step.handler) (skyExplorerWindow->*step.handler)();
            ASSERT_EQ(skyExplorerWindow->sizeLevel(), step.level);
            EXPECT_THAT(testsupport::captionProblems(skyExplorerWindow, names), ::testing::IsEmpty());
        }
        // Tear down so the second pass opens a fresh station with the simulator running.
        destroyWindows();
        pstRotator.reset();
    }
}

// The click marker stands on the clicked sky point at either size, as the
// object markers do: the small map is 810 x 405 of the large map's 1081 x 541.
TEST_F(SkyExplorer, TheClickMarkerStaysOnTheClickedSkyPointAtBothSizes) {
    createAllWindows();
    mainWindow->onSkyExplorerClicked();
    // The marker's corner must lie within one pixel of the expected map pixel.
    auto expectAt = [](QPointF mapPixel) {
        const QPoint at = skyExplorerWindow->clickMarkerPicture->pos();
        EXPECT_LE(std::abs(at.x() - mapPixel.x()), 1.0) << at.x() << "," << at.y();
        EXPECT_LE(std::abs(at.y() - mapPixel.y()), 1.0) << at.x() << "," << at.y();
        EXPECT_FALSE(skyExplorerWindow->clickMarkerPicture->isHidden());
    };
    // Scale factors from the large map to the small one: 810/1081 across and 405/541 down.
    const QPointF largeToSmall(810.0 / 1081, 405.0 / 541);
    // Clicked on the large map: the marker's corner is the click less the
    // map's corner (8, 4).
    skyExplorerWindow->onLargeMapClicked(QPoint(300, 380));
    expectAt({292, 376});
    skyExplorerWindow->onShrinkClicked();
    // After "-" the same sky point moves to about 219, 282 on the small map.
    expectAt({292 * largeToSmall.x(), 376 * largeToSmall.y()});
    skyExplorerWindow->onEnlargeClicked();
    expectAt({292, 376});
    // Clicked on the small map, then shown on the large one.
    skyExplorerWindow->onShrinkClicked();
    // Clicks always go through onLargeMapClicked in window coordinates, even when the small map is
    // showing, so the small picture's corner is added.
    const QPoint origin = skyExplorerWindow->smallMapPicture->pos();
    skyExplorerWindow->onLargeMapClicked(origin + QPoint(600, 100));
    expectAt({600, 100});
    skyExplorerWindow->onEnlargeClicked();
    // Back on the large map, 600, 100 scales up to about 801, 134.
    expectAt({600 / largeToSmall.x(), 100 / largeToSmall.y()});
}

TEST_F(SkyExplorer, ObjectsArePlacedFromTheirSkyPositions) {
    createAllWindows();
    mainWindow->onSkyExplorerClicked();
    // 3C273 at "12:29:06", +2.0524: column 1081/2 + ..., name label 70 left
    // and 10 up of its marker.
    const station::sky::MapPixel p = station::sky::skyToImagePosition("12:29:06", 2.0524f, station::sky::LargeMap);
    // Marker 7 is 3C273.
    EXPECT_EQ(skyExplorerWindow->Markers[7]->pos(), QPoint(*p.x, p.y));
    EXPECT_EQ(skyExplorerWindow->NameLabels[7]->pos(), QPoint(*p.x - 70, p.y - 10));
}

// Each marker shows whole, in the colours it is drawn with, at both sizes of
// the map: the Sun a yellow disc, the Moon a light grey one, the sources red
// rings. Whole: a round marker's edge columns and rows hold fewer of its
// pixels than its middle ones, the same number on either side.
TEST_F(SkyExplorer, MarkersShowWholeInTheirColoursAtBothSizes) {
    createAllWindows();
    mainWindow->onSkyExplorerClicked();
    auto& markers = skyExplorerWindow->Markers;
    for (int level : {0, 1}) {
        if (level == 1) skyExplorerWindow->onShrinkClicked();
        ASSERT_EQ(skyExplorerWindow->sizeLevel(), level);
        for (size_t i = 0; i < markers.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(level) + ", marker " + std::to_string(i));
            const QRect box = markers[i]->geometry();
            // Only marker i stays visible, so the pixels that change when it is hidden belong to
            // it alone.
            for (QWidget* m : markers) m->setVisible(m == markers[i]);
            const QImage with = skyExplorerWindow->grab(box).toImage();
            markers[i]->hide();
            const QImage without = skyExplorerWindow->grab(box).toImage();
            // For each column and each row, count the pixels the marker changes, and keep their
            // colours for the colour test.
            std::vector<int> columns(box.width()), rows(box.height());
            std::vector<QColor> shown;
            for (int y = 0; y < box.height(); ++y)
                for (int x = 0; x < box.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y)) {
                        ++columns[x];
                        ++rows[y];
                        shown.push_back(with.pixelColor(x, y));
                    }
            ASSERT_FALSE(shown.empty());
            for (const std::vector<int>* counts : {&columns, &rows}) {
                const std::vector<int>& c = *counts;
                // For a whole round marker, the edge counts are below the middle count and match
                // each other within one. A marker cut off at one side fails this.
                const int middle = c[c.size() / 2];
                EXPECT_LT(c.front(), middle);
                EXPECT_LT(c.back(), middle);
                EXPECT_NEAR(c.front(), c.back(), 1);
            }
            auto anyShown = [&](auto test) { return std::any_of(shown.begin(), shown.end(), test); };
            // Marker 0 is the Sun, marker 1 the Moon, and all the others are sources.
            if (i == 0) {
                EXPECT_TRUE(anyShown([](const QColor& c) { return c.red() > 240 && c.green() > 200 && c.blue() < 60; })) << "no yellow";
            } else if (i == 1) {
                EXPECT_TRUE(anyShown([](const QColor& c) {
                    return std::abs(c.red() - 225) <= 4 && std::abs(c.green() - 225) <= 4 && std::abs(c.blue() - 225) <= 4;
                })) << "no Moon grey";
            } else {
                EXPECT_TRUE(anyShown([](const QColor& c) { return c.red() > 200 && c.green() < 110 && c.blue() < 110; })) << "no red";
            }
        }
        // Every marker is shown again before the next level is checked.
        for (QWidget* m : markers) m->show();
    }
}

namespace {

// One line per name, marker or scale figure of the map at its present size
// that covers a name or a figure: names may cover neither each other nor a
// marker, and a figure is covered by no marker and no name.
std::vector<std::string> coveredMapTexts() {
    // A labelled rectangle, so a failure line says which text met which.
    struct Box {
        std::string what;
        QRect box;
    };
    std::vector<Box> names, markers, figures;
    for (size_t i = 0; i < skyExplorerWindow->NameLabels.size(); ++i) {
        const std::string name = skyExplorerWindow->NameLabels[i]->text().toStdString();
        names.push_back({"name \"" + name + "\"", skyExplorerWindow->NameLabels[i]->geometry()});
        markers.push_back({"marker of " + name, skyExplorerWindow->Markers[i]->geometry()});
    }
    for (const SkyExplorerWindow::DrawnFigure& f : skyExplorerWindow->ScaleFigures())
        figures.push_back({"figure \"" + f.text.toStdString() + "\"", f.box});
    auto describe = [](const Box& b) {
        return b.what + " (" + std::to_string(b.box.x()) + "," + std::to_string(b.box.y()) + " " +
               std::to_string(b.box.width()) + "x" + std::to_string(b.box.height()) + ")";
    };
    std::vector<std::string> covered;
    // For two lists of the same kind, j starts after i, so each pair is checked once and nothing
    // is checked against itself.
    auto check = [&](const std::vector<Box>& texts, const std::vector<Box>& others, bool sameKind) {
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = sameKind ? i + 1 : 0; j < others.size(); ++j)
                if (texts[i].box.intersects(others[j].box))
                    covered.push_back(describe(texts[i]) + " meets " + describe(others[j]));
    };
    // Names must not meet each other or any marker, and figures must not meet any marker or name;
    // figures are not checked against each other.
    check(names, names, true);
    check(names, markers, false);
    check(figures, markers, false);
    check(figures, names, false);
    return covered;
}

// A fixture whose clock can be moved, so the Sun and Moon can be placed at chosen times.
class SkyExplorerMapTexts : public SkyExplorer {
protected:
    // The station's clock at `utc`, the Sun and Moon where their trackers put
    // them then, and the objects placed as opening the window places them.
    void placeAt(const QDateTime& utc) {
        clock->set(utc);
        // The trackers run before the objects are loaded, so the Sun and Moon are placed where
        // they stand at the new time.
        mainWindow->onSunTrackerTimer();
        mainWindow->onMoonTrackerTimer();
        skyExplorerWindow->onLoadObjectsClicked();
    }
    // The objects placed at level `start`, checked there and at the other level.
    void checkBothLevels(const QDateTime& utc, int start) {
        // Set the starting level first: "+" from level 0 changes nothing, and "-" goes to level 1.
        if (start == 0) skyExplorerWindow->onEnlargeClicked();
        else skyExplorerWindow->onShrinkClicked();
        placeAt(utc);
        // Pass 0 checks at the starting level, then switches; pass 1 checks the same placement at
        // the other level.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(utc.toString(Qt::ISODate).toStdString() + ", placed at level " + std::to_string(start) +
                         ", shown at level " + std::to_string(skyExplorerWindow->sizeLevel()));
            EXPECT_THAT(coveredMapTexts(), ::testing::IsEmpty());
            if (pass == 0) {
                if (start == 0) skyExplorerWindow->onShrinkClicked();
                else skyExplorerWindow->onEnlargeClicked();
            }
        }
    }
    void SetUp() override {
        SkyExplorer::SetUp();
        // The clock is kept so that placeAt can move it later.
        clock = useFixedClock(QDateTime(QDate(2026, 12, 15), QTime(12, 0), QTimeZone::utc()), QTimeZone::utc());
        createAllWindows();
        mainWindow->onSkyExplorerClicked();
    }
    std::shared_ptr<platform::FixedClock> clock;
};

} // namespace

// In December the Sun stands beside Sagittarius A. On 2026-10-09 the new
// Moon stands beside the Sun near the right edge, among Virgo A, 3C273 and
// the declination figures; on 2026-09-12 the Sun lies at the left edge, where
// the "0°" figure goes when the 3C273 marker covers its designed place.
TEST_F(SkyExplorerMapTexts, NamesAndFiguresStayUncoveredOnCrowdedDates) {
    // These dates crowd the Sun and Moon among the fixed markers and the declination figures.
    const QDateTime dates[] = {
        QDateTime(QDate(2026, 12, 10), QTime(12, 0), QTimeZone::utc()),
        QDateTime(QDate(2026, 12, 15), QTime(12, 0), QTimeZone::utc()),
        QDateTime(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc()),
        QDateTime(QDate(2026, 12, 21), QTime(12, 0), QTimeZone::utc()),
        QDateTime(QDate(2026, 10, 9), QTime(12, 30), QTimeZone::utc()),
        QDateTime(QDate(2026, 9, 12), QTime(6, 30), QTimeZone::utc()),
    };
    for (const QDateTime& utc : dates)
        for (const int start : {0, 1}) checkBothLevels(utc, start);
}

// For each starting level, the "0°" figure must stay off marker 7, 3C273, at both levels,
// switching after each pass.
TEST_F(SkyExplorerMapTexts, TheZeroDegreeFigureStandsOffThe3C273Marker) {
    for (const int start : {0, 1}) {
        checkBothLevels(QDateTime(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc()), start);
        for (int pass = 0; pass < 2; ++pass) {
            const auto& figures = skyExplorerWindow->ScaleFigures();
            const auto zero = std::find_if(figures.begin(), figures.end(), [](const auto& f) { return f.text == "0°"; });
            ASSERT_NE(zero, figures.end());
            EXPECT_FALSE(zero->box.intersects(skyExplorerWindow->Markers[7]->geometry()))
                << "placed at level " << start << ", shown at level " << skyExplorerWindow->sizeLevel();
            if (skyExplorerWindow->sizeLevel() == 0) skyExplorerWindow->onShrinkClicked();
            else skyExplorerWindow->onEnlargeClicked();
        }
    }
}

TEST_F(SkyExplorerMapTexts, NamesAndFiguresStayUncoveredAllYear) {
    // Every 29 hours, so that the Moon is met at every phase and hour.
    const QDateTime first(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Steps of 29 hours up to 366 days give 303 times, steps 0 to 302, each checked from both
    // starting levels.
    for (int step = 0; step * 29 < 366 * 24; ++step)
        for (const int start : {0, 1}) checkBothLevels(first.addSecs(step * 29 * 3600LL), start);
}

TEST_F(SkyExplorer, HelpPictureComesToTheFrontOnce) {
    createAllWindows();
    skyExplorerWindow->onPstRotatorSettingsClicked();
    // A second press must not open another window; the one help window stays visible.
    skyExplorerWindow->onPstRotatorSettingsClicked();
    EXPECT_TRUE(pstRotatorHelpWindow->isVisible());
    // The picture area keeps a fixed size of 974 × 549.
    EXPECT_EQ(pstRotatorHelpWindow->pictureArea->size(), QSize(974, 549));
}

TEST_F(SkyExplorer, LoggerSavesItsLinesWholeAndCopiesThem) {
    createAllWindows();
    // The logger starts with the single line "Memo1".
    EXPECT_EQ(mappingLoggerWindow->Lines(), QStringList{"Memo1"});
    mappingLoggerWindow->onSaveToFileClicked();
    // Saving ends every line with CR LF, including the last one.
    EXPECT_EQ(platform::readFileBytes((QDir::currentPath() + "/logger.txt").toStdString()), std::string("Memo1\r\n"));
    mappingLoggerWindow->ClearLines();
    mappingLoggerWindow->onCopyToClipboardClicked();
    // After ClearLines, copying puts an empty text on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    mappingLoggerWindow->AddLine("12:00:01 - Az 10");
    mappingLoggerWindow->AddLine("12:00:02 - Az 11");
    mappingLoggerWindow->onCopyToClipboardClicked();
    // Copying joins the lines with CR LF but adds none after the last one, unlike saving.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12:00:01 - Az 10\r\n12:00:02 - Az 11");
    mappingLoggerWindow->onSaveToFileClicked();
    EXPECT_EQ(platform::readFileBytes((QDir::currentPath() + "/logger.txt").toStdString()),
              std::string("12:00:01 - Az 10\r\n12:00:02 - Az 11\r\n"));
}
