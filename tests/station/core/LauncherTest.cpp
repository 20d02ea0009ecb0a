/*
 * Tests for the main window's launcher buttons: EXIT, sky explorer, noise horizon, 3D scan close,
 * RX chain, revision history, enter location, the 3D viewer and the manual, and a start from a
 * foreign folder. Every test builds all windows with one good receiver, calls a handler directly,
 * then checks buttons, stop flags, rotator links, dialog texts and the rotator commands the
 * fixture records. rotatorCommands() is called before an action to discard earlier commands, so
 * the next call returns only what that action sent. Dialog texts are collected in dialogs->entries
 * and program or document starts in launcher->calls, so tests can assert on them without real
 * windows or processes.
 */
#include "support/StationFixture.h"

#include "platform/core/ExitRequest.h"
#include "platform/core/Errors.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/RadioGroup.h"
#include "platform/gui/Chart.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/core/MainWindow.h"
#include "station/core/RevisionHistoryWindow.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/ToneWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/SkyExplorerWindow.h"
#include "station/sky/LocationWindow.h"
#include "station/sky/ReceiveChainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <utility>

using testsupport::StationFixture;

namespace {

// Rotator messages as they are compared byte for byte: a stop, tracking switched off, and the
// azimuth and elevation queries.
const QByteArray Stop = "<PST><STOP>1</STOP></PST>";
const QByteArray Track0 = "<PST><TRACK>0</TRACK></PST>";
const QByteArray AzQ = "<PST>AZ?</PST>";
const QByteArray ElQ = "<PST>EL?</PST>";

// Resolves links and relative parts so temporary folders compare equal however they were reached;
// a path that does not exist gives an empty string.
QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

} // namespace

// Shared fixture for the launcher tests, with helpers that read both rotator links and press EXIT.
class Launchers : public StationFixture {
protected:
    // Clears the dialogs raised while the windows were created and drains the rotator commands, so
    // each test starts with empty records.
    void SetUp() override {
        useReceivers({goodDongle()});
        createAllWindows();
        dialogs->entries.clear();
        rotatorCommands();
    }

    // True only if client and server are both active and both broadcasting; skyLinkOff needs all
    // four false, so a half-switched link passes neither check.
    bool skyLinkOn() const {
        return skyExplorerWindow->Rotator->Client().Active() && skyExplorerWindow->Rotator->Client().BroadcastEnabled() &&
               skyExplorerWindow->Rotator->Server().Active() && skyExplorerWindow->Rotator->Server().BroadcastEnabled();
    }
    bool skyLinkOff() const {
        return !skyExplorerWindow->Rotator->Client().Active() && !skyExplorerWindow->Rotator->Client().BroadcastEnabled() &&
               !skyExplorerWindow->Rotator->Server().Active() && !skyExplorerWindow->Rotator->Server().BroadcastEnabled();
    }
    // Same four-way checks as the sky explorer's, for the noise horizon window's rotator link.
    bool horizonLinkOn() const {
        return noiseHorizonWindow->Rotator->Client().Active() && noiseHorizonWindow->Rotator->Client().BroadcastEnabled() &&
               noiseHorizonWindow->Rotator->Server().Active() && noiseHorizonWindow->Rotator->Server().BroadcastEnabled();
    }
    bool horizonLinkOff() const {
        return !noiseHorizonWindow->Rotator->Client().Active() && !noiseHorizonWindow->Rotator->Client().BroadcastEnabled() &&
               !noiseHorizonWindow->Rotator->Server().Active() && !noiseHorizonWindow->Rotator->Server().BroadcastEnabled();
    }

    // EXIT must leave by throwing ExitRequest with code 0; if the handler returns normally, the
    // test fails.
    void pressExit() {
        try {
            mainWindow->onExitClicked();
            ADD_FAILURE() << "EXIT returned";
        } catch (const platform::ExitRequest& e) {
            EXPECT_EQ(e.code, 0);
        }
    }
};

// ---------------------------------------------------------------- EXIT

TEST_F(Launchers, ExitStopsEveryWorkerAndSendsFiveStops) {
    // A non-zero interval stands for a running measurement, so the later check proves EXIT resets
    // it to 0.
    mainWindow->measurementTimer->setInterval(5); // as while a measurement runs
    pressExit();
    // Exactly five stops: the count is fixed, so an extra or missing stop on exit fails here.
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(5, Stop));
    // Every worker's stop flag must be raised to 1, including the spare horizon flag and the flash
    // read flag.
    for (const station::Flag* f : {&mainWindow->StopRequest, &mainWindow->StopCapture, &mainWindow->AbortScan, &mainWindow->StopPlot,
                                   &mainWindow->StopTimeMarker, &mainWindow->StopFft, &mainWindow->StopHorizon,
                                   &mainWindow->StopHorizonSpare, &mainWindow->StopFlashRead})
        EXPECT_EQ(*f, 1);
    EXPECT_EQ(mainWindow->measurementTimer->interval(), 0);
    EXPECT_EQ(mainWindow->HorizonWindowOpen, 0);
    EXPECT_TRUE(skyLinkOff());
    EXPECT_TRUE(horizonLinkOff());
    // EXIT asks nothing: no dialog may appear on the way out.
    EXPECT_TRUE(dialogs->entries.empty());
}

// Both rotator windows get their links used first (noise horizon opened and closed, then the sky
// explorer opened), so EXIT has to switch both off.
TEST_F(Launchers, ExitWithBothRotatorWindowsOpenedSwitchesBothLinksOff) {
    mainWindow->onNoiseHorizonClicked();
    noiseHorizonWindow->Close();
    mainWindow->onSkyExplorerClicked();
    ASSERT_TRUE(skyLinkOn());
    // A running tracking timer must be stopped by EXIT.
    skyExplorerWindow->trackingTimer->setInterval(1000);
    // Drops the commands sent while opening, leaving only the five stops of EXIT to compare.
    rotatorCommands();
    pressExit();
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(5, Stop));
    EXPECT_TRUE(skyLinkOff());
    EXPECT_TRUE(horizonLinkOff());
    EXPECT_EQ(skyExplorerWindow->trackingTimer->interval(), 0);
    EXPECT_FALSE(noiseHorizonWindow->isVisible());
}

// ---------------------------------------------------------------- Sky explorer

TEST_F(Launchers, SkyExplorerOpensWithItsLinkAndAnEmptyTarget) {
    // Stale state set up beforehand: horizon link on, tracking timer running, a target chosen,
    // every coordinate edit filled, labels changed and the lamp red. Opening must reset all of it.
    noiseHorizonWindow->Rotator->Switch(true);
    skyExplorerWindow->trackingTimer->setInterval(1000);
    skyExplorerWindow->targetChoice->setItemIndex(2);
    for (platform::TEdit* e : {skyExplorerWindow->targetDeclinationEdit, skyExplorerWindow->rotatorElevationEdit, skyExplorerWindow->targetAzimuthEdit, skyExplorerWindow->targetElevationEdit, skyExplorerWindow->rotatorAzimuthEdit,
                               skyExplorerWindow->targetRightAscensionEdit})
        e->setText(QStringLiteral("1.0"));
    skyExplorerWindow->trackingTargetLabel->setText(QStringLiteral("Moon"));
    skyExplorerWindow->modeLabel->setText(QStringLiteral("Auto"));
    platform::setPanelColor(skyExplorerWindow->stateLamp, platform::LampRed);
    rotatorCommands();

    mainWindow->onSkyExplorerClicked();

    EXPECT_EQ(mainWindow->SkyExplorerOpen, 1);
    EXPECT_EQ(mainWindow->SkyExplorerUnopened, 0);
    // Opening locks noise horizon, sky explorer and enter location, but leaves band explorer
    // enabled.
    EXPECT_FALSE(mainWindow->noiseHorizonButton->isEnabled());
    EXPECT_FALSE(mainWindow->skyExplorerButton->isEnabled());
    EXPECT_FALSE(mainWindow->enterLocationButton->isEnabled());
    EXPECT_TRUE(mainWindow->bandExplorerButton->isEnabled());
    EXPECT_TRUE(skyLinkOn());
    // The horizon link switched on above is off now: opening the sky explorer takes the rotator
    // link from the noise horizon window.
    EXPECT_TRUE(horizonLinkOff());
    EXPECT_FALSE(plotWindow->viewerButton->isEnabled());
    EXPECT_EQ(skyExplorerWindow->PstRotatorActive, 0);
    EXPECT_EQ(skyExplorerWindow->trackingTimer->interval(), 0);
    // An item index of -1 means no target is selected.
    EXPECT_EQ(skyExplorerWindow->targetChoice->ItemIndex(), -1);
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Tracking target");
    for (platform::TEdit* e : {skyExplorerWindow->targetDeclinationEdit, skyExplorerWindow->rotatorElevationEdit, skyExplorerWindow->targetAzimuthEdit, skyExplorerWindow->targetElevationEdit, skyExplorerWindow->rotatorAzimuthEdit,
                               skyExplorerWindow->targetRightAscensionEdit})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(skyExplorerWindow->modeLabel->text(), "Manual");
    EXPECT_EQ(platform::panelColor(skyExplorerWindow->stateLamp), platform::LampGreen);
    // Every rotator and tracking button starts disabled; the stream prints the failing button's
    // caption.
    for (QPushButton* b : {skyExplorerWindow->trackButton, skyExplorerWindow->stopTrackingButton, skyExplorerWindow->azimuthUpButton, skyExplorerWindow->azimuthDownButton, skyExplorerWindow->elevationDownButton,
                           skyExplorerWindow->elevationUpButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(skyExplorerWindow->isVisible());
    // The show handler's queries, tracking off first.
    EXPECT_EQ(rotatorCommands(), (std::vector<QByteArray>{Track0, ElQ, AzQ}));
}

TEST_F(Launchers, SkyExplorerFindsARunningPstRotatorButLeavesTrackDisabled) {
    // The process list now includes PstRotator, so the opening check finds it. Track stays
    // disabled all the same, and so does the viewer button.
    setRunningProcesses({"systemd", "PstRotator.exe"});
    mainWindow->onSkyExplorerClicked();
    EXPECT_EQ(skyExplorerWindow->PstRotatorActive, 1);
    EXPECT_FALSE(skyExplorerWindow->trackButton->isEnabled());
    EXPECT_FALSE(plotWindow->viewerButton->isEnabled());
}

// Answers come in over the rotator link and are handled later by the event loop, so each edit is
// polled with qWaitFor for up to 10000.
TEST_F(Launchers, SkyExplorerShowsTheRotatorsAnswers) {
    mainWindow->onSkyExplorerClicked();
    // The trailing zero is dropped: "AZ:123.40" is shown as "123.4".
    sendRotatorAnswer("AZ:123.40\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return skyExplorerWindow->rotatorAzimuthEdit->text() == "123.4"; }, 10000));
    // A non-numeric azimuth is ignored and does not overwrite the shown value; the elevation
    // answer shows that surrounding spaces and no line end are accepted.
    sendRotatorAnswer("AZ:abc\r");
    sendRotatorAnswer("  EL:-2  ");
    EXPECT_TRUE(QTest::qWaitFor([] { return skyExplorerWindow->rotatorElevationEdit->text() == "-2"; }, 10000));
    // Still the first azimuth, proving "AZ:abc" changed nothing.
    EXPECT_EQ(skyExplorerWindow->rotatorAzimuthEdit->text(), "123.4");
}

// The scan window's rotator is switched on first and holds the address and port, so the sky
// explorer's bind fails. The exception must reach the caller with its exact message, and the
// opening must be undone.
TEST_F(Launchers, SkyExplorerThatCannotBindGivesTheButtonsBack) {
    scanWindow->Rotator->Switch(true);
    try {
        mainWindow->onSkyExplorerClicked();
        FAIL() << "the sky explorer opened";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Could not bind socket. Address and port are already in use.");
    }
    EXPECT_EQ(mainWindow->SkyExplorerOpen, 0);
    for (QPushButton* b : {mainWindow->noiseHorizonButton, mainWindow->skyExplorerButton, mainWindow->enterLocationButton}) EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(skyExplorerWindow->Rotator->Server().Active());
    EXPECT_FALSE(skyExplorerWindow->isVisible());
    // The failed attempt leaves the scan window's server running.
    EXPECT_TRUE(scanWindow->Rotator->Server().Active());
}

TEST_F(Launchers, SkyExplorerCloseGivesTheButtonsBack) {
    mainWindow->onSkyExplorerClicked();
    // Disabled here so the check below proves that closing the window enables band explorer again.
    mainWindow->bandExplorerButton->setEnabled(false);
    rotatorCommands();
    skyExplorerWindow->close();
    EXPECT_EQ(mainWindow->SkyExplorerOpen, 0);
    EXPECT_TRUE(skyLinkOff());
    for (QPushButton* b : {mainWindow->noiseHorizonButton, mainWindow->skyExplorerButton, mainWindow->enterLocationButton, mainWindow->bandExplorerButton, plotWindow->viewerButton})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    // Closing the sky explorer sends exactly two stops.
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(2, Stop));
}

TEST_F(Launchers, SkyExplorerCloseDuringAMeasurementKeepsBandExplorerDisabled) {
    mainWindow->onSkyExplorerClicked();
    // While a noise plot runs, closing gives back sky explorer but keeps band explorer disabled.
    mainWindow->NoisePlotRunning = 1;
    skyExplorerWindow->close();
    EXPECT_FALSE(mainWindow->bandExplorerButton->isEnabled());
    EXPECT_TRUE(mainWindow->skyExplorerButton->isEnabled());
}

// ---------------------------------------------------------------- Noise Horizon

TEST_F(Launchers, NoiseHorizonWithoutPstRotatorDisablesMapping) {
    // Shown windows, a non-zero progress bar and raised stop flags, all of which opening the noise
    // horizon window must undo.
    plotWindow->show();
    toneWindow->show();
    noiseHorizonWindow->noiseLevelProgress->setValue(20);
    mainWindow->StopCapture = 1;
    mainWindow->StopRequest = 1;

    mainWindow->onNoiseHorizonClicked();

    // The only dialog is the reminder to read the manual; ASSERT stops the test if any other
    // dialog appeared.
    ASSERT_EQ(dialogs->texts(), std::vector<QString>{QStringLiteral(
                                    "Please be sure to read the information on this function \nreported on the visual manual.")});
    // isVisibleTo checks each label against the window, so only which of the two labels is shown
    // matters.
    EXPECT_TRUE(noiseHorizonWindow->mappingDisabledLabel->isVisibleTo(noiseHorizonWindow));
    EXPECT_FALSE(noiseHorizonWindow->mappingEnabledLabel->isVisibleTo(noiseHorizonWindow));
    EXPECT_FALSE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_FALSE(noiseHorizonWindow->saveReadingsButton->isEnabled());
    EXPECT_FALSE(plotWindow->isVisible());
    EXPECT_FALSE(toneWindow->isVisible());
    EXPECT_EQ(noiseHorizonWindow->noiseLevelProgress->value(), 0);
    EXPECT_TRUE(horizonLinkOn());
    EXPECT_EQ(mainWindow->StopCapture, 0);
    EXPECT_EQ(mainWindow->StopRequest, 0);
    EXPECT_EQ(mainWindow->HorizonWindowOpen, 1);
    // The noise horizon window holds the receiver, so every start button on the main window is
    // disabled, noise plot included.
    for (QPushButton* b : {mainWindow->noisePlotButton, mainWindow->skyExplorerButton, mainWindow->enterLocationButton, mainWindow->bandExplorerButton, mainWindow->noiseHorizonButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Ready");
    EXPECT_TRUE(noiseHorizonWindow->isVisible());
    // Azimuth is queried before elevation, the reverse of the sky explorer's order.
    EXPECT_EQ(rotatorCommands(), (std::vector<QByteArray>{AzQ, ElQ}));
}

TEST_F(Launchers, NoiseHorizonWithPstRotatorEnablesMapping) {
    // A check made before the opening finds PstRotator, so the window opens with mapping enabled.
    setRunningProcesses({"PstRotator.exe"});
    skyExplorerWindow->onPstRotatorCheckClicked();
    mainWindow->onNoiseHorizonClicked();
    EXPECT_TRUE(noiseHorizonWindow->mappingEnabledLabel->isVisibleTo(noiseHorizonWindow));
    EXPECT_FALSE(noiseHorizonWindow->mappingDisabledLabel->isVisibleTo(noiseHorizonWindow));
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->saveReadingsButton->isEnabled());
}

// The window first shows the check made before its opening, then checks
// again and acts on that only when PstRotator is gone: started after a check
// that missed it, PstRotator is shown from the second opening on; gone after
// a check that found it, MAP is disabled at once while "Save readings" stays.
TEST_F(Launchers, NoiseHorizonShowsThePreviousPstRotatorCheckFirst) {
    // Each opening shows the result of the check made before it; the close between openings is
    // needed for the next opening to run.
    const auto open = [] { mainWindow->onNoiseHorizonClicked(); };
    const auto shownActive = [] { return noiseHorizonWindow->mappingEnabledLabel->isVisibleTo(noiseHorizonWindow); };
    open(); // without PstRotator since start-up
    EXPECT_FALSE(shownActive());
    EXPECT_FALSE(noiseHorizonWindow->mapButton->isEnabled());
    noiseHorizonWindow->onCloseClicked();
    setRunningProcesses({"PstRotator.exe"});
    open();
    EXPECT_FALSE(shownActive());
    EXPECT_FALSE(noiseHorizonWindow->mapButton->isEnabled());
    noiseHorizonWindow->onCloseClicked();
    // The third opening shows the check made during the second one, which found PstRotator, so MAP
    // is enabled.
    open();
    EXPECT_TRUE(shownActive());
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    noiseHorizonWindow->onCloseClicked();

    // Once PstRotator is gone, the opening disables MAP at once. "Save readings" stays enabled,
    // and with no map made it reports an error dialog instead of saving.
    setRunningProcesses({});
    open();
    EXPECT_FALSE(shownActive());
    EXPECT_FALSE(noiseHorizonWindow->mapButton->isEnabled());
    ASSERT_TRUE(noiseHorizonWindow->saveReadingsButton->isEnabled());
    dialogs->entries.clear();
    noiseHorizonWindow->onSaveReadingsClicked();
    EXPECT_EQ(dialogs->texts(),
              std::vector<QString>{QStringLiteral("ERROR : no map has been made yet; there are no readings to save.")});
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(Launchers, NoiseHorizonLeavesTheSkyExplorersLinkAsItIs) {
    // The sky explorer's link is switched off first; opening the noise horizon window must not
    // switch it back on.
    skyExplorerWindow->Rotator->Switch(false);
    mainWindow->onNoiseHorizonClicked();
    EXPECT_TRUE(skyLinkOff());
    EXPECT_TRUE(horizonLinkOn());
}

TEST_F(Launchers, NoiseHorizonThatCannotBindStopsAtTheLink) {
    // The same bind clash as for the sky explorer. The exception propagates, no server is left
    // running, the window stays hidden and its launch button stays enabled.
    scanWindow->Rotator->Switch(true);
    EXPECT_THROW(mainWindow->onNoiseHorizonClicked(), platform::Exception);
    EXPECT_FALSE(noiseHorizonWindow->Rotator->Server().Active());
    EXPECT_FALSE(noiseHorizonWindow->isVisible());
    EXPECT_TRUE(mainWindow->noiseHorizonButton->isEnabled());
}

namespace {
// One case per saved step. radio indexes the option array in the test below (steps 1, 2, 3, 4, 5
// and 10), -1 means no option matches, and samples is the expected count.
struct StepCase {
    float step;
    int radio; // 0..5, -1 for none
    int samples;
};
// Lets gtest name a failing case by its step instead of by raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << "step " << c.step; }
class NoiseHorizonStep : public Launchers, public ::testing::WithParamInterface<StepCase> {};
} // namespace

// The saved HorizonStep must check its radio option and set the sample count; the edit is cleared
// first, so an empty edit for an unmatched step shows nothing was written.
TEST_P(NoiseHorizonStep, SavedStepChecksItsButton) {
    const StepCase c = GetParam();
    mainWindow->HorizonStep = c.step;
    noiseHorizonWindow->sampleCountEdit->clear();
    mainWindow->onNoiseHorizonClicked();
    QRadioButton* radios[] = {noiseHorizonWindow->step1Option, noiseHorizonWindow->step2Option, noiseHorizonWindow->step3Option,
                              noiseHorizonWindow->step4Option, noiseHorizonWindow->step5Option, noiseHorizonWindow->step10Option};
    // Exactly the expected option is checked, or none at all when radio is -1.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(radios[i]->isChecked(), i == c.radio) << i;
    if (c.radio >= 0) {
        // The count uses float division, then truncation. Example for step 3: 359/3+1 = 120.67 and
        // 90/3+1 = 31; 120.67 × 31 = 3740.67, which truncates to 3740.
        EXPECT_EQ(noiseHorizonWindow->NumberOfSamples, c.samples);
        EXPECT_EQ(noiseHorizonWindow->sampleCountEdit->text(), QString::number(c.samples));
    } else {
        EXPECT_TRUE(noiseHorizonWindow->sampleCountEdit->text().isEmpty());
    }
}

// Sample counts for azimuth 0..359 and elevation 0..90:
// int((359 / s + 1) * (90 / s + 1)), worked out by hand.
INSTANTIATE_TEST_SUITE_P(Steps, NoiseHorizonStep,
                         ::testing::Values(StepCase{1, 0, 32760}, StepCase{2, 1, 8303}, StepCase{3, 2, 3740},
                                           StepCase{4, 3, 2132}, StepCase{5, 4, 1383}, StepCase{10, 5, 369},
                                           StepCase{7, -1, 0}, StepCase{0.5f, -1, 0}));

// Closing hands everything back: link off, the open flag 0, every start button and MAP enabled,
// the capture and horizon stop flags raised, and two stops sent.
TEST_F(Launchers, NoiseHorizonCloseGivesTheButtonsBack) {
    mainWindow->onNoiseHorizonClicked();
    rotatorCommands();
    noiseHorizonWindow->close();
    EXPECT_TRUE(horizonLinkOff());
    EXPECT_EQ(mainWindow->HorizonWindowOpen, 0);
    for (QPushButton* b : {mainWindow->noisePlotButton, mainWindow->skyExplorerButton, mainWindow->enterLocationButton, mainWindow->bandExplorerButton, mainWindow->noiseHorizonButton,
                           noiseHorizonWindow->mapButton})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    for (const station::Flag* f : {&mainWindow->StopCapture, &mainWindow->StopHorizon, &mainWindow->StopHorizonSpare,
                                   &mainWindow->StopFlashRead})
        EXPECT_EQ(*f, 1);
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(2, Stop));
}

// While the noise horizon window holds the receiver, no other path gives back
// "Noise plot" or "Band explorer": a folder chosen in the folder list, a
// measurement loaded, its plot window closed. The window's close does.
TEST_F(Launchers, NoiseHorizonHoldsTheStartButtonsAgainstEveryOtherPath) {
    // A three-item "Sun" measurement is saved into the file list's folder and the lists are
    // refreshed, so the load path below has a real file to open.
    const QString folder = mainWindow->fileList->Directory();
    platform::TrcChartData chart;
    for (int i = 0; i < 3; ++i) chart.DataContainer.push_back(platform::TrcChartItem{});
    station::saveMeasurement(folder, "Sun", station::MeasurementSettings{"0", 1420000000, 40, 2400000}, chart);
    mainWindow->RefreshFileLists();
    mainWindow->onNoiseHorizonClicked();
    dialogs->entries.clear();
    // Each path that could give the start buttons back is tried in turn while the noise horizon
    // window stays open.
    const std::pair<const char*, std::function<void()>> paths[] = {
        {"a folder chosen",
         [&] {
             // Folder paths are compared after cleanPath, so separators and trailing slashes do
             // not prevent the match.
             for (int row = 0; row < mainWindow->folderList->count(); ++row)
                 if (QDir::cleanPath(mainWindow->folderList->folderOfRow(row)) == QDir::cleanPath(folder))
                     mainWindow->folderList->setCurrentRow(row);
             mainWindow->onFolderListClicked();
         }},
        {"a measurement loaded",
         [] {
             mainWindow->selectedFileNameEdit->setText("Sun.noise");
             mainWindow->onLoadFileClicked();
         }},
        {"the plot window closed", [] { plotWindow->onCloseClicked(); }},
    };
    for (const auto& [what, act] : paths) {
        act();
        EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled()) << what;
        EXPECT_FALSE(mainWindow->bandExplorerButton->isEnabled()) << what;
    }
    // gtest evaluates the streamed message only on failure, so entries[0] is read only when the
    // list is not empty.
    EXPECT_TRUE(dialogs->entries.empty()) << dialogs->entries[0].text.toStdString();
    // The load itself went through: the chart holds the three saved items, even though the buttons
    // stay disabled.
    EXPECT_EQ(plotWindow->noiseChart->NumChartItems(), 3); // the file was loaded
    noiseHorizonWindow->close();
    EXPECT_TRUE(mainWindow->noisePlotButton->isEnabled());
    EXPECT_TRUE(mainWindow->bandExplorerButton->isEnabled());
}

// "Load file" waits from the horizon window's opening to its close, whatever
// the opening stopped on the way (a running measurement or none), with a
// measurement chosen in the file list before; a click in the list gives it
// back only after the close.
TEST_F(Launchers, NoiseHorizonHoldsLoadFileFromItsOpeningToItsClose) {
    const QString folder = mainWindow->fileList->Directory();
    platform::TrcChartData chart;
    for (int i = 0; i < 3; ++i) chart.DataContainer.push_back(platform::TrcChartItem{});
    station::saveMeasurement(folder, "Sun", station::MeasurementSettings{"0", 1420000000, 40, 2400000}, chart);
    mainWindow->RefreshFileLists();
    // Two rounds: the horizon window opened with no measurement, and opened over a running noise
    // plot that the opening has to stop.
    for (const bool measuring : {false, true}) {
        SCOPED_TRACE(measuring ? "a measurement running" : "no measurement");
        // Selects the row whose trimmed text is "Sun.noise", then runs the list's click handler as
        // a user click would.
        const auto clickSun = [] {
            for (int i = 0; i < mainWindow->fileList->count(); ++i)
                if (mainWindow->fileList->item(i)->text().trimmed() == "Sun.noise") mainWindow->fileList->setCurrentRow(i);
            mainWindow->onFileListClicked();
        };
        clickSun();
        if (measuring) {
            mainWindow->onNoisePlotClicked();
            ASSERT_EQ(mainWindow->NoisePlotRunning, 1);
        } else {
            ASSERT_TRUE(mainWindow->loadFileButton->isEnabled());
        }
        ASSERT_EQ(mainWindow->selectedFileNameEdit->text(), "Sun.noise");

        mainWindow->onNoiseHorizonClicked();
        // Opening the noise horizon window ends the running measurement.
        EXPECT_EQ(mainWindow->NoisePlotRunning, 0);
        EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
        clickSun();
        // A click in the file list while the horizon window is open does not enable "Load file",
        // and neither does the close itself.
        EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
        noiseHorizonWindow->onCloseClicked();
        EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
        clickSun();
        EXPECT_TRUE(mainWindow->loadFileButton->isEnabled());
        // The measurement threads must end within 10000, so the next round starts with none
        // running.
        ASSERT_TRUE(mainWindow->EndMeasurementThreads(10000));
    }
}

// ---------------------------------------------------------------- 3D scan close

TEST_F(Launchers, ScanWindowCloseWorksWhenItWasNeverOpened) {
    // Never opened, yet closed with its rotator on, sky explorer disabled and a stale status. The
    // close must still switch the link off, give sky explorer back and show "Idle".
    scanWindow->Rotator->Switch(true);
    mainWindow->skyExplorerButton->setEnabled(false);
    scanWindow->statusLabel->setText(QStringLiteral("Damping"));
    scanWindow->onCloseClicked();
    EXPECT_FALSE(scanWindow->Rotator->Client().Active());
    EXPECT_FALSE(scanWindow->Rotator->Server().Active());
    EXPECT_TRUE(mainWindow->skyExplorerButton->isEnabled());
    EXPECT_EQ(scanWindow->statusLabel->text(), "Idle");
    EXPECT_FALSE(plotWindow->viewerButton->isEnabled()); // PstRotator not running
    // Its own two stops, then the close handler's two.
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(4, Stop));
}

// ---------------------------------------------------------------- RX chain

TEST_F(Launchers, RxChainCalculatorGetsTheSavedInputs) {
    // Saved values the calculator must show. 2.4 becomes "2.4" and 1e-7 becomes "1E-7"; the other
    // inputs are compared with fixed texts.
    mainWindow->TSky = 2.4;
    mainWindow->Bandwidth = 1e-7;
    // Stale outputs and an enabled prediction button, which the opening must clear and disable.
    receiveChainWindow->waveLengthEdit->setText(QStringLiteral("stale"));
    receiveChainWindow->noiseFloorEdit->setText(QStringLiteral("stale"));
    receiveChainWindow->noisePredictionButton->setEnabled(true);
    mainWindow->onRxChainClicked();
    const QStringList want = {"5", "69", "1303", "0.1", "0.23", "38", "0.5", "4", "2.4", "10", "1E-7"};
    platform::TEdit* inputs[] = {receiveChainWindow->dishDiameterEdit, receiveChainWindow->dishEfficiencyEdit, receiveChainWindow->frequencyEdit, receiveChainWindow->lineLossBeforeLnaEdit,
                                 receiveChainWindow->lnaNoiseFigureEdit, receiveChainWindow->lnaGainEdit, receiveChainWindow->lineLossAfterLnaEdit, receiveChainWindow->receiverNoiseFigureEdit,
                                 receiveChainWindow->skyTemperatureKEdit, receiveChainWindow->spilloverTemperatureKEdit, receiveChainWindow->bandwidthEdit};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(inputs[i]->text(), want[i]) << i;
    EXPECT_TRUE(receiveChainWindow->waveLengthEdit->text().isEmpty());
    EXPECT_TRUE(receiveChainWindow->noiseFloorEdit->text().isEmpty());
    EXPECT_FALSE(receiveChainWindow->noisePredictionButton->isEnabled());
    EXPECT_TRUE(receiveChainWindow->isVisible());
}

// ---------------------------------------------------------------- Rev. History

TEST_F(Launchers, RevisionHistoryIsCentredFirstAndThenStaysWhereLeft) {
    // A saved position is ignored on the first show: the window is centred on the primary screen,
    // allowing up to 2 pixels of Manhattan distance.
    revisionHistoryWindow->move(3, 4); // a saved position
    mainWindow->onRevisionHistoryClicked();
    ASSERT_TRUE(revisionHistoryWindow->isVisible());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((revisionHistoryWindow->geometry().center() - screenCentre).manhattanLength(), 2);

    revisionHistoryWindow->move(40, 50);
    // A click while the window is visible, and a later show after hiding it, both keep the
    // position the user left.
    mainWindow->onRevisionHistoryClicked(); // already visible: nothing changes
    EXPECT_EQ(revisionHistoryWindow->pos(), QPoint(40, 50));
    revisionHistoryWindow->hide();
    mainWindow->onRevisionHistoryClicked();
    EXPECT_TRUE(revisionHistoryWindow->isVisible());
    EXPECT_EQ(revisionHistoryWindow->pos(), QPoint(40, 50));
}

// ---------------------------------------------------------------- Enter location

TEST_F(Launchers, EnterLocationShowsTheLocationWindow) {
    mainWindow->onEnterLocationClicked();
    EXPECT_TRUE(locationWindow->isVisible());
}

// ---------------------------------------------------------------- viewer and manual

class ProgramFolderLaunchers : public Launchers {
protected:
    // Adds a data folder inside the program folder holding one empty file, sets it as DataDir and
    // selects the first row. This lets expectDataFolderAgain check that each launch returns to the
    // data folder with no file chosen.
    void SetUp() override {
        Launchers::SetUp();
        // The folder list drives the current folder; the file list follows it.
        if (mainWindow->folderList->FileList() != mainWindow->fileList)
            mainWindow->folderList->setFileList(mainWindow->fileList);
        ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("data")));
        dataDir = QDir(programDir()).filePath(QStringLiteral("data"));
        QFile(QDir(dataDir).filePath(QStringLiteral("a.nsm"))).open(QIODevice::WriteOnly);
        mainWindow->DataDir = dataDir.toStdString();
        mainWindow->fileList->setDirectory(dataDir);
        mainWindow->fileList->setCurrentRow(0);
    }
    // Creates an empty file of that name in the program folder.
    void touch(const QString& name) { QFile(QDir(programDir()).filePath(name)).open(QIODevice::WriteOnly); }
    // After a launch, the process's current folder and the file list are both back in the data
    // folder, and the file list's selection is cleared.
    void expectDataFolderAgain() {
        EXPECT_EQ(canonical(QDir::currentPath()), canonical(dataDir));
        EXPECT_EQ(canonical(mainWindow->fileList->Directory()), canonical(dataDir));
        EXPECT_TRUE(mainWindow->fileList->FileName().isEmpty());
    }
    QString dataDir;
};

TEST_F(ProgramFolderLaunchers, ViewerStartsFromTheProgramFolder) {
    // The viewer file exists, so exactly one program start is recorded: its absolute path, started
    // with the program folder as current folder.
    touch(QStringLiteral("Terrazoom"));
    mainWindow->onViewerClicked();
    ASSERT_EQ(launcher->calls.size(), 1u);
    EXPECT_EQ(launcher->calls[0].kind, platform::RecordingLauncher::Kind::Program);
    EXPECT_EQ(launcher->calls[0].path, QDir(programDir()).absoluteFilePath(QStringLiteral("Terrazoom")));
    EXPECT_EQ(canonical(launcher->calls[0].currentFolder), canonical(programDir()));
    EXPECT_TRUE(dialogs->entries.empty());
    expectDataFolderAgain();
}

// No viewer file: nothing is started, and the dialog gives the expected path with native
// separators.
TEST_F(ProgramFolderLaunchers, MissingViewerIsReported) {
    mainWindow->onViewerClicked();
    EXPECT_TRUE(launcher->calls.empty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text,
              "The 3D data analyzer (Terrazoom) could not be started:\n" +
                  QDir::toNativeSeparators(QDir(programDir()).absoluteFilePath(QStringLiteral("Terrazoom"))) +
                  " was not found.");
    expectDataFolderAgain();
}

TEST_F(ProgramFolderLaunchers, ViewerThatDoesNotStartIsReported) {
    touch(QStringLiteral("Terrazoom"));
    // The file exists but the launcher reports failure; this still gives the "could not be
    // started" dialog and the return to the data folder.
    launcher->succeed = false;
    mainWindow->onViewerClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("The 3D data analyzer (Terrazoom) could not be started:\n"));
    expectDataFolderAgain();
}

// The manual is opened as a document, not run as a program, from the program folder.
TEST_F(ProgramFolderLaunchers, ManualOpensFromTheProgramFolder) {
    touch(QStringLiteral("SarvenholtManual.pdf"));
    mainWindow->onHelpClicked();
    ASSERT_EQ(launcher->calls.size(), 1u);
    EXPECT_EQ(launcher->calls[0].kind, platform::RecordingLauncher::Kind::Document);
    EXPECT_EQ(launcher->calls[0].path, QDir(programDir()).absoluteFilePath(QStringLiteral("SarvenholtManual.pdf")));
    EXPECT_EQ(canonical(launcher->calls[0].currentFolder), canonical(programDir()));
    EXPECT_TRUE(dialogs->entries.empty());
    expectDataFolderAgain();
}

// Two failures in turn: first the missing file, then an existing file whose open fails, which is
// reported as no PDF reader being set up.
TEST_F(ProgramFolderLaunchers, MissingManualOrPdfReaderIsReported) {
    mainWindow->onHelpClicked();
    EXPECT_TRUE(launcher->calls.empty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("The manual could not be opened:\n"));
    EXPECT_TRUE(dialogs->entries[0].text.endsWith("SarvenholtManual.pdf was not found."));
    expectDataFolderAgain();

    touch(QStringLiteral("SarvenholtManual.pdf"));
    launcher->succeed = false;
    mainWindow->onHelpClicked();
    ASSERT_EQ(dialogs->entries.size(), 2u);
    EXPECT_TRUE(dialogs->entries[1].text.contains("no program is set up to show PDF files"));
}

// A start from another folder: its files named like the station's own are
// never taken for them.
class StartedElsewhere : public StationFixture {
protected:
    // A temporary folder holds decoys named like the station's files; the program folder service
    // is reset and the process moves into the decoy folder, so the main window has to fall back to
    // the executable's folder.
    void SetUp() override {
        ownDir = QCoreApplication::applicationDirPath();
        settingsInOwnDir = QDir(ownDir).filePath(QStringLiteral("SarvenholtDB.txt"));
        ownSettingsBefore = QFile::exists(settingsInOwnDir);
        for (const char* name : {"Terrazoom", "SarvenholtManual.pdf", "SarvenholtDB.txt"}) {
            QFile f(elsewhere.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The decoy settings file gets recognisable content, checked later to prove it was
            // neither read nor overwritten.
            f.write(std::string_view(name) == "SarvenholtDB.txt" ? "NOT OURS\r\n" : "#!/bin/sh\n");
        }
        // The decoy viewer is made executable, so the test fails if it is wrongly chosen and
        // started.
        QFile::setPermissions(elsewhere.filePath(QStringLiteral("Terrazoom")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test executable's own folder.
        changeServices([](platform::Services& s) { s.programFolder.reset(); });
        ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    }
    // The settings file written beside the executable is removed only if it did not exist before
    // the test.
    void TearDown() override {
        destroyWindows();
        // "Save settings" wrote into the executable's folder.
        if (!ownSettingsBefore) QFile::remove(settingsInOwnDir);
    }
    QTemporaryDir elsewhere;
    QString ownDir, settingsInOwnDir;
    bool ownSettingsBefore = false;
};

TEST_F(StartedElsewhere, UsesTheExecutablesFolder) {
    // The test needs no settings file beside the test program before it starts, or it could not
    // tell whose file was read.
    ASSERT_FALSE(ownSettingsBefore) << "a settings file lies beside the test program";
    new MainWindow(nullptr); // reads no settings file: the one here is not ours
    EXPECT_EQ(QString::fromStdString(mainWindow->ProgramDir), ownDir);
    // No "corrupted" dialog, so the decoy settings text was not parsed.
    for (const auto& entry : dialogs->entries) EXPECT_FALSE(entry.text.contains("corrupted")) << entry.text.toStdString();
    dialogs->entries.clear();

    // The viewer and the manual are looked for beside the executable only.
    const QString viewer = QDir(ownDir).absoluteFilePath(QStringLiteral("Terrazoom"));
    const QString manual = QDir(ownDir).absoluteFilePath(QStringLiteral("SarvenholtManual.pdf"));
    mainWindow->onViewerClicked();
    mainWindow->onHelpClicked();
    // Launch paths and dialog texts are gathered in call order. Exactly two are expected, one per
    // click, each either started from or reported missing at the executable's folder.
    QStringList used;
    for (const auto& call : launcher->calls) used << call.path;
    for (const auto& entry : dialogs->entries) used << entry.text;
    ASSERT_EQ(used.size(), 2);
    EXPECT_TRUE(used[0] == viewer || used[0].contains(QDir::toNativeSeparators(viewer) + " was not found"))
        << used[0].toStdString();
    EXPECT_TRUE(used[1] == manual || used[1].contains(QDir::toNativeSeparators(manual) + " was not found"))
        << used[1].toStdString();
    // Neither launch nor dialog may refer to the decoy folder.
    for (const QString& u : used) EXPECT_FALSE(u.contains(elsewhere.path())) << u.toStdString();

    // "Save settings" (also run by "3D data analyzer") writes beside the
    // executable and leaves the other folder's file alone.
    EXPECT_TRUE(QFile::exists(settingsInOwnDir));
    // The decoy settings file still holds its original bytes after the save.
    QFile other(elsewhere.filePath(QStringLiteral("SarvenholtDB.txt")));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "NOT OURS\r\n");
}
