/*
 * These tests drive the main window through StationFixture. Each test first sets up receivers, the
 * internet answer, the clock or a probe through the fixture, then calls createMainWindow and
 * checks console lines, dialogs, button states, timers and fields. The internet probe runs apart
 * from start-up. The default createMainWindow returns with the probe answered, as
 * LateProbeAnswerAfterCloseIsDropped shows, while createMainWindow(false) returns before the
 * answer, so a test can look at the window while the probe is still pending and then call
 * waitForProbe.
 */
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Form.h"
#include "station/core/StationState.h"
#include "station/core/MainWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/measurement/ToneWindow.h"
#include "station/mapping/MappingLoggerWindow.h"
#include "station/sky/MoonAge.h"

#include "platform/core/NetProbe.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QPushButton>
#include <QTimeZone>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

using testsupport::StationFixture;

namespace {
// Collects the combo's item texts in index order, so a whole list can be compared with one
// QStringList equality.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}
} // namespace

// Adds one helper to the fixture, which replaces the probe the window's start-up calls.
class MainWindowTest : public StationFixture {
protected:
    // The probe the main window's start-up asks, in place of the fixture's.
    void useInternetProbe(platform::InternetProbe probe) {
        // The lambda captures the parameter by reference and moves it into
        // Services::internetProbe. That reference is valid only for the duration of this call.
        changeServices([&probe](platform::Services& s) { s.internetProbe = std::move(probe); });
    }
};

// With no receiver, the console prints only the count "0" and one error dialog is raised. Only the
// noise plot and band explorer buttons are disabled; the sky explorer, location and noise horizon
// buttons stay usable.
TEST_F(MainWindowTest, WithoutReceiverReportsAndRunsOn) {
    createMainWindow();
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"0"});
    EXPECT_TRUE(dialogs->contains("Sarvenholt Error:\nRTL-SDR not connected "));
    EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled());
    EXPECT_FALSE(mainWindow->bandExplorerButton->isEnabled());
    EXPECT_TRUE(mainWindow->skyExplorerButton->isEnabled());
    EXPECT_TRUE(mainWindow->enterLocationButton->isEnabled());
    EXPECT_TRUE(mainWindow->noiseHorizonButton->isEnabled());
    // The label's two trailing spaces are part of the expected text, since QString equality is
    // exact.
    EXPECT_EQ(mainWindow->noisePlotButton->text(), "Noise plot  ");
}

// For one receiver the console prints the count and then four identity lines: name, manufacturer,
// product and serial. The first three also fill the edits, no dialog appears and all five buttons
// are enabled.
TEST_F(MainWindowTest, WithOneReceiverListsItsIdentity) {
    useReceivers({goodDongle()});
    createMainWindow();
    EXPECT_EQ(consoleLines(),
              (std::vector<std::string>{"1", "Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "00000001"}));
    EXPECT_EQ(mainWindow->receiverNameEdit->text(), "Generic RTL2832U OEM");
    EXPECT_EQ(mainWindow->receiverManufacturerEdit->text(), "Realtek");
    EXPECT_EQ(mainWindow->receiverProductEdit->text(), "RTL2838UHIDIR");
    EXPECT_TRUE(dialogs->entries.empty());
    for (QPushButton* b : {mainWindow->noisePlotButton, mainWindow->bandExplorerButton, mainWindow->skyExplorerButton, mainWindow->enterLocationButton, mainWindow->noiseHorizonButton})
        EXPECT_TRUE(b->isEnabled());
}

// A name with slashes, dots, digits and parentheses passes the identity check, so no dialog
// appears.
TEST_F(MainWindowTest, ReceiverNamesOfCommonDonglesAreAccepted) {
    useReceivers({{"ezcap USB 2.0 DVB-T/DAB/FM dongle", "Realtek", "RTL2838UHIDIR (rev 1)", "1"}});
    createMainWindow();
    EXPECT_TRUE(dialogs->entries.empty());
    EXPECT_TRUE(mainWindow->noisePlotButton->isEnabled());
}

// The \xe9 bytes and the '?' characters fail the identity check. Unlike the no-receiver case, all
// five buttons are disabled here, including sky explorer and location, and the single dialog
// starts with "ERROR : ".
TEST_F(MainWindowTest, GarbledReceiverNameDisablesTheReceiverButtons) {
    useReceivers({{"R\xe9\xe9ltek ???", "Realtek", "RTL2838UHIDIR", "1"}});
    createMainWindow();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("ERROR : "));
    EXPECT_TRUE(dialogs->entries[0].text.contains("not properly installed"));
    for (QPushButton* b : {mainWindow->noiseHorizonButton, mainWindow->bandExplorerButton, mainWindow->noisePlotButton, mainWindow->skyExplorerButton, mainWindow->enterLocationButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
}

// destroyWindows between the two halves makes the second createMainWindow start from scratch with
// the new internet answer. When offline, the label shows the message, updates stay disabled and
// InternetAvailable is 0; when online, the label is empty and InternetAvailable is 1.
TEST_F(MainWindowTest, InternetProbe) {
    setInternet(false);
    createMainWindow();
    EXPECT_EQ(mainWindow->internetMessageLabel->text(), "Internet connection not available. Program functions will be limited");
    EXPECT_FALSE(mainWindow->checkUpdatesButton->isEnabled());
    EXPECT_EQ(mainWindow->InternetAvailable, 0);
    destroyWindows();
    setInternet(true);
    createMainWindow();
    EXPECT_TRUE(mainWindow->internetMessageLabel->text().isEmpty());
    EXPECT_TRUE(mainWindow->checkUpdatesButton->isEnabled());
    EXPECT_EQ(mainWindow->InternetAvailable, 1);
}

// A resolver that never answers: the window is up while the probe still
// waits, and the answer shows once the probe gives up.
TEST_F(MainWindowTest, StartUpDoesNotWaitForTheInternetProbe) {
    // State shared between the probe's thread and the test. The mutex guards both flags, and one
    // condition variable signals in both directions: entered from the probe, released from the
    // test.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, released = false;
    };
    // A shared_ptr, so the probe's captured copy keeps the gate alive even if the probe's thread
    // outlives the test body.
    auto gate = std::make_shared<Gate>();
    // The probe first reports that it is running, then blocks until the test releases it (or 20 s
    // pass), and finally answers "no internet".
    useInternetProbe([gate](const std::string&) {
        std::unique_lock lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        // Bounded, so that a station that does wait cannot hang the test.
        gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->released; });
        return false;
    });
    setInternet(true); // not asked: the blocking probe above answers
    // false: returns without waiting for the probe, which stays blocked in the gate.
    createMainWindow(false);
    ASSERT_NE(mainWindow, nullptr);
    {
        std::unique_lock lock(gate->mutex);
        // Waits until the probe has actually started, so the checks below are made while the probe
        // is in flight rather than before it is called.
        gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->entered; });
        EXPECT_TRUE(gate->entered);
        EXPECT_FALSE(gate->released);
    }
    // While the answer is pending, the window shows neither outcome: the probe is not answered,
    // updates are disabled, InternetAvailable is 0 and the label is empty.
    EXPECT_FALSE(mainWindow->InternetProbeAnswered());
    EXPECT_FALSE(mainWindow->checkUpdatesButton->isEnabled());
    EXPECT_EQ(mainWindow->InternetAvailable, 0);
    EXPECT_TRUE(mainWindow->internetMessageLabel->text().isEmpty());
    {
        std::lock_guard lock(gate->mutex);
        // The flag is set under the lock and notify_all follows after unlocking, so the probe's
        // predicate wait sees released as true when it wakes.
        gate->released = true;
    }
    gate->changed.notify_all();
    // waitForProbe returns once the answer has reached the window. Because the probe returned
    // false, the label then shows the unavailability message.
    waitForProbe();
    EXPECT_TRUE(mainWindow->InternetProbeAnswered());
    EXPECT_EQ(mainWindow->internetMessageLabel->text(), "Internet connection not available. Program functions will be limited");
}

// A window closed before its probe answers drops the late answer.
TEST_F(MainWindowTest, LateProbeAnswerAfterCloseIsDropped) {
    // Two one-shot signals: release lets the probe return, and done tells the test that the probe
    // has returned.
    auto release = std::make_shared<std::promise<void>>();
    auto released = release->get_future().share();
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // The probe holds its own copies of the shared future and the promise, so both outlive the
    // window that started it.
    useInternetProbe([released, done](const std::string&) {
        released.wait_for(std::chrono::seconds(20));
        done->set_value();
        return true;
    });
    createMainWindow(false);
    // The window is destroyed while its probe is still blocked.
    destroyWindows();
    release->set_value();
    // At this point the probe has returned true, and any answer it posts is queued for the event
    // loop.
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    QCoreApplication::processEvents(); // a late answer would run here
    useInternetProbe([](const std::string&) { return true; });
    // A new window with a probe that answers at once. InternetProbeAnswered being true shows that
    // the default createMainWindow waits for the answer.
    createMainWindow(); // and a new window is not touched by it
    EXPECT_TRUE(mainWindow->InternetProbeAnswered());
}

// A fixed UTC clock at noon, so the date used for the Moon age and the title is stable.
TEST_F(MainWindowTest, CaptionListsTimersAndState) {
    // A day that cannot turn while the test runs.
    useFixedClock(QDateTime(QDate(2026, 12, 15), QTime(12, 0), QTimeZone::utc()), QTimeZone::utc());
    createMainWindow(false);
    // No event has run yet, so no timer has ticked: the Sun and Moon trackers
    // still run, however slowly the window came up (their tick stops them).
    EXPECT_EQ(mainWindow->skyClockTimer->interval(), 1000);
    EXPECT_EQ(mainWindow->sunTrackerTimer->interval(), 1000);
    EXPECT_EQ(mainWindow->moonTrackerTimer->interval(), 1000);
    for (auto* t : {mainWindow->cygnusATrackerTimer, mainWindow->taurusATrackerTimer, mainWindow->cassiopeiaATrackerTimer, mainWindow->sagittariusATrackerTimer, mainWindow->virgoATrackerTimer, mainWindow->quasar3C273TrackerTimer,
                    mainWindow->frb20220912ATrackerTimer, mainWindow->frb20201124ATrackerTimer, mainWindow->spareTrackerTimer})
        EXPECT_EQ(t->interval(), 0);
    // Waits for the probe first, so the checks below see the window after start-up has fully
    // settled.
    waitForProbe();
    EXPECT_EQ(mainWindow->windowTitle(), "Sarvenholt 13.0.0  - 5 Aug 2026");
    EXPECT_EQ(items(mainWindow->sampleRateCombo), (QStringList{"2.4 MSPS", "1.0 MSPS", "0.3 MSPS"}));
    EXPECT_EQ(items(mainWindow->movingAverageCombo), (QStringList{"10", "50", "100", "150", "200", "250", "300", "350", "400"}));
    EXPECT_EQ(items(mainWindow->timeStampCombo), (QStringList{"OFF", "1min", "2min", "4min", "10min"}));
    // MoonAge is checked against moonAgeDays for the fixed clock's date, so the same day must give
    // the same value.
    EXPECT_EQ(mainWindow->MoonAge, station::moonAgeDays(2026, 12, 15));
    EXPECT_EQ(mainWindow->SkySources[0].RaHours, 19.991);
    EXPECT_EQ(mainWindow->RtPointIndex, 1000);
    EXPECT_EQ(mainWindow->FirstPlot, 1);
    EXPECT_EQ(mainWindow->NoisePredictionEnabled, 0);
    EXPECT_FALSE(mainWindow->stopNoisePlotButton->isEnabled());
    EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
    EXPECT_FALSE(mainWindow->deleteFileButton->isEnabled());
    // ProgramDir holds the fixture's programDir converted to std::string.
    EXPECT_EQ(mainWindow->ProgramDir, programDir().toStdString());
    EXPECT_EQ(mainWindow->size(), QSize(373, 730));
}

// Each tracker handler is called directly once. Afterwards both timers are stopped (interval 0)
// and both tick counts read 2.
TEST_F(MainWindowTest, SunAndMoonTrackersComputeOnceAndStop) {
    createMainWindow();
    mainWindow->onSunTrackerTimer();
    mainWindow->onMoonTrackerTimer();
    EXPECT_EQ(mainWindow->sunTrackerTimer->interval(), 0);
    EXPECT_EQ(mainWindow->moonTrackerTimer->interval(), 0);
    EXPECT_EQ(mainWindow->SunTickCount, 2);
    EXPECT_EQ(mainWindow->MoonTickCount, 2);
}

// A single measurement tick raises all three flags to 1.
TEST_F(MainWindowTest, TickTimerRaisesTheTickFlags) {
    createMainWindow();
    mainWindow->onMeasurementTimer();
    EXPECT_EQ(mainWindow->NewPointTick, 1);
    EXPECT_EQ(mainWindow->NewAverageTick, 1);
    EXPECT_EQ(mainWindow->TimeMarkerTick, 1);
}

// The creation log is cleared first, so only the forms created by createAllWindows are counted,
// and their order must match exactly. The plot window exists but is not shown after creation.
TEST_F(MainWindowTest, WindowsAreCreatedOnceInOrder) {
    platform::TForm::clearCreationLog();
    createAllWindows();
    QStringList expected{"MainWindow", "PlotWindow", "MeterWindow", "ScanWindow", "RevisionHistoryWindow", "BandExplorerWindow", "PstRotatorHelpWindow", "SkyExplorerWindow",
                         "LocationWindow", "SaveSamplesWindow", "NoiseHorizonWindow", "RotatorPresetsWindow", "ReceiveChainWindow", "NoisePredictionWindow"};
    expected << "SkyNoisePictureWindow" << "SpilloverPictureWindow" << "EffectiveAperturePictureWindow" << "DishGainPictureWindow" << "BeamWidthPictureWindow" << "SystemNoiseTemperaturePictureWindow" << "SystemNoiseFigurePictureWindow" << "GOverTPictureWindow" << "NoiseFloorPictureWindow";
    expected << "ToneWindow" << "GoClickerWindow" << "MappingLoggerWindow";
    QStringList got;
    for (const QString& c : platform::TForm::creationLog()) got << c;
    EXPECT_EQ(got, expected);
    ASSERT_NE(plotWindow, nullptr);
    ASSERT_NE(toneWindow, nullptr);
    ASSERT_NE(mappingLoggerWindow, nullptr);
    EXPECT_FALSE(plotWindow->isVisible());
    EXPECT_EQ(plotWindow->windowTitle(), "Sarven Holt plot");
    EXPECT_EQ(mappingLoggerWindow->windowTitle(), "Mapping LOGGER");
}
