// A receiver read that hangs without an error (a stalled USB transfer), met
// on every path that opens the receiver: a stopped run's read keeps the
// receiver until it returns; every start waits a bounded time for it, then
// refuses with a message, and the next try after the read works; there is
// never a second reader. The band explorer notices a receiver that delivers
// no samples and stops.
#include "support/ReadStall.h"
#include "support/StationFixture.h"
#include "support/HoldBack.h"

#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/PlotWindow.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using testsupport::ReadStall;
using testsupport::StationFixture;
using namespace std::chrono_literals;

namespace {

// Far beyond the bound of a start (3 s): a start that waits for the read
// itself is held up this long, and the test then fails instead of hanging.
constexpr auto LastResort = 20s;

bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds bound = 30s) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// "Noise plot" refused: the run whose read hangs may be a measurement's, the
// band explorer's or a map's, so the text names none of them.
const QString PlotRefusal = QStringLiteral("ERROR : The receiver's last run has not ended yet (the receiver does not "
                                           "answer).\nThe new measurement was not started.");
const QString BandExplorerRefusal = QString::fromStdString(
    station::receiverBusyMessage(station::ReceiverLastRunText, "The band explorer was not started."));
const QString MapRefusal =
    QString::fromStdString(station::receiverBusyMessage(station::ReceiverLastRunText, "The map was not started."));

class ReceiverStall : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        receiver->setSampleSource(platform::SyntheticReceiver::constantPair(140, 120));
    }
    void TearDown() override {
        stall.reset();
        // No capture thread is left reading when the windows go.
        if (mainWindow) {
            if (bandExplorerWindow && mainWindow->BandExplorerOpen == 1) bandExplorerWindow->onCloseClicked();
            if (noiseHorizonWindow && mainWindow->HorizonWindowOpen == 1) noiseHorizonWindow->onCloseClicked();
            mainWindow->onStopNoisePlotClicked();
            EXPECT_TRUE(allReadersEnded());
        }
    }

    static int readers() { return mainWindow->CaptureThreadsRunning.running(); }
    // One receiver open, delivering blocks.
    bool readsFlow() {
        const uint64_t before = mainWindow->CaptureBlockCount;
        return pumpUntil([&] { return receiver->openDevices() == 1 && mainWindow->CaptureBlockCount > before + 3; });
    }
    bool allReadersEnded() {
        return pumpUntil([&] { return receiver->openDevices() == 0 && readers() == 0; });
    }
    std::string messages() const {
        std::string all;
        for (const QString& t : dialogs->texts()) all += t.toStdString() + "|";
        return all;
    }
    // The receiver's read hangs now, and the reader stands in it.
    void stallTheRead() {
        stall.emplace(*receiver);
        ASSERT_TRUE(pumpUntil([&] { return receiver->stalledReads() == 1; }));
    }
    // `start`, pressed while a stopped run's read hangs: refused with
    // `refusal` within its bound, the receiver not opened again; once the
    // read has returned and its reader ended, the same press starts exactly
    // one reader.
    void expectRefusedUntilTheReadReturns(const std::function<void()>& start, const QString& refusal) {
        const int opened = receiver->openCount();
        dialogs->entries.clear();
        stall->releaseAfter(LastResort);
        start();
        EXPECT_FALSE(stall->timedOut()) << "the start waited for the read itself";
        EXPECT_EQ(messages(), refusal.toStdString() + "|");
        EXPECT_EQ(receiver->openCount(), opened);
        EXPECT_EQ(readers(), 1);

        stall->release();
        ASSERT_TRUE(allReadersEnded());
        dialogs->entries.clear();
        start();
        EXPECT_TRUE(dialogs->texts().empty()) << messages();
        ASSERT_TRUE(pumpUntil([&] { return receiver->openCount() == opened + 1 && receiver->openDevices() == 1; }));
        EXPECT_EQ(readers(), 1);
        EXPECT_TRUE(readsFlow());
        EXPECT_EQ(receiver->openCount(), opened + 1);
    }
    void startMeasurement() {
        mainWindow->onNoisePlotClicked();
        ASSERT_TRUE(pumpUntil([] { return plotWindow->statusLabel->text() == "Run"; }));
    }
    // The noise horizon window open and a step-by-step map under way.
    void startMap() {
        testsupport::SimulatedPstRotator::Options o;
        o.speedDegPerS = 0;
        o.report = QStringLiteral("periodic");
        o.periodMs = 20;
        startPstRotator(o);
        createAllWindows();
        mainWindow->onNoiseHorizonClicked();
        // Azimuth 0-350, elevation 0-90, step 10.
        noiseHorizonWindow->azimuthMaxCombo->setItemIndex(35);
        noiseHorizonWindow->onAzimuthMaxChanged();
        noiseHorizonWindow->step10Option->setChecked(true);
        noiseHorizonWindow->WorkerTimeScale = 5;
        dialogs->entries.clear();
        noiseHorizonWindow->onMapClicked();
        ASSERT_TRUE(noiseHorizonWindow->Mapping()) << messages();
        ASSERT_TRUE(pumpUntil([] { return noiseHorizonWindow->Map.taken() >= 1; }));
    }

    std::optional<ReadStall> stall;
};

} // namespace

// START after Stop while the read hangs: the station answers again within
// the bound (START refused, offered again); after the read, START reads.
TEST_F(ReceiverStall, BandExplorerStartAfterStopWaitsBoundedThenStartsOnceTheReadReturns) {
    createAllWindows();
    mainWindow->onBandExplorerClicked();
    ASSERT_TRUE(readsFlow());
    ASSERT_NO_FATAL_FAILURE(stallTheRead());
    bandExplorerWindow->onStopClicked();
    expectRefusedUntilTheReadReturns([] { bandExplorerWindow->onStartClicked(); }, BandExplorerRefusal);
    EXPECT_FALSE(bandExplorerWindow->startButton->isEnabled());
    ASSERT_TRUE(pumpUntil([] { return bandExplorerWindow->spectrumChart->NumChartItems() > 0; }));
}

// The refused START leaves the window as Stop did: START and the FFT
// choices offered, nothing running but the read that hangs.
TEST_F(ReceiverStall, RefusedBandExplorerStartLeavesItStopped) {
    createAllWindows();
    mainWindow->onBandExplorerClicked();
    ASSERT_TRUE(readsFlow());
    ASSERT_NO_FATAL_FAILURE(stallTheRead());
    bandExplorerWindow->onStopClicked();
    stall->releaseAfter(LastResort);
    bandExplorerWindow->onStartClicked();
    ASSERT_FALSE(stall->timedOut());
    EXPECT_TRUE(bandExplorerWindow->startButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->fftLengthCombo->isEnabled());
    EXPECT_FALSE(bandExplorerWindow->peakHoldButton->isEnabled());
    EXPECT_EQ(mainWindow->StopCapture, 1);
    EXPECT_EQ(mainWindow->BandExplorerOpen, 1);
}

// The measurement stopped while its read hangs, then the band explorer; and
// once more after a new measurement, with another sample rate chosen
// before the band explorer.
TEST_F(ReceiverStall, BandExplorerAfterAMeasurementStoppedDuringTheStall) {
    createAllWindows();
    for (const int rate : {0, 1}) {
        SCOPED_TRACE(rate);
        ASSERT_NO_FATAL_FAILURE(startMeasurement());
        ASSERT_NO_FATAL_FAILURE(stallTheRead());
        plotWindow->onStopClicked();
        if (rate != 0) {
            mainWindow->sampleRateCombo->setItemIndex(rate);
            mainWindow->onSampleRateChanged();
        }
        expectRefusedUntilTheReadReturns([] { mainWindow->onBandExplorerClicked(); }, BandExplorerRefusal);
        EXPECT_EQ(mainWindow->BandExplorerOpen, 1);
        EXPECT_EQ(receiver->lastTuning().sampleRate, rate == 0 ? 2400000u : 1000000u);
        bandExplorerWindow->onCloseClicked();
        ASSERT_TRUE(allReadersEnded());
        stall.reset();
    }
}

// The band explorer closed while its read hangs, then "Noise plot".
TEST_F(ReceiverStall, NoisePlotAfterTheBandExplorerClosedDuringTheStall) {
    createAllWindows();
    mainWindow->onBandExplorerClicked();
    ASSERT_TRUE(readsFlow());
    ASSERT_NO_FATAL_FAILURE(stallTheRead());
    bandExplorerWindow->onCloseClicked();
    expectRefusedUntilTheReadReturns([] { mainWindow->onNoisePlotClicked(); }, PlotRefusal);
    EXPECT_EQ(mainWindow->NoisePlotRunning, 1);
}

// The horizon window's stop during a map while the read hangs, then MAP.
TEST_F(ReceiverStall, MapAgainAfterTheMapWasStoppedDuringTheStall) {
    ASSERT_NO_FATAL_FAILURE(startMap());
    ASSERT_NO_FATAL_FAILURE(stallTheRead());
    noiseHorizonWindow->onStopClicked();
    ASSERT_TRUE(pumpUntil([] { return !noiseHorizonWindow->Mapping(); }));
    expectRefusedUntilTheReadReturns([] { noiseHorizonWindow->onMapClicked(); }, MapRefusal);
    EXPECT_TRUE(noiseHorizonWindow->Mapping());
    noiseHorizonWindow->onStopClicked();
}

// A refused MAP leaves the window ready: MAP and the settings offered, no
// hold on the receiver's controls.
TEST_F(ReceiverStall, RefusedMapLeavesTheWindowReady) {
    ASSERT_NO_FATAL_FAILURE(startMap());
    ASSERT_NO_FATAL_FAILURE(stallTheRead());
    noiseHorizonWindow->onStopClicked();
    ASSERT_TRUE(pumpUntil([] { return !noiseHorizonWindow->Mapping(); }));
    stall->releaseAfter(LastResort);
    noiseHorizonWindow->onMapClicked();
    ASSERT_FALSE(stall->timedOut());
    EXPECT_FALSE(noiseHorizonWindow->Mapping());
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->saveReadingsButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->azimuthMinCombo->isEnabled());
    EXPECT_TRUE(mainWindow->gainSlider->isEnabled());
    EXPECT_TRUE(mainWindow->sampleRateCombo->isEnabled());
}

// The horizon window closed during a map while the read hangs, then
// "Noise plot".
TEST_F(ReceiverStall, NoisePlotAfterTheHorizonWindowClosedDuringTheStall) {
    ASSERT_NO_FATAL_FAILURE(startMap());
    ASSERT_NO_FATAL_FAILURE(stallTheRead());
    noiseHorizonWindow->onCloseClicked();
    expectRefusedUntilTheReadReturns([] { mainWindow->onNoisePlotClicked(); }, PlotRefusal);
    EXPECT_EQ(mainWindow->NoisePlotRunning, 1);
}

// The 3D scan's GO restarts the measurement: refused while the stopped
// run's read hangs, before the rotator is asked anything, and no scan
// starts; after the read, GO scans.
TEST_F(ReceiverStall, GoAfterTheMeasurementStoppedDuringTheStall) {
    startPstRotator({});
    createAllWindows();
    ASSERT_NO_FATAL_FAILURE(startMeasurement());
    plotWindow->onViewerClicked();
    ASSERT_TRUE(scanWindow->isVisible());
    ASSERT_NO_FATAL_FAILURE(stallTheRead());
    mainWindow->onStopNoisePlotClicked();
    dialogs->entries.clear();
    stall->releaseAfter(LastResort);
    pstRotator->Received();
    scanWindow->onGoClicked();
    EXPECT_FALSE(stall->timedOut());
    EXPECT_EQ(messages(), ScanWindow::ReceiverBusyText().toStdString() + "|");
    EXPECT_EQ(pstRotator->Received().size(), 0u) << "GO asked the rotator before the receiver";
    EXPECT_FALSE(scanWindow->Scanning());
    EXPECT_EQ(receiver->openCount(), 1);
    stall->release();
    ASSERT_TRUE(allReadersEnded());
    dialogs->entries.clear();
    scanWindow->onGoClicked();
    EXPECT_TRUE(scanWindow->Scanning()) << messages();
    EXPECT_EQ(receiver->openCount(), 2);
    scanWindow->onAbortClicked();
    ASSERT_TRUE(pumpUntil([] { return !scanWindow->Scanning(); }));
    scanWindow->onCloseClicked();
}

// A band explorer whose receiver stops delivering, by a read that hangs or
// by reads that return nothing: an "ERROR :" message and the run stopped as
// by Stop; START then reads again.
TEST_F(ReceiverStall, BandExplorerStopsWhenNoSamplesArrive) {
    createAllWindows();
    mainWindow->onBandExplorerClicked();
    for (const bool hangs : {true, false}) {
        SCOPED_TRACE(hangs ? "read hangs" : "reads return nothing");
        ASSERT_TRUE(readsFlow());
        ASSERT_TRUE(pumpUntil([] { return bandExplorerWindow->spectrumChart->NumChartItems() > 0; }));
        dialogs->entries.clear();
        if (hangs) ASSERT_NO_FATAL_FAILURE(stallTheRead());
        else receiver->setSilent(true);
        ASSERT_TRUE(pumpUntil([&] { return !dialogs->texts().empty(); }));
        EXPECT_EQ(messages(), "ERROR : No samples arrive from the receiver: none came for 3 seconds.\n"
                              "The band explorer was stopped; START tries again.|");
        EXPECT_TRUE(bandExplorerWindow->startButton->isEnabled());
        EXPECT_FALSE(bandExplorerWindow->peakHoldButton->isEnabled());
        EXPECT_EQ(mainWindow->StopCapture, 1);
        EXPECT_EQ(mainWindow->StopFft, 1);
        stall.reset();
        receiver->setSilent(false);
        ASSERT_TRUE(allReadersEnded());
        bandExplorerWindow->onStartClicked();
        EXPECT_FALSE(bandExplorerWindow->startButton->isEnabled()) << messages();
    }
    ASSERT_TRUE(readsFlow());
    EXPECT_EQ(dialogs->texts().size(), 1u) << messages();
    bandExplorerWindow->onCloseClicked();
}

// The band explorer on a healthy receiver while the whole station is
// stopped (SIGSTOP, then SIGCONT from a helper process), the stop falling in
// a read so that no block comes meanwhile: stopped 3.5 s, the receiver
// delivering again 0.3 s after the station goes on; and a read that hangs
// 2.5 s with the station stopped from 2.3 s to 3.3 s of it, the receiver
// delivering 30 ms after the station goes on. The receiver was silent for
// far less than 3 s: the run goes on without a message.
TEST_F(ReceiverStall, BandExplorerRunsOnThroughAStoppedStation) {
    struct Case {
        const char* what;
        int silentBeforeMs, stoppedMs, silentAfterMs;
    };
    const Case cases[] = {
        {"stopped 3.5 s", 0, 3500, 300},
        {"a 2.5 s stall with the station stopped across its end", 2300, 1000, 30},
    };
    createAllWindows();
    mainWindow->onBandExplorerClicked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0 waiting, 1 armed, 2 under way, 3 over.
        auto episode = std::make_shared<std::atomic<int>>(0);
        receiver->setSampleSource([episode, c, samples = platform::SyntheticReceiver::constantPair(140, 120)](
                                      uint8_t* buffer, int length, const platform::SyntheticTuning& tuning) {
            samples(buffer, length, tuning);
            int armed = 1;
            if (!episode->compare_exchange_strong(armed, 2)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.silentBeforeMs));
            const bool held = testsupport::holdBackThisProcess(c.stoppedMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.silentAfterMs));
            *episode = held ? 3 : -1;
        });
        ASSERT_TRUE(readsFlow());
        ASSERT_TRUE(pumpUntil([] { return bandExplorerWindow->spectrumChart->PaintCount() > 0; }));
        dialogs->entries.clear();
        *episode = 1;
        ASSERT_TRUE(pumpUntil([&] { return *episode < 0 || *episode == 3; }, 60s));
        ASSERT_EQ(*episode, 3) << "the helper that stops the station did not start";
        // Frames drawn after it (the FFT thread has looked since), or the
        // run's end.
        const int painted = bandExplorerWindow->spectrumChart->PaintCount();
        ASSERT_TRUE(pumpUntil([&] {
            return bandExplorerWindow->spectrumChart->PaintCount() >= painted + 3 || !dialogs->texts().empty();
        }));
        ASSERT_EQ(messages(), "");
        EXPECT_FALSE(bandExplorerWindow->startButton->isEnabled());
        EXPECT_TRUE(readsFlow());
    }
    bandExplorerWindow->onCloseClicked();
}

// A scan stopped while the measurement's read hangs, by its abort or by the
// plot window's "Stop ": when the read returns, the stopped run reads no
// more, and its threads end.
TEST_F(ReceiverStall, AScanStoppedDuringTheStallEndsItsMeasurementsReadsWhenTheReadReturns) {
    startPstRotator({});
    createAllWindows();
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "abort" : "the plot's Stop");
        ASSERT_NO_FATAL_FAILURE(startMeasurement());
        if (!scanWindow->isVisible()) plotWindow->onViewerClicked();
        dialogs->entries.clear();
        scanWindow->onGoClicked();
        ASSERT_TRUE(scanWindow->Scanning()) << messages();
        ASSERT_NO_FATAL_FAILURE(stallTheRead());
        if (abort) scanWindow->onAbortClicked();
        else plotWindow->onStopClicked();
        ASSERT_TRUE(pumpUntil([] { return !scanWindow->Scanning(); }));
        // The scan's end has been handled on the UI thread.
        ASSERT_TRUE(pumpUntil([] { return scanWindow->goButton->isEnabled(); }));
        stall.reset();
        EXPECT_TRUE(allReadersEnded()) << "the stopped run reads on";
        EXPECT_TRUE(pumpUntil([] { return station::MyPlotThread::Running() == 0; }));
        EXPECT_EQ(mainWindow->NoisePlotRunning, 0);
    }
}
