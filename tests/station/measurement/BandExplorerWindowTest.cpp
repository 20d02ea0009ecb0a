// The band explorer window with its real capture and FFT threads on the
// synthetic receiver: the launcher, START, Stop, Close, the display modes,
// the hydrogen-line procedure, the read-outs, receiver failures, and the
// main window's measurement stop and start while it is open.
#include "SpectrumFixtures.h"
#include "support/StationFixture.h"

#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/core/RevisionHistoryWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/LocationWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using testsupport::StationFixture;

namespace {

// Runs the event loop until `done` holds; the bound only keeps a broken run
// from hanging the suite.
bool pumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool shown(QWidget* w) { return !w->isHidden(); }

// Latches a widget's first show, with a note taken at that moment: an overlay
// that is shown for a few frames only can be gone again by the time a wait
// looks, when one pass of the event loop draws several frames.
class ShowLatch : public QObject {
public:
    explicit ShowLatch(QWidget* w) { w->installEventFilter(this); }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) seen_ = true;
        return false;
    }

private:
    bool seen_ = false;
};

// Now as days since 30 December 1899, local time (25569 days before 1970).
double localDaysNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return 25569.0 + (now.toMSecsSinceEpoch() + 1000.0 * now.offsetFromUtc()) / 86400000.0;
}

} // namespace

class BandExplorerWindowTest : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        // A tone 0.3 MHz above the centre; every read starts at phase 0.
        auto tone = platform::SyntheticReceiver::tone(300000, 50.3);
        // Shared with the source: the capture thread may outlive this fixture's members.
        receiver->setSampleSource([tuned = blockTunings, tone](uint8_t* buffer, int length, const platform::SyntheticTuning& tuning) {
            platform::SyntheticTuning start = tuning;
            start.bytesDelivered = 0;
            tone(buffer, length, start);
            std::lock_guard lock(tuned->mutex);
            ++tuned->reads;
            if (tuned->hz.empty() || tuned->hz.back() != tuning.centerFrequencyHz) tuned->hz.push_back(tuning.centerFrequencyHz);
        });
        createAllWindows();
        chooseRate(0);
        mainWindow->TuneFromSlider(100);
        mainWindow->SetLoConverterText(QStringLiteral("0"));
        dialogs->entries.clear();
    }

    // The centre frequencies the blocks were read at, in turn, each once.
    std::vector<uint32_t> tunings() {
        std::lock_guard lock(blockTunings->mutex);
        return blockTunings->hz;
    }
    // Reads of the receiver so far.
    uint64_t reads() {
        std::lock_guard lock(blockTunings->mutex);
        return blockTunings->reads;
    }
    // The receiver delivers blocks again: a few more reads than now.
    bool receiverRead() {
        const uint64_t before = reads();
        return pumpUntil([&] { return reads() >= before + 5; });
    }
    struct Tunings {
        std::mutex mutex;
        std::vector<uint32_t> hz;
        uint64_t reads = 0;
    };
    const std::shared_ptr<Tunings> blockTunings = std::make_shared<Tunings>();

    // The main window's sample-rate choice, as the user makes it.
    void chooseRate(int index) {
        mainWindow->sampleRateCombo->setItemIndex(index);
        mainWindow->onSampleRateChanged();
    }
    void choose(platform::TComboBox* combo, int index) {
        combo->setItemIndex(index);
        emit combo->activated(index);
    }

    bool frameShown() { return pumpUntil([] { return bandExplorerWindow->spectrumChart->NumChartItems() > 0; }); }
    // Stop, then wait for the run's threads.
    void stop() {
        bandExplorerWindow->onStopClicked();
        bandExplorerWindow->WaitForThreads();
    }

    static station::BandExplorer& state() { return *bandExplorerWindow->Explorer; }

    // START disabled, the display modes offered: the window shows a run.
    static bool showsRunning() {
        const BandExplorerWindow* w = bandExplorerWindow;
        return !w->startButton->isEnabled() && w->peakHoldButton->isEnabled() && w->foldingButton->isEnabled();
    }
    // The main window's controls that the band explorer holds while open.
    static void expectHeldByTheBandExplorer(const char* when) {
        for (QWidget* w : std::initializer_list<QWidget*>{mainWindow->noisePlotButton, mainWindow->loadFileButton,
                                                          mainWindow->deleteFileButton, mainWindow->sampleRateCombo, mainWindow->movingAverageCombo,
                                                          mainWindow->timeStampCombo})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " " << when;
    }
};

TEST_F(BandExplorerWindowTest, CreatedHiddenWithTheDefaultChoices) {
    EXPECT_EQ(bandExplorerWindow->Caption(), "Band explorer");
    EXPECT_FALSE(bandExplorerWindow->isVisible());
    EXPECT_EQ(bandExplorerWindow->size(), QSize(937, 660));
    const std::pair<platform::TComboBox*, std::vector<QString>> lists[] = {
        {bandExplorerWindow->fftLengthCombo, {"256", "512", "1024", "2048", "4096", "8192", "16384", "32768", "65536"}},
        {bandExplorerWindow->filterTapsCombo, {"2", "10", "20", "30", "40", "50", "60", "70", "80"}},
        {bandExplorerWindow->filterCutoffCombo, {"0.0001", "0.001", "0.01", "0.1", "1.0", "10.0"}},
        {bandExplorerWindow->yMaxCombo,
         {"100dB", "90dB", "80dB", "70dB", "60dB", "50dB", "40dB", "30dB", "20dB", "10dB", "5dB"}},
        {bandExplorerWindow->yMinCombo, {"-10dB", "-5dB", "0dB", "5dB", "10dB", "15dB", "20dB", "25dB", "30dB"}},
    };
    for (const auto& [combo, items] : lists) {
        ASSERT_EQ(combo->count(), static_cast<int>(items.size()));
        for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemText(i), items[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(bandExplorerWindow->fftLengthCombo->ItemIndex(), 7);
    EXPECT_EQ(bandExplorerWindow->filterTapsCombo->ItemIndex(), 5);
    EXPECT_EQ(bandExplorerWindow->filterCutoffCombo->ItemIndex(), 2);
    EXPECT_EQ(bandExplorerWindow->yMaxCombo->ItemIndex(), 0);
    EXPECT_EQ(bandExplorerWindow->yMinCombo->ItemIndex(), 0);
    for (QWidget* w : {bandExplorerWindow->redShiftOverlayEdit, bandExplorerWindow->blueShiftOverlayEdit, bandExplorerWindow->hydrogenLineOverlayEdit}) EXPECT_FALSE(shown(w));
    EXPECT_EQ(bandExplorerWindow->referenceFrequencyMhzEdit->text(), "1418");
    EXPECT_EQ(bandExplorerWindow->referenceFramesEdit->text(), "98");
    EXPECT_EQ(bandExplorerWindow->linearizationButton->text(), "Linearization OFF");
    EXPECT_EQ(bandExplorerWindow->referencingOverlayEdit->text(), "Taking reference for linearization");
    EXPECT_EQ(bandExplorerWindow->hydrogenLineOverlayEdit->text(), QString::fromUtf8("Hydrogen line reference frequency \u2248 1420.406 Mhz"));
    EXPECT_EQ(state().LinearizationOn, 0);
    EXPECT_FALSE(bandExplorerWindow->ThreadsRunning());
}

// A stored level of 3 shows the window three steps smaller; "+" takes one
// step per press back to full size, "-" goes down to one step and no further.
TEST_F(BandExplorerWindowTest, SizeLevels) {
    delete bandExplorerWindow;
    mainWindow->BandExplorerWindowSizeSteps = 3;
    new BandExplorerWindow(mainWindow);
    auto sizeAt = [](int steps) {
        const double f = std::pow(0.75, steps);
        return QSize(static_cast<int>(std::lround(937 * f)), static_cast<int>(std::lround(660 * f)));
    };
    EXPECT_EQ(bandExplorerWindow->size(), sizeAt(3));
    for (int level : {2, 1, 0, 0}) {
        bandExplorerWindow->onEnlargeClicked();
        EXPECT_EQ(mainWindow->BandExplorerWindowSizeSteps, level);
        EXPECT_EQ(bandExplorerWindow->size(), sizeAt(level));
    }
    for (int press = 0; press < 2; ++press) {
        bandExplorerWindow->onShrinkClicked();
        EXPECT_EQ(mainWindow->BandExplorerWindowSizeSteps, 1);
        EXPECT_EQ(bandExplorerWindow->size(), sizeAt(1));
    }
}

TEST_F(BandExplorerWindowTest, LauncherOpensAndStarts) {
    for (QWidget* w : std::initializer_list<QWidget*>{mainWindow->loConverterFrequencyMhzEdit, mainWindow->bandExplorerButton, mainWindow->sampleRateCombo,
                                                      mainWindow->movingAverageCombo, mainWindow->timeStampCombo, mainWindow->noisePlotButton,
                                                      mainWindow->stopNoisePlotButton, mainWindow->loadFileButton, mainWindow->checkReceiverButton})
        w->setEnabled(true);
    mainWindow->gainSlider->setEnabled(false);
    for (station::Flag* f : {&mainWindow->StopRequest, &mainWindow->StopCapture, &mainWindow->AbortScan, &mainWindow->StopPlot,
                             &mainWindow->StopTimeMarker, &mainWindow->StopFft})
        *f = 1;
    mainWindow->NewPointTick = mainWindow->NewAverageTick = mainWindow->TimeMarkerTick = 1;
    plotWindow->show();
    revisionHistoryWindow->show();
    meterWindow->show();
    bandExplorerWindow->referencingOverlayEdit->show();
    scanWindow->statusLabel->setText(QStringLiteral("Scanning"));
    const double before = localDaysNow();

    mainWindow->onBandExplorerClicked();

    const double after = localDaysNow();
    EXPECT_EQ(mainWindow->BandExplorerOpen, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{mainWindow->loConverterFrequencyMhzEdit, mainWindow->bandExplorerButton, mainWindow->sampleRateCombo,
                                                      mainWindow->movingAverageCombo, mainWindow->timeStampCombo, mainWindow->noisePlotButton,
                                                      mainWindow->stopNoisePlotButton, mainWindow->loadFileButton, mainWindow->checkReceiverButton})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(mainWindow->gainSlider->isEnabled());
    EXPECT_EQ(mainWindow->frequencySlider->isEnabled(), mainWindow->FrequencySliderMode == 1);
    for (const station::Flag* f : {&mainWindow->StopRequest, &mainWindow->StopCapture, &mainWindow->AbortScan, &mainWindow->StopPlot,
                                   &mainWindow->StopTimeMarker, &mainWindow->StopFft})
        EXPECT_EQ(*f, 0);
    EXPECT_EQ(mainWindow->PlotEnabled, 1);
    EXPECT_EQ(mainWindow->NewPointTick + mainWindow->NewAverageTick + mainWindow->TimeMarkerTick, 0);
    EXPECT_GE(mainWindow->StartTime, before - 1e-6);
    EXPECT_LE(mainWindow->StartTime, after + 1e-6);
    EXPECT_TRUE(bandExplorerWindow->isVisible());
    EXPECT_FALSE(plotWindow->isVisible());
    EXPECT_FALSE(revisionHistoryWindow->isVisible());
    EXPECT_FALSE(meterWindow->isVisible());
    EXPECT_FALSE(shown(bandExplorerWindow->referencingOverlayEdit));
    EXPECT_EQ(scanWindow->statusLabel->text(), "Idle"); // the 3D scan window's Close ran

    // START: real time on, its button off, the others on, H-Line at 2.4 MS/s.
    EXPECT_EQ(state().RealTimeMode, 1);
    EXPECT_EQ(state().PeakHoldMode + state().FoldingMode + state().HLineMode, 0);
    EXPECT_FALSE(bandExplorerWindow->startButton->isEnabled());
    for (QWidget* w : {bandExplorerWindow->fftLengthCombo, bandExplorerWindow->filterTapsCombo, bandExplorerWindow->filterCutoffCombo}) EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(bandExplorerWindow->realTimeButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->peakHoldButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->foldingButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->resetButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->hydrogenLineButton->isEnabled());
    EXPECT_FALSE(bandExplorerWindow->linearizationButton->isEnabled());
    EXPECT_FALSE(bandExplorerWindow->hydrogenLineResetButton->isEnabled());
    EXPECT_FALSE(shown(bandExplorerWindow->radialSpeedKmPerSEdit));
    EXPECT_EQ(bandExplorerWindow->binWidthHzEdit->text(), "73"); // 2,400,000 / 32768 in whole Hz
    EXPECT_TRUE(bandExplorerWindow->spectrumChart->SuppressPaint());
    EXPECT_TRUE(bandExplorerWindow->ThreadsRunning());
    ASSERT_TRUE(frameShown());
    // The worker draws its frames whether or not the capture thread has
    // opened the receiver yet: on a busy machine that comes later.
    EXPECT_TRUE(pumpUntil([&] { return receiver->openDevices() == 1; }));
    stop();
    EXPECT_EQ(receiver->openDevices(), 0);
}

// The synthetic tone lands in its bin, and every read-out shows its
// frequency: centre 100 MHz + 0.3 MHz, plus the LO converter.
TEST_F(BandExplorerWindowTest, ToneLandsInItsBinAndFrequency) {
    const auto records = spectrumtest::loadRecords("tone");
    ASSERT_FALSE(records.empty());
    const spectrumtest::Record& r = records[0]; // 32768 bins, 50 taps, cutoff 0.01 at 2.4 MS/s
    ASSERT_EQ(r.intParam(3), 32768);
    ASSERT_EQ(r.intParam(4), 50);
    const double level = r.param(9);
    for (const char* lo : {"0", "400"}) {
        mainWindow->SetLoConverterText(QString::fromLatin1(lo));
        mainWindow->onBandExplorerClicked();
        ASSERT_TRUE(frameShown());
        const bool zeroLo = std::string(lo) == "0";
        EXPECT_NE(std::find(r.rows.begin(), r.rows.end(), bandExplorerWindow->peakBinEdit->text().toStdString()), r.rows.end())
            << bandExplorerWindow->peakBinEdit->text().toStdString();
        EXPECT_EQ(bandExplorerWindow->peakFrequencyMhzEdit->text(), zeroLo ? "100.30" : "500.30");

        // One trace over the bins, at most two points per pixel column, with
        // the peak at its own bin and level; scales and labels.
        platform::TRChart& chart = *bandExplorerWindow->spectrumChart;
        EXPECT_LE(chart.NumChartItems(), 2 * (chart.ChartArea().width() + 1));
        const int peakBin = bandExplorerWindow->peakBinEdit->text().toInt();
        const platform::TrcChartItemList& items = chart.DataContainer();
        size_t at = 0;
        while (at < items.size() && items.x(at) != peakBin) ++at;
        ASSERT_LT(at, items.size()) << "no point at the peak's bin " << peakBin;
        EXPECT_NEAR(items.y(at), level, 1e-3);
        EXPECT_EQ(chart.Scale1Y().RangeLow(), -10);
        EXPECT_EQ(chart.Scale1Y().RangeHigh(), 100);
        EXPECT_EQ(chart.Scale1X().RangeLow(), 0);
        EXPECT_EQ(chart.Scale1X().RangeHigh(), 32767);
        EXPECT_EQ(chart.Caption(), " Band width =    2.4 Mhz");
        EXPECT_EQ(bandExplorerWindow->frequencyMarksLabel->text(),
                  zeroLo ? QString(4, ' ') + "98.8 Mhz" + QString(27, ' ') + "99.5 Mhz" + QString(26, ' ') +
                               "100.3 Mhz" + QString(27, ' ') + "101.0 Mhz"
                         : QString(3, ' ') + "498.8 Mhz" + QString(26, ' ') + "499.5 Mhz" + QString(26, ' ') +
                               "500.3 Mhz" + QString(27, ' ') + "501.0 Mhz");

        // The mouse over the tone's exact bin, 16384 + 0.3 MHz / 73.2421875 Hz.
        bandExplorerWindow->spectrumChart->OnMouseMoveInChart(true, 20480, 70.5);
        EXPECT_EQ(bandExplorerWindow->cursorFrequencyMhzEdit->text(), zeroLo ? "100.3" : "500.3");
        EXPECT_EQ(bandExplorerWindow->cursorLevelDbEdit->text(), "70.5");
        EXPECT_EQ(bandExplorerWindow->radialSpeedKmPerSEdit->text(), zeroLo ? "278623.03" : "194198.59");
        bandExplorerWindow->onCloseClicked();
        bandExplorerWindow->WaitForThreads();
    }
}

// The pointer where the axis shows 1420.406 MHz reads 1420.41 MHz and a
// speed from that rounded value.
TEST_F(BandExplorerWindowTest, SpeedComesFromTheRoundedFrequency) {
    mainWindow->TuneFromSlider(1420);
    mainWindow->onBandExplorerClicked();
    ASSERT_TRUE(frameShown()); // the read-outs are those of a frame on the chart
    bandExplorerWindow->spectrumChart->OnMouseMoveInChart(false, 21927.2533, -3.456);
    EXPECT_EQ(bandExplorerWindow->cursorFrequencyMhzEdit->text(), "1420.41");
    EXPECT_EQ(bandExplorerWindow->radialSpeedKmPerSEdit->text(), "-.84");
    EXPECT_EQ(bandExplorerWindow->cursorLevelDbEdit->text(), "-3.46");
    stop();
}

TEST_F(BandExplorerWindowTest, StopEndsTheThreadsAndKeepsTheChart) {
    mainWindow->onBandExplorerClicked();
    bandExplorerWindow->onPeakHoldClicked(); // peak hold
    ASSERT_TRUE(frameShown());
    mainWindow->bandExplorerButton->setEnabled(false);
    stop();
    EXPECT_FALSE(bandExplorerWindow->ThreadsRunning());
    EXPECT_EQ(receiver->openDevices(), 0);
    EXPECT_EQ(mainWindow->StopCapture, 1);
    EXPECT_EQ(mainWindow->StopFft, 1);
    EXPECT_TRUE(mainWindow->bandExplorerButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->startButton->isEnabled());
    for (QWidget* w : {bandExplorerWindow->fftLengthCombo, bandExplorerWindow->filterTapsCombo, bandExplorerWindow->filterCutoffCombo}) EXPECT_TRUE(w->isEnabled());
    for (QWidget* w : {bandExplorerWindow->peakHoldButton, bandExplorerWindow->realTimeButton, bandExplorerWindow->foldingButton, bandExplorerWindow->resetButton, bandExplorerWindow->hydrogenLineButton,
                       bandExplorerWindow->linearizationButton, bandExplorerWindow->hydrogenLineResetButton})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->stopButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->closeButton->isEnabled());

    // A frame drawn after the stop leaves the chart as it was.
    const auto items = bandExplorerWindow->spectrumChart->DataContainer();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(bandExplorerWindow->spectrumChart->NumChartItems(), static_cast<int>(items.size()));
    EXPECT_EQ(bandExplorerWindow->spectrumChart->DataContainer()[100].y, items[100].y);

    // The peak hold is kept; a new START opens the receiver again, once.
    const float held = state().PeakHold[20500];
    const int opened = receiver->openCount();
    bandExplorerWindow->onStartClicked();
    EXPECT_EQ(state().PeakHold[20500], held);
    EXPECT_TRUE(bandExplorerWindow->ThreadsRunning());
    ASSERT_TRUE(pumpUntil([&] { return receiver->openCount() == opened + 1; }));
    // START right after Stop: the run before has ended first.
    bandExplorerWindow->onStopClicked();
    bandExplorerWindow->onStartClicked();
    EXPECT_LE(receiver->openDevices(), 1);
    ASSERT_TRUE(pumpUntil([&] { return receiver->openCount() == opened + 2; }));
    EXPECT_EQ(receiver->openDevices(), 1);
    stop();
}

// Close by its button and by the window's close box: the main window's
// controls come back, the choices go back to their defaults, the window to
// its saved place, and the threads end.
TEST_F(BandExplorerWindowTest, CloseGivesTheMainWindowBack) {
    mainWindow->BandExplorerWindowTopPx = 40;
    mainWindow->BandExplorerWindowLeftPx = 70;
    for (const bool byButton : {true, false}) {
        mainWindow->onBandExplorerClicked();
        bandExplorerWindow->move(300, 200);
        choose(bandExplorerWindow->yMaxCombo, 3);
        EXPECT_EQ(state().SpectrumYMax, 70);
        ASSERT_TRUE(frameShown());
        if (byButton) bandExplorerWindow->onCloseClicked();
        else bandExplorerWindow->close();
        bandExplorerWindow->WaitForThreads();
        EXPECT_FALSE(bandExplorerWindow->isVisible()) << byButton;
        EXPECT_FALSE(bandExplorerWindow->ThreadsRunning());
        EXPECT_EQ(receiver->openDevices(), 0);
        EXPECT_EQ(mainWindow->BandExplorerOpen, 0);
        EXPECT_EQ(mainWindow->StopCapture, 1);
        EXPECT_EQ(mainWindow->StopFft, 1);
        for (QWidget* w : std::initializer_list<QWidget*>{mainWindow->loConverterFrequencyMhzEdit, mainWindow->sampleRateCombo, mainWindow->movingAverageCombo,
                                                          mainWindow->timeStampCombo, mainWindow->noisePlotButton, mainWindow->stopNoisePlotButton,
                                                          mainWindow->bandExplorerButton})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // "Load file" and "Check RTL- SDR" come back by other ways.
        EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
        EXPECT_FALSE(mainWindow->checkReceiverButton->isEnabled());
        EXPECT_EQ(bandExplorerWindow->yMaxCombo->ItemIndex(), 0);
        EXPECT_EQ(state().SpectrumYMax, 100);
        EXPECT_TRUE(bandExplorerWindow->startButton->isEnabled());
        EXPECT_EQ(bandExplorerWindow->Top(), 40);
        EXPECT_EQ(bandExplorerWindow->Left(), 70);
    }
}

TEST_F(BandExplorerWindowTest, ChoicesWhileStopped) {
    mainWindow->onBandExplorerClicked();
    stop();
    choose(bandExplorerWindow->fftLengthCombo, 2);
    choose(bandExplorerWindow->filterTapsCombo, 1);
    choose(bandExplorerWindow->filterCutoffCombo, 4);
    choose(bandExplorerWindow->yMinCombo, 3);
    EXPECT_EQ(state().FftLength, 1024);
    EXPECT_EQ(state().FilterTaps, 10);
    EXPECT_EQ(state().FilterCutoff, 1.0);
    EXPECT_EQ(state().SpectrumYMin, 5);
    // START runs the new length; START's dB range is the default again.
    bandExplorerWindow->onStartClicked();
    EXPECT_EQ(bandExplorerWindow->binWidthHzEdit->text(), "2343"); // 2,400,000 / 1024
    EXPECT_EQ(bandExplorerWindow->yMinCombo->ItemIndex(), 0);
    EXPECT_FALSE(bandExplorerWindow->hydrogenLineButton->isEnabled()); // H-line only with the default choices
    ASSERT_TRUE(frameShown());
    EXPECT_EQ(bandExplorerWindow->spectrumChart->Scale1X().RangeHigh(), 1023);
    stop();
}

// At 1.0 and 0.3 MS/s "H-Line" stays disabled, and pressing it from code
// does nothing.
TEST_F(BandExplorerWindowTest, HLineOnlyAt2point4MSps) {
    struct Case {
        int rateIndex;
        const char* binWidth;
        bool hLine;
    };
    for (const Case& c : {Case{1, "30", false}, Case{2, "9", false}, Case{0, "73", true}}) {
        chooseRate(c.rateIndex);
        mainWindow->onBandExplorerClicked();
        EXPECT_EQ(bandExplorerWindow->binWidthHzEdit->text(), c.binWidth);
        EXPECT_EQ(bandExplorerWindow->hydrogenLineButton->isEnabled(), c.hLine) << c.rateIndex;
        bandExplorerWindow->onFoldingClicked();
        EXPECT_EQ(bandExplorerWindow->hydrogenLineButton->isEnabled(), c.hLine) << c.rateIndex;
        bandExplorerWindow->onPeakHoldClicked();
        EXPECT_EQ(bandExplorerWindow->hydrogenLineButton->isEnabled(), c.hLine) << c.rateIndex;
        bandExplorerWindow->onResetClicked();
        EXPECT_EQ(bandExplorerWindow->hydrogenLineButton->isEnabled(), c.hLine) << c.rateIndex;
        bandExplorerWindow->onHydrogenLineClicked();
        EXPECT_EQ(state().HLineMode, c.hLine ? 1 : 0);
        EXPECT_EQ(mainWindow->CenterFrequency, c.hLine ? 1418000000 : 100000000);
        bandExplorerWindow->onCloseClicked();
        bandExplorerWindow->WaitForThreads();
        EXPECT_EQ(mainWindow->CenterFrequency, 100000000);
        EXPECT_EQ(mainWindow->frequencySlider->Position(), 100);
    }
}

// The hydrogen-line procedure from a typed frequency with an LO converter:
// reference at 1418 MHz, then 1420 MHz with the marker at the line;
// linearization; Stop puts frequency, entry mode and LO back.
TEST_F(BandExplorerWindowTest, HLineProcedure) {
    mainWindow->onTypedModeLampClicked();
    mainWindow->typedFrequencyMhzEdit->setText(QStringLiteral("1296"));
    mainWindow->onTypedFrequencyKeyUp();
    mainWindow->loConverterFrequencyMhzEdit->setText(QStringLiteral("400"));
    mainWindow->onLoConverterFrequencyKeyUp();
    ASSERT_EQ(mainWindow->CenterFrequency, 1296000000);
    mainWindow->onBandExplorerClicked();

    // A reference frame count that is not a number: the error box, nothing done.
    bandExplorerWindow->referenceFramesEdit->setText(QStringLiteral("9x"));
    bandExplorerWindow->hydrogenLineButton->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text, "'9x' is not a valid integer value");
    EXPECT_EQ(state().HLineMode, 0);
    EXPECT_EQ(mainWindow->CenterFrequency, 1296000000);

    bandExplorerWindow->referenceFramesEdit->setText(QStringLiteral("4")); // the mean of 3 frames
    const ShowLatch referencing(bandExplorerWindow->referencingOverlayEdit);
    bandExplorerWindow->onHydrogenLineClicked();
    EXPECT_EQ(mainWindow->CenterFrequency, 1418000000);
    EXPECT_EQ(mainWindow->loConverterFrequencyMhzEdit->text(), "0");
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1418");
    EXPECT_EQ(mainWindow->FrequencySliderMode, 0);
    EXPECT_EQ(bandExplorerWindow->linearizationButton->text(), "Referencing");
    EXPECT_TRUE(bandExplorerWindow->linearizationButton->font().italic());
    EXPECT_TRUE(bandExplorerWindow->linearizationButton->font().underline());
    EXPECT_FALSE(bandExplorerWindow->linearizationButton->isEnabled());
    EXPECT_TRUE(bandExplorerWindow->hydrogenLineResetButton->isEnabled());
    for (QWidget* w : {bandExplorerWindow->peakHoldButton, bandExplorerWindow->realTimeButton, bandExplorerWindow->foldingButton, bandExplorerWindow->resetButton, bandExplorerWindow->hydrogenLineButton})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(bandExplorerWindow->yMinCombo->ItemIndex(), 1);
    for (QWidget* w : std::initializer_list<QWidget*>{bandExplorerWindow->radialSpeedLabel, bandExplorerWindow->radialSpeedKmPerSEdit, bandExplorerWindow->radialSpeedUnitLabel})
        EXPECT_TRUE(shown(w));
    ASSERT_TRUE(pumpUntil([&] { return referencing.seen(); }));

    // Reference complete: the receiver moves to 1420 MHz and the switch is offered.
    ASSERT_TRUE(pumpUntil([] { return bandExplorerWindow->linearizationButton->isEnabled(); }));
    EXPECT_EQ(mainWindow->CenterFrequency, 1420000000);
    EXPECT_EQ(bandExplorerWindow->linearizationButton->text(), "Linearization OFF");
    EXPECT_FALSE(bandExplorerWindow->linearizationButton->font().italic());
    ASSERT_TRUE(pumpUntil([this] { return receiver->lastTuning().centerFrequencyHz == 1420000000u; }));
    // The reference was read at 1418 MHz. A busy machine may show the
    // overlay from a frame of blocks read before the capture thread retuned,
    // so the blocks' own tunings are checked: 1418 MHz, then 1420 MHz.
    ASSERT_TRUE(pumpUntil([this] { return !tunings().empty() && tunings().back() == 1420000000u; }));
    {
        const std::vector<uint32_t> seen = tunings();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2], 1418000000u) << ::testing::PrintToString(seen);
    }

    // Next frame: red marker at the hydrogen line's bin, the shift texts.
    ASSERT_TRUE(pumpUntil([] { return shown(bandExplorerWindow->redShiftOverlayEdit); }));
    EXPECT_TRUE(shown(bandExplorerWindow->blueShiftOverlayEdit));
    EXPECT_TRUE(shown(bandExplorerWindow->hydrogenLineOverlayEdit));
    EXPECT_FALSE(shown(bandExplorerWindow->referencingOverlayEdit));
    const auto& items = bandExplorerWindow->spectrumChart->DataContainer();
    const auto marker = std::find_if(items.begin(), items.end(),
                                     [](const auto& i) { return i.ItemKind == platform::TrcItem::tkLine; });
    ASSERT_NE(marker, items.end());
    EXPECT_EQ(marker->Color, platform::clRed);
    EXPECT_NEAR(marker->x, 21923.8536533, 1e-6); // (1420.405751 - 1418.8) MHz / 73.2421875 Hz
    EXPECT_EQ(marker->x2, marker->x);
    EXPECT_EQ(marker->y, -5);
    EXPECT_EQ(marker->y2, 100);

    bandExplorerWindow->onLinearizationClicked();
    EXPECT_EQ(state().LinearizationOn, 1);
    EXPECT_EQ(bandExplorerWindow->linearizationButton->text(), "Linearization ON");
    EXPECT_FALSE(bandExplorerWindow->hydrogenLineResetButton->isEnabled());

    stop();
    EXPECT_EQ(mainWindow->CenterFrequency, 1296000000);
    EXPECT_EQ(mainWindow->FrequencySliderMode, 0);
    EXPECT_EQ(mainWindow->loConverterFrequencyMhzEdit->text(), "400");
    EXPECT_EQ(mainWindow->typedFrequencyMhzEdit->text(), "1296");
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1696");
    EXPECT_EQ(mainWindow->frequencySlider->Position(), 100);
    EXPECT_TRUE(mainWindow->typedFrequencyMhzEdit->isEnabled());
    EXPECT_FALSE(mainWindow->frequencySlider->isEnabled());
    EXPECT_EQ(platform::panelColor(mainWindow->typedModeLamp), platform::LampGreen);
    EXPECT_EQ(state().LinearizationOn, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{bandExplorerWindow->redShiftOverlayEdit, bandExplorerWindow->blueShiftOverlayEdit, bandExplorerWindow->hydrogenLineOverlayEdit, bandExplorerWindow->radialSpeedLabel,
                                                      bandExplorerWindow->radialSpeedKmPerSEdit, bandExplorerWindow->radialSpeedUnitLabel})
        EXPECT_FALSE(shown(w));

    // START again begins without any of it.
    bandExplorerWindow->onStartClicked();
    EXPECT_EQ(bandExplorerWindow->linearizationButton->text(), "Linearization OFF");
    EXPECT_FALSE(bandExplorerWindow->linearizationButton->font().italic());
    EXPECT_FALSE(bandExplorerWindow->linearizationButton->isEnabled());
    stop();
}

// A run at the default settings: 1300 MHz, H-Line, Stop while
// the reference is taken. The chart keeps a frame taken at 1418 MHz while the
// receiver goes back to 1300 MHz; the read-outs beside it are that frame's.
// Then a second run. Figures: centre - 1.2 MHz + bin x 73.2421875 Hz, speed
// -(F - 1420.406) / 1420.406 x 299792.458 km/s; the tone lies 0.3 MHz up.
TEST_F(BandExplorerWindowTest, ReadoutsAfterStopDuringTheReference) {
    BandExplorerWindow* w = bandExplorerWindow;
    auto pointAtTheMiddle = [w] { w->spectrumChart->OnMouseMoveInChart(true, 16384, 42.5); };
    auto readouts = [w] {
        std::vector<std::string> texts;
        for (const platform::TEdit* e : {w->cursorFrequencyMhzEdit, w->cursorLevelDbEdit, w->radialSpeedKmPerSEdit,
                                         w->peakBinEdit, w->peakFrequencyMhzEdit})
            texts.push_back(e->text().toStdString());
        return texts;
    };
    const std::vector<std::string> none(5);
    mainWindow->TuneFromSlider(1300);
    mainWindow->onBandExplorerClicked();
    ASSERT_TRUE(frameShown());
    pointAtTheMiddle();
    EXPECT_EQ(w->cursorFrequencyMhzEdit->text(), "1300");
    EXPECT_EQ(w->radialSpeedKmPerSEdit->text(), "25413.02");
    EXPECT_EQ(w->peakFrequencyMhzEdit->text(), "1300.30");

    w->onHydrogenLineClicked();
    const QString marks = QString(2, ' ') + "1416.8 Mhz" + QString(25, ' ') + "1417.5 Mhz" + QString(25, ' ') +
                          "1418.3 Mhz" + QString(26, ' ') + "1419.0 Mhz";
    ASSERT_TRUE(pumpUntil([&] { return w->frequencyMarksLabel->text() == marks; }));
    // The 1300 MHz read-outs went with their frame; no peak while referencing.
    EXPECT_EQ(readouts(), none);

    stop();
    EXPECT_EQ(mainWindow->CenterFrequency, 1300000000);
    EXPECT_EQ(w->frequencyMarksLabel->text().toStdString(), marks.toStdString());
    pointAtTheMiddle();
    EXPECT_EQ(readouts(), (std::vector<std::string>{"1418", "42.5", "507.81", "", ""}));

    // START clears the chart and everything beside it; the new frames are
    // taken at 1300 MHz again.
    w->onStartClicked();
    EXPECT_EQ(w->frequencyMarksLabel->text().toStdString(), "");
    EXPECT_EQ(readouts(), none);
    ASSERT_TRUE(frameShown());
    pointAtTheMiddle();
    EXPECT_EQ(w->cursorFrequencyMhzEdit->text(), "1300");
    EXPECT_EQ(w->peakFrequencyMhzEdit->text(), "1300.30");
    stop();
}

// A receiver that cannot be opened, and one whose reads fail: the error box,
// and the band explorer stopped as by its Stop.
TEST_F(BandExplorerWindowTest, ReceiverFailureStopsTheRun) {
    struct Case {
        std::function<void()> breakIt;
        const char* start;
    };
    const Case cases[] = {
        {[this] { receiver->setOpenError(-3); }, "ERROR : The RTL-SDR receiver could not be opened"},
        {[this] { receiver->setReadsBeforeFailure(20); }, "ERROR : Reading samples from the RTL-SDR receiver failed"},
    };
    for (const Case& c : cases) {
        c.breakIt();
        dialogs->entries.clear();
        mainWindow->onBandExplorerClicked();
        ASSERT_TRUE(pumpUntil([&] { return !dialogs->entries.empty(); })) << c.start;
        EXPECT_TRUE(dialogs->entries[0].text.startsWith(QString::fromLatin1(c.start)))
            << dialogs->entries[0].text.toStdString();
        EXPECT_TRUE(bandExplorerWindow->startButton->isEnabled());
        EXPECT_TRUE(mainWindow->bandExplorerButton->isEnabled());
        EXPECT_EQ(mainWindow->StopFft, 1);
        bandExplorerWindow->WaitForThreads();
        EXPECT_FALSE(bandExplorerWindow->ThreadsRunning());
        EXPECT_EQ(receiver->openDevices(), 0);
        bandExplorerWindow->onCloseClicked();
        receiver->setOpenError(0);
        receiver->setReadsBeforeFailure(-1);
    }
}

// "Enter location" and the location window's close while the band explorer
// is open and stopped: START afterwards reads the receiver again, and
// "Noise plot" stays disabled while the band explorer is open.
TEST_F(BandExplorerWindowTest, StartAfterTheLocationWindowReadsTheReceiver) {
    mainWindow->onBandExplorerClicked();
    ASSERT_TRUE(frameShown());
    stop();
    mainWindow->onEnterLocationClicked();
    locationWindow->onCloseClicked();
    EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled());

    bandExplorerWindow->onStartClicked();
    EXPECT_TRUE(showsRunning());
    EXPECT_TRUE(receiverRead());
    EXPECT_EQ(receiver->openDevices(), 1);
    EXPECT_TRUE(bandExplorerWindow->ThreadsRunning());
    EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled());
    stop();
}

// "Enter location" while the band explorer runs the hydrogen-line procedure:
// the band explorer stops as by its own Stop (its buttons, the tuning put
// back, its threads ended); the main window's controls it holds stay
// disabled through the location window, "Delete file" with "Load file";
// START reads the receiver again; the band explorer's close gives "Noise
// plot" back, and a file clicked then can be loaded and deleted.
TEST_F(BandExplorerWindowTest, EnterLocationStopsTheRunningBandExplorer) {
    mainWindow->onBandExplorerClicked();
    ASSERT_TRUE(frameShown());
    bandExplorerWindow->onHydrogenLineClicked();
    ASSERT_EQ(mainWindow->CenterFrequency, 1418000000);

    mainWindow->onEnterLocationClicked();
    BandExplorerWindow* w = bandExplorerWindow;
    EXPECT_TRUE(w->startButton->isEnabled());
    for (QWidget* b : {w->peakHoldButton, w->realTimeButton, w->foldingButton, w->resetButton, w->hydrogenLineButton,
                       w->linearizationButton, w->hydrogenLineResetButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(state().HLineMode, 0);
    EXPECT_EQ(mainWindow->CenterFrequency, 100000000);
    EXPECT_EQ(mainWindow->frequencySlider->Position(), 100);
    EXPECT_TRUE(mainWindow->bandExplorerButton->isEnabled());
    ASSERT_TRUE(pumpUntil([] { return !bandExplorerWindow->ThreadsRunning(); }));
    EXPECT_EQ(receiver->openDevices(), 0);
    expectHeldByTheBandExplorer("after Enter location");
    locationWindow->onCloseClicked();
    expectHeldByTheBandExplorer("after the location window's close");

    w->onStartClicked();
    EXPECT_TRUE(showsRunning());
    EXPECT_TRUE(receiverRead());
    w->onCloseClicked();
    w->WaitForThreads();
    EXPECT_TRUE(mainWindow->noisePlotButton->isEnabled());
    // A file clicked once the band explorer is closed can be loaded and deleted.
    mainWindow->onFileListClicked();
    EXPECT_TRUE(mainWindow->loadFileButton->isEnabled());
    EXPECT_TRUE(mainWindow->deleteFileButton->isEnabled());
}

// What gives "Noise plot" back leaves it disabled while the band explorer
// is open, running or stopped, and gives it back once none is.
TEST_F(BandExplorerWindowTest, NoisePlotOnlyWithoutTheBandExplorer) {
    enum class Open { Running, Stopped, No };
    struct Case {
        const char* what;
        std::function<void()> giveBack;
        Open open;
        bool noisePlot;
    };
    const auto measurementStop = [] { mainWindow->onStopNoisePlotClicked(); };
    const auto horizonClosed = [] { mainWindow->HorizonWindowClosed(); };
    const Case cases[] = {
        {"measurement stop", measurementStop, Open::Running, false},
        {"measurement stop", measurementStop, Open::Stopped, false},
        {"measurement stop", measurementStop, Open::No, true},
        {"noise horizon closed", horizonClosed, Open::Running, false},
        {"noise horizon closed", horizonClosed, Open::Stopped, false},
        {"noise horizon closed", horizonClosed, Open::No, true},
    };
    for (const Case& c : cases) {
        if (c.open != Open::No) mainWindow->onBandExplorerClicked();
        if (c.open == Open::Stopped) stop();
        // As the receiver's holder left it.
        mainWindow->noisePlotButton->setEnabled(false);
        c.giveBack();
        EXPECT_EQ(mainWindow->noisePlotButton->isEnabled(), c.noisePlot) << c.what << ", band explorer " << static_cast<int>(c.open);
        if (c.open != Open::No) {
            bandExplorerWindow->onCloseClicked();
            bandExplorerWindow->WaitForThreads();
        }
    }
}
