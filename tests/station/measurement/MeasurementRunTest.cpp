// "Noise plot" and "Stop noise plot" with a synthetic receiver: the start's
// order and controls, a live run, the stop, start-stop-start, a receiver
// that fails or hangs, no receiver at all, and time stamps.
#include "support/ReadStall.h"
#include "support/StationFixture.h"

#include "platform/core/ExitRequest.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainWindow.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/PlotWindow.h"
#include "station/measurement/SaveSamplesWindow.h"
#include "station/measurement/ToneWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <chrono>
#include <optional>
#include <thread>

using testsupport::ReadStall;
using testsupport::StationFixture;

namespace {

class MeasurementRun : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        receiver->setSampleSource(platform::SyntheticReceiver::constantPair(0, 0));
    }

    template <typename F>
    static bool pumpUntil(F done, int timeoutMs = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    bool threadsEnded() {
        return pumpUntil([&] { return station::MyPlotThread::Running() == 0 && receiver->openDevices() == 0; });
    }
    static int itemsOnLayer(int layer) {
        int n = 0;
        for (const auto& item : plotWindow->noiseChart->DataContainer())
            if (item.Layer == layer) ++n;
        return n;
    }
    bool hasMessageStartingWith(const QString& head) const {
        for (const QString& t : dialogs->texts())
            if (t.startsWith(head)) return true;
        return false;
    }
    // Waits for `cycles` whole cycles of the measurement thread, which takes
    // a hold reset once a cycle.
    static bool measurementCycles(int cycles) {
        for (int c = 0; c <= cycles; ++c) {
            mainWindow->HoldReset = 1;
            if (!pumpUntil([] { return mainWindow->HoldReset == 0; })) return false;
        }
        return true;
    }
    static QString status() { return plotWindow->statusLabel->text(); }
    // A measurement running on "Run", then its receiver's reads hang (until
    // `stall` ends) and the plot shows "Loading".
    void startThenStall(std::optional<ReadStall>& stall) {
        createAllWindows();
        mainWindow->onNoisePlotClicked();
        ASSERT_TRUE(pumpUntil([] { return status() == "Run"; }));
        stall.emplace(*receiver);
        ASSERT_TRUE(pumpUntil([&] { return receiver->stalledReads() == 1; }));
        // The stall noticed: the measurement thread has met the held buffer.
        ASSERT_TRUE(pumpUntil([] { return status() == "Loading"; }));
    }
};


} // namespace

TEST_F(MeasurementRun, StartRunsLiveAndStopEndsEveryThread) {
    createAllWindows();
    mainWindow->gainSlider->setPosition(49);
    mainWindow->frequencySlider->setPosition(1420);
    mainWindow->onNoisePlotClicked();

    // What the start leaves, in its order: the receiver listed on standard
    // output, the capture thread reading, the window showing "Initializing".
    const auto lines = consoleLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 5], "1");
    EXPECT_EQ(lines[lines.size() - 4], "Generic RTL2832U OEM");
    EXPECT_EQ(lines.back(), "00000001");
    EXPECT_EQ(receiver->openDevices(), 1);
    EXPECT_GT(mainWindow->CaptureBlockCount, 0u);
    EXPECT_TRUE(plotWindow->isVisible());
    EXPECT_EQ(plotWindow->statusLabel->text(), "Initializing");
    EXPECT_EQ(mainWindow->PlotTickIntervalMs(), 5);
    EXPECT_EQ(mainWindow->NoisePlotRunning, 1);
    EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled());
    EXPECT_FALSE(mainWindow->bandExplorerButton->isEnabled());
    EXPECT_FALSE(mainWindow->loConverterFrequencyMhzEdit->isEnabled());
    EXPECT_FALSE(plotWindow->closeButton->isEnabled());
    EXPECT_FALSE(plotWindow->saveDataButton->isEnabled());
    EXPECT_FALSE(plotWindow->viewerButton->isEnabled()); // PstRotator not running
    EXPECT_EQ(plotWindow->viewerButton->text(), "3DPlot OFF");
    EXPECT_EQ(plotWindow->PlotFreshForScan, 1);
    EXPECT_EQ(plotWindow->plotSpeedSlider->Position(), 300);
    EXPECT_EQ(mainWindow->PlotSpeedPosition, 300);
    EXPECT_FALSE(plotWindow->noiseChart->LayerVisible(2)); // real-time trace alone
    EXPECT_EQ(plotWindow->noiseChart->Caption(), "SARVEN HOLT  Freq=1420Mhz,  gain=24.5dB, MSPS=2.4");
    EXPECT_EQ(plotWindow->size(), QSize(744, 600));
    EXPECT_EQ(toneWindow->toneLowCombo->count(), 6);

    // Live: "Run" after the warm-up, both traces grow at the tick rate.
    const int length = mainWindow->MovingAverageLength;
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->ChartPointCount > length + 60; }));
    EXPECT_EQ(plotWindow->statusLabel->text(), "Run");
    EXPECT_TRUE(plotWindow->zoomButton->isEnabled());
    plotWindow->onAllTracesClicked();
    EXPECT_GT(itemsOnLayer(1), 2 * (length + 30));
    EXPECT_GT(itemsOnLayer(2), 10);
    EXPECT_FALSE(plotWindow->elapsedTimeEdit->text().isEmpty());
    EXPECT_GT(mainWindow->CurrentTime, mainWindow->StartTime - 1.0 / 86400);

    // Holds read out with each point.
    mainWindow->HoldOn = 1;
    mainWindow->MaxHold = 1;
    mainWindow->HoldReset = 1;
    const int count = mainWindow->ChartPointCount;
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->ChartPointCount > count + 5; }));
    EXPECT_EQ(plotWindow->realTimeDeviationEdit->text(), "00.00"); // constant samples: no deviation
    EXPECT_EQ(plotWindow->realTimeHoldEdit->text(), "00.00");

    // A slower plot speed: the tick interval follows the slider.
    plotWindow->plotSpeedSlider->setPosition(200);
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->PlotTickIntervalMs() == 105; }));

    plotWindow->onStopClicked();
    EXPECT_EQ(plotWindow->statusLabel->text(), "Stop");
    EXPECT_EQ(mainWindow->PlotTickIntervalMs(), 0);
    EXPECT_TRUE(threadsEnded());
    EXPECT_EQ(mainWindow->NoisePlotRunning, 0);
    EXPECT_TRUE(mainWindow->noisePlotButton->isEnabled());
    EXPECT_TRUE(plotWindow->saveDataButton->isEnabled());
    EXPECT_TRUE(plotWindow->closeButton->isEnabled());
    EXPECT_TRUE(plotWindow->saveSamplesButton->isEnabled());
    EXPECT_FALSE(plotWindow->suspendButton->isEnabled());
    EXPECT_FALSE(plotWindow->zoomButton->isEnabled());
    // The chart stays for saving and printing.
    EXPECT_GT(itemsOnLayer(1), 0);
}

TEST_F(MeasurementRun, StartStopStartLeavesOneSetOfThreads) {
    createAllWindows();
    mainWindow->onNoisePlotClicked();
    ASSERT_TRUE(pumpUntil([&] { return plotWindow->statusLabel->text() == "Run"; }));
    plotWindow->onDefaultSizeClicked(); // a size chosen by the user stays
    plotWindow->onShrinkClicked();
    const QSize chosen = plotWindow->size();
    // The 3D scan's GO: stop and start at once, no events in between.
    mainWindow->onStopNoisePlotClicked();
    mainWindow->onNoisePlotClicked();
    EXPECT_EQ(station::MyPlotThread::Running(), 1);
    EXPECT_EQ(receiver->openDevices(), 1);
    EXPECT_EQ(receiver->openCount(), 2);
    EXPECT_LE(itemsOnLayer(1), 1); // the chart was cleared
    EXPECT_EQ(plotWindow->size(), chosen);
    EXPECT_EQ(toneWindow->toneLowCombo->count(), 6); // filled afresh, not added to
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->ChartPointCount > 10; }));
    EXPECT_EQ(station::MyPlotThread::Running(), 1);
    EXPECT_EQ(receiver->openDevices(), 1);
    plotWindow->onStopClicked();
    EXPECT_TRUE(threadsEnded());
}

TEST_F(MeasurementRun, ReadFailureStopsWithAnErrorBox) {
    receiver->setReadsBeforeFailure(40);
    createAllWindows();
    mainWindow->onNoisePlotClicked();
    ASSERT_TRUE(pumpUntil([&] { return hasMessageStartingWith("ERROR : Reading samples"); }));
    EXPECT_EQ(mainWindow->NoisePlotRunning, 0);
    EXPECT_EQ(plotWindow->statusLabel->text(), "Stop");
    EXPECT_TRUE(plotWindow->closeButton->isEnabled());
    EXPECT_TRUE(mainWindow->noisePlotButton->isEnabled());
    EXPECT_TRUE(threadsEnded());
}

// A read that hangs without an error (a stalled USB transfer): "Loading",
// and nothing drawn while the measurement thread's ticks come, until blocks
// come again.
TEST_F(MeasurementRun, StalledReadShowsLoadingUntilBlocksComeAgain) {
    std::optional<ReadStall> stall;
    ASSERT_NO_FATAL_FAILURE(startThenStall(stall));
    {
        const int points = mainWindow->ChartPointCount;
        const int items = itemsOnLayer(1);
        ASSERT_TRUE(measurementCycles(3)); // each a stalled copy long: ticks of 5 ms fall in each
        EXPECT_EQ(mainWindow->ChartPointCount, points);
        EXPECT_EQ(itemsOnLayer(1), items);
        EXPECT_EQ(status(), "Loading");
        EXPECT_EQ(receiver->stalledReads(), 1);
    }
    stall.reset();
    const int points = mainWindow->ChartPointCount;
    EXPECT_TRUE(pumpUntil([&] { return status() == "Run" && mainWindow->ChartPointCount > points + 5; }));
    plotWindow->onStopClicked();
    EXPECT_TRUE(threadsEnded());
}

// A run whose receiver's reads hang from the first: nothing was delivered
// when the start is done, so the status stays "Loading" (never
// "Initializing") through the stall, however many cycles the measurement
// thread runs; once the read returns, the run warms up and reads "Run".
TEST_F(MeasurementRun, ARunWhoseFirstReadsHangShowsLoadingUntilBlocksCome) {
    createAllWindows();
    std::optional<ReadStall> stall;
    stall.emplace(*receiver);
    mainWindow->onNoisePlotClicked();
    EXPECT_EQ(status(), "Loading");
    ASSERT_TRUE(pumpUntil([&] { return receiver->stalledReads() == 1; }));
    ASSERT_TRUE(measurementCycles(3));
    EXPECT_EQ(status(), "Loading");
    EXPECT_EQ(mainWindow->CaptureBlockCount, 0u);
    EXPECT_EQ(mainWindow->ChartPointCount, 0);
    stall.reset();
    EXPECT_TRUE(pumpUntil([] { return status() == "Run" && mainWindow->ChartPointCount > 5; }));
    plotWindow->onStopClicked();
    EXPECT_TRUE(threadsEnded());
}

// "Stop" while a read hangs: the measurement thread ends meanwhile, the
// capture thread once its read returns; no new run starts before then.
TEST_F(MeasurementRun, StopDuringAStalledReadEndsTheMeasurementThread) {
    std::optional<ReadStall> stall;
    ASSERT_NO_FATAL_FAILURE(startThenStall(stall));
    plotWindow->onStopClicked();
    EXPECT_EQ(status(), "Stop");
    ASSERT_TRUE(pumpUntil([] { return station::MyPlotThread::Running() == 0; }));
    EXPECT_EQ(receiver->stalledReads(), 1);
    EXPECT_EQ(receiver->openDevices(), 1);
    // A new run is refused while the read still hangs.
    mainWindow->onNoisePlotClicked();
    EXPECT_TRUE(dialogs->contains("ERROR : The receiver's last run has not ended yet (the receiver does not answer).\n"
                                  "The new measurement was not started."));
    EXPECT_EQ(receiver->openCount(), 1);
    stall->release();
    EXPECT_TRUE(pumpUntil([&] { return receiver->openDevices() == 0; }));
}

TEST_F(MeasurementRun, ReceiverThatCannotBeOpenedNeverShowsRun) {
    receiver->setOpenError(-3);
    createAllWindows();
    mainWindow->onNoisePlotClicked();
    bool sawRun = false;
    ASSERT_TRUE(pumpUntil([&] {
        sawRun = sawRun || plotWindow->statusLabel->text() == "Run";
        return hasMessageStartingWith("ERROR : The RTL-SDR receiver could not be opened");
    }));
    EXPECT_FALSE(sawRun);
    EXPECT_EQ(plotWindow->statusLabel->text(), "Stop");
    EXPECT_EQ(mainWindow->ChartPointCount, 0);
    EXPECT_TRUE(threadsEnded());
}

TEST_F(MeasurementRun, NoReceiverEndsTheProgram) {
    createAllWindows();
    // Unplugged since start-up.
    changeServices([](platform::Services& s) { s.receiver = std::make_shared<platform::SyntheticReceiver>(); });
    try {
        mainWindow->onNoisePlotClicked();
        FAIL() << "the program went on";
    } catch (const platform::ExitRequest& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    EXPECT_TRUE(dialogs->contains("Sarvenholt Error:\nRTL-SDR not connected - Terminating program "));
    EXPECT_EQ(station::MyPlotThread::Running(), 0);
    EXPECT_EQ(consoleLines().back(), "0");
}

TEST_F(MeasurementRun, TimeStampsHalveTheSpeedRange) {
    createAllWindows();
    mainWindow->timeStampCombo->setItemIndex(1);
    emit mainWindow->timeStampCombo->activated(1); // "1min"
    EXPECT_EQ(plotWindow->plotSpeedSlider->maximum(), 150);
    mainWindow->onNoisePlotClicked();
    EXPECT_EQ(mainWindow->PlotSpeedMax, 150);
    EXPECT_EQ(plotWindow->plotSpeedSlider->Position(), 150);
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->PlotTickIntervalMs() == 155; }));
    plotWindow->onStopClicked();
    EXPECT_TRUE(threadsEnded());
}

namespace {
// The plot's pace: the speed slider before a run, the run's tick interval.
struct Seen {
    int sliderMax, sliderPosition, tickMs;
    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Seen& s) {
        return o << "slider max " << s.sliderMax << ", position " << s.sliderPosition << ", tick " << s.tickMs << " ms";
    }
};
} // namespace

// A time-stamp choice saved and brought back by a restart paces the plot as
// the same choice made by hand: the speed slider's range and position before
// the run, and the run's tick interval (305 ms minus the position, plus 150 ms
// while time stamps are on).
TEST_F(MeasurementRun, SavedTimeStampPacesThePlotAsTheChoiceByHand) {
    struct Case {
        int index;
        const char* text;
        int minutes, sliderMax, sliderPosition, tickMs;
    };
    const Case cases[] = {{0, "OFF", 0, 300, 300, 5},
                          {1, "1min", 1, 150, 150, 155},
                          {2, "2min", 2, 150, 150, 155},
                          {3, "4min", 4, 150, 150, 155},
                          {4, "10min", 10, 150, 150, 155}};
    auto runAndStop = [&]() -> Seen {
        Seen seen{plotWindow->plotSpeedSlider->maximum(), plotWindow->plotSpeedSlider->Position(), -1};
        mainWindow->onNoisePlotClicked();
        // Points are plotted once the warm-up is over; every cycle since has
        // set the interval from the slider.
        if (pumpUntil([] { return mainWindow->ChartPointCount > 3; })) seen.tickMs = mainWindow->PlotTickIntervalMs();
        plotWindow->onStopClicked();
        EXPECT_TRUE(threadsEnded());
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QFile::remove(programDir() + "/SarvenholtDB.txt");
        createAllWindows();
        mainWindow->timeStampCombo->setItemIndex(c.index);
        emit mainWindow->timeStampCombo->activated(c.index);
        mainWindow->onSaveSettingsClicked();
        const Seen byHand = runAndStop();
        EXPECT_EQ(byHand, (Seen{c.sliderMax, c.sliderPosition, c.tickMs}));

        destroyWindows();
        createAllWindows();
        EXPECT_EQ(mainWindow->timeStampCombo->currentText(), c.text);
        EXPECT_EQ(mainWindow->TimeStampMinutes, c.minutes);
        const Seen restarted = runAndStop();
        EXPECT_EQ(restarted, byHand);
        destroyWindows();
    }
}

// A typed frequency outside the slider's 20..1700 MHz, brought onto it while
// a measurement runs ("Save settings", the slider-entry lamp): the receiver
// is retuned by code, not by a slider move, and the caption says so all the
// same, also when the slider already stood at the end it is held to. The
// next run names the new frequency and keeps it while the same press changes
// nothing.
TEST_F(MeasurementRun, TypedFrequencyClampedDuringARunMarksTheCaption) {
    struct Case {
        int sliderMhz; // where the slider stands before typed entry
        const char* typed;
        uint32_t typedHz;
        void (MainWindow::*press)();
        uint32_t retunedHz;
        const char* firstCaption;
        const char* secondCaption;
    };
    const Case cases[] = {
        {1300, "10", 10000000, &MainWindow::onSaveSettingsClicked, 20000000,
         "SARVEN HOLT  Freq=10Mhz,  gain=30dB, MSPS=2.4", "SARVEN HOLT  Freq=20Mhz,  gain=30dB, MSPS=2.4"},
        {1300, "2000", 2000000000, &MainWindow::onSliderModeLampClicked, 1700000000,
         "SARVEN HOLT  Freq=2000Mhz,  gain=30dB, MSPS=2.4", "SARVEN HOLT  Freq=1700Mhz,  gain=30dB, MSPS=2.4"},
        {20, "10", 10000000, &MainWindow::onSliderModeLampClicked, 20000000,
         "SARVEN HOLT  Freq=10Mhz,  gain=30dB, MSPS=2.4", "SARVEN HOLT  Freq=20Mhz,  gain=30dB, MSPS=2.4"},
    };
    const auto caption = [] { return plotWindow->noiseChart->Caption().toStdString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " MHz typed, slider at " + std::to_string(c.sliderMhz));
        QFile::remove(programDir() + "/SarvenholtDB.txt"); // fresh settings: 1300 MHz, 2.4 MS/s
        createAllWindows();
        mainWindow->frequencySlider->setPosition(c.sliderMhz);
        mainWindow->onTypedModeLampClicked();
        mainWindow->typedFrequencyMhzEdit->setText(QString::fromLatin1(c.typed));
        mainWindow->onTypedFrequencyKeyUp();
        mainWindow->onNoisePlotClicked();
        EXPECT_EQ(caption(), c.firstCaption);
        ASSERT_TRUE(pumpUntil([&] { return mainWindow->ChartPointCount > 5; }));
        EXPECT_EQ(receiver->lastTuning().centerFrequencyHz, c.typedHz);

        (mainWindow->*c.press)();
        EXPECT_EQ(caption(), "Parameters changed");
        EXPECT_EQ(mainWindow->FrequencySliderMode, 1);
        EXPECT_EQ(mainWindow->frequencySlider->Position() * 1000000u, c.retunedHz);
        EXPECT_EQ(mainWindow->typedFrequencyMhzEdit->text().toUInt() * 1000000u, c.retunedHz);
        EXPECT_TRUE(pumpUntil([&] { return receiver->lastTuning().centerFrequencyHz == c.retunedHz; }));
        plotWindow->onStopClicked();
        ASSERT_TRUE(threadsEnded());

        mainWindow->onNoisePlotClicked();
        EXPECT_EQ(caption(), c.secondCaption);
        ASSERT_TRUE(pumpUntil([&] { return mainWindow->ChartPointCount > 5; }));
        (mainWindow->*c.press)();
        EXPECT_EQ(caption(), c.secondCaption);
        EXPECT_EQ(receiver->lastTuning().centerFrequencyHz, c.retunedHz);
        plotWindow->onStopClicked();
        ASSERT_TRUE(threadsEnded());
        destroyWindows();
    }
}

TEST_F(MeasurementRun, SavedLoadedBackAndExported) {
    receiver->setSampleSource(platform::SyntheticReceiver::constantPair(127, 128)); // -3.001 dB
    createAllWindows();
    const QString data = QDir(programDir()).filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    mainWindow->DataDir = data.toStdString();
    mainWindow->onNoisePlotClicked();
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->ChartPointCount > 20; }));
    plotWindow->onStopClicked();
    ASSERT_TRUE(threadsEnded());
    const int items = plotWindow->noiseChart->NumChartItems();
    const int32_t readings = mainWindow->RtPointIndex;
    ASSERT_GE(readings, 20);

    // "Save data": both files in the data folder, which the lists now show.
    plotWindow->saveNameEdit->setText(QStringLiteral("Run1"));
    plotWindow->onSaveDataClicked();
    QFile caption(data + "/Run1.capt");
    ASSERT_TRUE(caption.open(QIODevice::ReadOnly));
    EXPECT_EQ(caption.readAll(), QByteArray("SARVEN HOLT    Freq=1300Mhz,  gain=30dB, MSPS=2.4\r\n"));
    EXPECT_EQ(QFileInfo(data + "/Run1.noise").size(), 104 * (items + 1));
    EXPECT_EQ(QDir::currentPath(), QDir::cleanPath(data));
    const QListWidget* list = mainWindow->fileList;
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == "Run1.noise") row = i;
    ASSERT_GE(row, 0);

    // "Load file" into a plot window that shows something else meanwhile.
    plotWindow->noiseChart->ClearGraf();
    plotWindow->noiseChart->setCaption(QStringLiteral("other"));
    plotWindow->hide();
    mainWindow->fileList->setCurrentRow(row);
    ASSERT_EQ(mainWindow->selectedFileNameEdit->text(), "Run1.noise");
    mainWindow->onLoadFileClicked();
    EXPECT_TRUE(plotWindow->isVisible());
    EXPECT_EQ(plotWindow->noiseChart->NumChartItems(), items);
    EXPECT_EQ(plotWindow->noiseChart->Caption(), "SARVEN HOLT    Freq=1300Mhz,  gain=30dB, MSPS=2.4");
    EXPECT_EQ(plotWindow->statusLabel->text(), "Stop");
    EXPECT_FALSE(plotWindow->zoomButton->isEnabled());
    EXPECT_TRUE(plotWindow->allTracesButton->isEnabled());
    EXPECT_FALSE(plotWindow->yMaxCombo->isEnabled());
    int drawn = 0;
    for (const auto& item : plotWindow->noiseChart->DataContainer())
        if (item.Layer == 1 && item.ItemKind == platform::TrcItem::tkLineto) {
            ++drawn;
            EXPECT_NEAR(item.y, -3.001, 0.0005);
        }
    EXPECT_GT(drawn, 10);
    // The ranges fit the items with 5 % margins: the trace at -3.001 dB and
    // the pen placed at 0 dB when the chart was set up.
    EXPECT_NEAR(plotWindow->noiseChart->ScaleY(1).RangeLow(), -3.001 - 0.05 * 3.001, 0.001);
    EXPECT_NEAR(plotWindow->noiseChart->ScaleY(1).RangeHigh(), 0.05 * 3.001, 0.001);

    // "Save samples": the real-time readings as a vector value file.
    saveSamplesWindow->ExportRealTimeSamples();
    const QString name = saveSamplesWindow->savedNameEdit->text();
    ASSERT_TRUE(name.endsWith(".csv"));
    QFile csv(data + "/" + name);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), readings + 2); // header, readings, empty tail
    EXPECT_EQ(lines[0], QByteArray("1 ") + QByteArray::number(readings) + "\r");
    for (int k = 1; k <= readings; ++k) EXPECT_EQ(lines[k], "-3.00\r") << k;

    // The loaded view names its two traces on the left scale; a new live
    // measurement shows "dB" there again.
    ASSERT_TRUE(plotWindow->noiseChart->ScaleY(1).Caption().startsWith("Real Time readings ( dB )"));
    mainWindow->onNoisePlotClicked();
    EXPECT_EQ(plotWindow->noiseChart->ScaleY(1).Caption(), "dB");
    plotWindow->onStopClicked();
    EXPECT_TRUE(threadsEnded());
}
