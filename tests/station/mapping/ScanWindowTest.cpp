// The 3D scan window wired to the station: its read-backs from the link, the
// list checks, GO's refusals and the outside viewer; whole scans against the
// simulated PstRotator and a receiver whose noise follows the position the
// rotator reports, with the plot suspended, with settings chosen after the
// scan, and aborted.
#include "support/ReadStall.h"
#include "support/StationFixture.h"
#include "support/HoldBack.h"

#include "platform/core/BusyDelay.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/NoiseReading.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/LocationWindow.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using testsupport::StationFixture;

namespace {

class ScanWindowTest : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        setRunningProcesses({"PstRotator.exe"});
        createAllWindows();
        dialogs->entries.clear();
        rotatorCommands();
    }
    std::vector<QString> messages() const {
        std::vector<QString> out;
        for (const auto& e : dialogs->entries) out.push_back(e.text);
        return out;
    }
};

} // namespace

TEST_F(ScanWindowTest, OpensAskingWhereTheRotatorStands) {
    plotWindow->onViewerClicked();
    EXPECT_TRUE(scanWindow->isVisible());
    EXPECT_EQ(scanWindow->currentAzimuthEdit->text(), "180");
    EXPECT_EQ(scanWindow->currentElevationEdit->text(), "45");
    const auto sent = rotatorCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), QByteArray("<PST>AZ?</PST>")), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), QByteArray("<PST>EL?</PST>")), sent.end());
    EXPECT_TRUE(scanWindow->noiseDumpOption->isChecked());
    scanWindow->onCloseClicked();
}

TEST_F(ScanWindowTest, AnswersOfAnyWellFormedLengthAreTaken) {
    plotWindow->onViewerClicked();
    // Two decimals and 100 degrees or more: ten characters in all.
    sendRotatorAnswer("AZ:172.93\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->ReadBacks.text(false) == "172.93"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->currentAzimuthEdit->text() == "172.93"; }, 10000));
    sendRotatorAnswer("EL:45.0\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->ReadBacks.text(true) == "45"; }, 10000));
    // Not answers: the read-backs keep their values.
    sendRotatorAnswer("AZ:abc\r");
    sendRotatorAnswer(" X");
    sendRotatorAnswer("EL:7\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->ReadBacks.text(true) == "7"; }, 10000));
    EXPECT_EQ(scanWindow->ReadBacks.text(false), "172.93");
    scanWindow->onCloseClicked();
}

TEST_F(ScanWindowTest, ListChecks) {
    scanWindow->azimuthMinCombo->setItemIndex(10);
    scanWindow->onAzimuthMinChanged();
    mainWindow->ScanAzMaxIndex = 30;
    scanWindow->azimuthMaxCombo->setItemIndex(5);
    scanWindow->onAzimuthMaxChanged();
    scanWindow->azimuthMaxCombo->setItemIndex(10);
    scanWindow->onAzimuthMaxChanged();
    EXPECT_EQ(messages(), (std::vector<QString>{"Error : Max  azimuth cannot be higher than Min Azimuth",
                                                "Error : Max  azimuth cannot equal to Min Azimuth"}));
    EXPECT_EQ(scanWindow->azimuthMaxCombo->ItemIndex(), 30);
    EXPECT_EQ(mainWindow->ScanAzMaxIndex, 30);
    scanWindow->dampingCombo->setItemIndex(1);
    scanWindow->onDampingChanged();
    EXPECT_EQ(mainWindow->ScanDampingMs, 300);
}

TEST_F(ScanWindowTest, GoRefusedAtTheAzimuthLimit) {
    plotWindow->onViewerClicked();
    mainWindow->ScanAzMaxIndex = 18; // 180 < 180 + 2 x 5
    mainWindow->ScanStep = 5.0f;
    scanWindow->onGoClicked();
    EXPECT_EQ(messages(), (std::vector<QString>{"Sarvenholt Error:\nMax Azimuth for search exceeds Max azimuth limit"}));
    EXPECT_TRUE(scanWindow->goButton->isEnabled());
    EXPECT_FALSE(scanWindow->Scanning());
    // The measurement runs for the scan to come.
    EXPECT_EQ(mainWindow->NoisePlotRunning, 1);
    mainWindow->onStopNoisePlotClicked();
    scanWindow->onCloseClicked();
}

TEST_F(ScanWindowTest, OutsideViewerMissingIsReported) {
    scanWindow->onViewerClicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("The outside 3D viewer gridvane.exe")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("was not found")) << messages()[0].toStdString();
    EXPECT_TRUE(launcher->calls.empty());
}

TEST_F(ScanWindowTest, SaveReadingsWritesTheScanFileIntoTheChosenFolder) {
    scanWindow->ScanStartStamp = "031224_0905";
    scanWindow->ScanEndStamp = "031224_0931";
    scanWindow->LastResult.readingsDb.fill(21.5);
    scanWindow->ResultSaveable = true;
    scanWindow->LastReceiver = mainWindow->measurementSettings();
    scanWindow->targetNameEdit->setText("Moon");
    scanWindow->onSaveReadingsClicked();
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    const QString folder = mainWindow->folderList->Directory();
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("Moon_031224_0905.nsm")).isFile());
    EXPECT_EQ(scanWindow->ScanFileName, "Moon_031224_0905.nsm");

    scanWindow->targetNameEdit->setText("../Moon");
    scanWindow->onSaveReadingsClicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("ERROR : ")) << messages()[0].toStdString();
}

// --- whole scans ---------------------------------------------------------

namespace {

// The grid of the runs: start 180/45, step 2.0 degrees, damping 300 ms.
constexpr int StepIndex = 2;    // "2.0 deg."
constexpr int DampingIndex = 1; // "300 ms"
constexpr int DampingMs = 300;

// The reading of a point at level k (data/make_scan_window_levels.py).
constexpr double LevelDb[25] = {-3.0008, 3.9828,  8.1284,  10.9695, 13.1234, 14.8446, 16.2832,
                                17.5239, 18.6044, 19.5649, 20.4384, 21.2281, 21.9403, 22.6212,
                                23.2352, 23.8139, 24.3600, 24.8725, 25.3571, 25.8104, 26.2471,
                                26.6445, 27.0502, 27.4347, 27.7965};

int multiplier(double deg, double startDeg) {
    return std::clamp(static_cast<int>(std::lround((deg - startDeg) / 2.0)), -2, 2);
}
// Level k of grid multipliers a (azimuth) and e (elevation): every cell its own.
int level(int a, int e) { return 5 * (a + 2) + (e + 2); }
// The level of the position the rotator last reported to the scan window.
int reportedLevel() {
    const double az = scanWindow->ReadBacks.value(false).value_or(180);
    const double el = scanWindow->ReadBacks.value(true).value_or(45);
    return level(multiplier(az, 180), multiplier(el, 45));
}

class ScanWindowRun : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        // Every pair (128 + k, 128): the noise of where the rotator says it stands.
        receiver->setSampleSource([](uint8_t* buffer, int length, const platform::SyntheticTuning&) {
            const auto i = static_cast<uint8_t>(128 + (scanWindow ? reportedLevel() : 12));
            for (int k = 0; k + 1 < length; k += 2) {
                buffer[k] = i;
                buffer[k + 1] = 128;
            }
        });
        startPstRotator({}); // at 180/45, moves at once, answers each query
        createAllWindows();
        mainWindow->onNoisePlotClicked();
        plotWindow->onViewerClicked();
        scanWindow->stepCombo->setItemIndex(StepIndex);
        scanWindow->onStepChanged();
        scanWindow->dampingCombo->setItemIndex(DampingIndex);
        scanWindow->onDampingChanged();
        scanWindow->WorkerWait = [this](int ms) { workerWait(ms); };
        dialogs->entries.clear();
    }
    void TearDown() override {
        quit_ = true;
        stall_.reset();
        receiver->setSilent(false);
        if (scanWindow->Scanning()) {
            scanWindow->onCloseClicked();
            EXPECT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 60000));
        }
        // No capture thread reads the window's read-backs once the windows go.
        mainWindow->onStopNoisePlotClicked();
        EXPECT_TRUE(QTest::qWaitFor([this] { return receiver->openDevices() == 0 && station::MyPlotThread::Running() == 0; },
                                    60000));
    }

    // The worker's waits, a fifth as long. The damping before a point's
    // reading lasts until the measurement has plotted a reading of the
    // position the rotator reports, so a busy machine never leaves a point
    // the reading of the point before. While the gate is shut the worker
    // stands at its first wait.
    // A test may make the receiver fall silent at the start of a damping,
    // counted from 1 (two a point: after its elevation move, after its
    // azimuth move); no reading of the position comes then.
    // A test may also hold the worker at the start of a damping until it
    // lets it go, and leave the dampings from one on without the wait for
    // a reading of the position.
    void workerWait(int ms) {
        while (!gateOpen_ && !quit_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int damping = ms == DampingMs ? ++dampings_ : 0;
        if (damping != 0 && damping == silentFromDamping_) {
            receiver->setSilent(true);
            silent_ = true;
        }
        if (damping != 0 && damping == holdAtDamping_) {
            heldAt_ = damping;
            while (holdAtDamping_ == damping && !quit_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            heldAt_ = 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(ms * 200));
        const bool plain = plainFromDamping_ != 0 && damping >= plainFromDamping_;
        if (damping != 0 && !silent_ && !plain) measurementAtReportedPosition();
        if (damping != 0) dampingDone_ = damping;
    }
    // The worker stands at the start of damping `damping`.
    bool workerHeldAt(int damping) {
        return QTest::qWaitFor([&] { return heldAt_ == damping; }, 60000);
    }
    void letWorkerGo() { holdAtDamping_ = 0; }
    bool giveUp() const { return quit_ || retuned_ || mainWindow->AbortScan == 1; }
    void measurementAtReportedPosition() {
        const double want = LevelDb[reportedLevel()];
        int32_t stored = -1;
        while (!giveUp() && stored < 0) {
            {
                std::lock_guard lock(mainWindow->ReadingsMutex);
                const int32_t i = mainWindow->RtPointIndex;
                if (std::fabs(station::readingAt(mainWindow->RT_array, i) - want) < 0.01) stored = i;
            }
            if (stored < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The index moves on only after that reading was handed to the
        // plot window.
        while (!giveUp() && mainWindow->RtPointIndex <= stored) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::string firstMessage() const { return dialogs->entries.empty() ? std::string() : dialogs->entries[0].text.toStdString(); }
    bool runToEnd() {
        scanWindow->onGoClicked();
        if (!scanWindow->Scanning()) return false;
        return QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 100000);
    }
    static platform::TEdit* cell(int a, int e) { return scanWindow->Cells[static_cast<size_t>((2 - e) * 5 + (a + 2))]; }
    // Every cell holds the reading of its own position.
    static void expectEveryCellItsOwnReading() {
        for (int a = -2; a <= 2; ++a)
            for (int e = -2; e <= 2; ++e) {
                bool ok = false;
                const double shown = cell(a, e)->text().toDouble(&ok);
                EXPECT_TRUE(ok && std::fabs(shown - LevelDb[level(a, e)]) < 0.006)
                    << "cell " << a << "/" << e << " shows " << cell(a, e)->text().toStdString() << ", its reading is "
                    << LevelDb[level(a, e)];
            }
    }

    std::atomic<bool> gateOpen_{true}, quit_{false};
    std::atomic<bool> retuned_{false}; // a read at another frequency than the test's
    std::atomic<int> dampings_{0}, silentFromDamping_{0};
    std::atomic<bool> silent_{false};
    std::atomic<int> holdAtDamping_{0}, heldAt_{0}, plainFromDamping_{0}, dampingDone_{0};
    std::optional<testsupport::ReadStall> stall_;
};

} // namespace

// "Suspend" stops the plot's picture, not the readings the scan takes: the
// points measured after it still hold their own positions' noise, and the
// maximum is where the noise is highest.
TEST_F(ScanWindowRun, SuspendedPlotLeavesEveryPointItsOwnReading) {
    scanWindow->onGoClicked();
    ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
    ASSERT_TRUE(QTest::qWaitFor([] { return scanWindow->ScanPointsDone >= 3; }, 60000));
    plotWindow->onSuspendClicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 100000));
    EXPECT_EQ(mainWindow->PlotEnabled, 0);
    EXPECT_EQ(scanWindow->ScanPointsDone, 26) << firstMessage();
    expectEveryCellItsOwnReading();
    // The loudest cell is a = +2, e = +2.
    EXPECT_EQ(scanWindow->maxNoiseAzimuthDegEdit->text().toStdString(), "184");
    EXPECT_EQ(scanWindow->maxNoiseElevationDegEdit->text().toStdString(), "49");
    EXPECT_EQ(scanWindow->centreAzimuthDegEdit->text().toStdString(), "4.0");
    EXPECT_EQ(scanWindow->centreElevationDegEdit->text().toStdString(), "4.0");
}

// Lists changed, the receiver retuned and the measurement stopped after a
// scan: the map and the file still describe the scan as it was taken.
TEST_F(ScanWindowRun, SettingsChosenAfterAScanLeaveItsMapAndFileAsTaken) {
    ASSERT_TRUE(runToEnd()) << firstMessage();
    ASSERT_TRUE(scanWindow->saveReadingsButton->isEnabled()) << firstMessage();
    expectEveryCellItsOwnReading();

    scanWindow->stepCombo->setItemIndex(8); // "5.0 deg."
    scanWindow->onStepChanged();
    scanWindow->pauseAtCellsCombo->setItemIndex(1); // azimuth correction YES
    scanWindow->onPauseAtCellsChanged();
    EXPECT_EQ(scanWindow->azimuthHeaderLabel->text().toStdString(), "Azimuth");
    mainWindow->gainSlider->setPosition(40); // 20 dB
    plotWindow->onStopClicked();
    mainWindow->sampleRateCombo->setItemIndex(1); // 1.0 MSPS
    mainWindow->onSampleRateChanged();
    scanWindow->targetNameEdit->setText("Taken");
    scanWindow->onSaveReadingsClicked();

    QFile f(QDir(mainWindow->folderList->Directory()).filePath(QString::fromStdString("Taken_" + scanWindow->ScanStartStamp + ".nsm")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 43);
    auto line = [&](int n) { return lines[n - 1].trimmed(); };
    EXPECT_EQ(line(4).toStdString(), "0");     // LO at GO
    EXPECT_EQ(line(5).toStdString(), "0");     // taken without the correction
    EXPECT_EQ(line(34).toStdString(), "2");    // the scan's step
    EXPECT_EQ(line(35).toStdString(), "180");
    EXPECT_EQ(line(36).toStdString(), "45");
    EXPECT_EQ(line(37).toStdString(), "184");
    EXPECT_EQ(line(38).toStdString(), "49");
    EXPECT_EQ(line(41).toStdString(), "1300"); // the receiver at GO
    EXPECT_EQ(line(42).toStdString(), "30");
    EXPECT_EQ(line(43).toStdString(), "2.4");
    // Raster order: elevation -2 first, each row azimuth -2 first.
    for (int e = -2; e <= 2; ++e)
        for (int a = -2; a <= 2; ++a)
            EXPECT_NEAR(line(6 + 5 * (e + 2) + (a + 2)).toDouble(), LevelDb[level(a, e)], 0.0006) << a << "/" << e;
}

// An aborted scan, before its first point and later, shows no results and
// cannot be saved, however late its worker ends; the next GO scans afresh.
TEST_F(ScanWindowRun, AnAbortedScanShowsAndSavesNoResults) {
    struct Case {
        const char* when;
        bool holdWorker; // at its first wait until the abort is in
        int pointsBefore;
    };
    const Case cases[] = {{"before the first point", true, 0}, {"after two points", false, 2}};
    const QDir folder(mainWindow->folderList->Directory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        gateOpen_ = !c.holdWorker;
        scanWindow->onGoClicked();
        ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanWindow->ScanPointsDone >= c.pointsBefore + 1; }, 60000));
        scanWindow->onAbortClicked();
        gateOpen_ = true;
        ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 60000));
        QTest::qWait(50); // the window's own queued updates
        for (int i = 0; i < 25; ++i) {
            const QString text = scanWindow->Cells[static_cast<size_t>(i)]->text();
            bool number = false;
            const int n = text.toInt(&number);
            EXPECT_TRUE(text.isEmpty() || (number && n >= 1 && n <= 25)) << "cell " << i << ": " << text.toStdString();
        }
        for (platform::TEdit* e : {scanWindow->maxNoiseAzimuthDegEdit, scanWindow->maxNoiseElevationDegEdit,
                                   scanWindow->centreAzimuthDegEdit, scanWindow->centreElevationDegEdit})
            EXPECT_TRUE(e->text().isEmpty()) << e->text().toStdString();
        EXPECT_FALSE(scanWindow->saveReadingsButton->isEnabled());
        EXPECT_TRUE(scanWindow->goButton->isEnabled());
        scanWindow->targetNameEdit->setText("Aborted");
        scanWindow->onSaveReadingsClicked();
        EXPECT_TRUE(folder.entryList({"Aborted_*.nsm"}, QDir::Files).isEmpty());
    }
    // The next GO, from 180/45 again, restarts the measurement and scans as usual.
    pstRotator->Control(QStringLiteral("position 180 45"));
    ASSERT_TRUE(runToEnd()) << firstMessage();
    expectEveryCellItsOwnReading();
    EXPECT_TRUE(scanWindow->saveReadingsButton->isEnabled());
}

// The main window's gain and frequency arrows pressed mid-scan do nothing:
// the receiver keeps the settings of GO, every point reads its own position,
// and the controls come back as they were at GO when the scan ends.
TEST_F(ScanWindowRun, TheScanKeepsTheReceiverSettingsOfGo) {
    mainWindow->show();
    const auto before = receiverControlsEnabled();
    scanWindow->onGoClicked();
    ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
    ASSERT_TRUE(QTest::qWaitFor([] { return scanWindow->ScanPointsDone >= 3; }, 60000));
    for (const auto& [name, enabled] : receiverControlsEnabled()) EXPECT_FALSE(enabled) << name << " during the scan";
    pressReceiverArrows(6, 3);
    EXPECT_EQ(mainWindow->CenterFrequency, 1300000000);
    EXPECT_EQ(mainWindow->TunerGain, 300);
    ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 100000));
    EXPECT_EQ(scanWindow->ScanPointsDone, 26) << firstMessage();
    expectEveryCellItsOwnReading();
    EXPECT_EQ(receiver->lastTuning().centerFrequencyHz, 1300000000u);
    EXPECT_EQ(receiver->lastTuning().gainTenthsDb, 300);
    EXPECT_EQ(receiverControlsEnabled(), before);
}

// At a typed frequency below the slider's range, the meter window's "Save
// settings" pressed mid-scan writes the file, naming the slider's end,
// 20 MHz; every read of the scan stays at 10 MHz, with the typed box and
// the entry mode as GO found them. Slider entry, and the receiver at 20 MHz,
// come when the scan ends; the slider itself stays disabled, as "3D Plot"
// left it, until the 3D scan window closes.
TEST_F(ScanWindowRun, SaveSettingsDuringAScanReturnsToSliderEntryOnlyWhenItEnds) {
    typeFrequency(QStringLiteral("10"));
    ASSERT_EQ(mainWindow->CenterFrequency, 10000000);
    // Samples of another frequency do not read as any position's; the
    // damping then stops waiting for the position's reading.
    // (A read of the measurement before the typed frequency reached it is
    // no retune: only one after a read at 10 MHz.)
    receiver->setSampleSource([this, tuned = std::make_shared<std::atomic<bool>>(false)](
                                  uint8_t* buffer, int length, const platform::SyntheticTuning& t) {
        if (t.centerFrequencyHz == 10000000u) *tuned = true;
        else if (*tuned) retuned_ = true;
        const auto i = static_cast<uint8_t>(retuned_ ? 0 : 128 + reportedLevel());
        for (int k = 0; k + 1 < length; k += 2) {
            buffer[k] = i;
            buffer[k + 1] = retuned_ ? 0 : 128;
        }
    });
    scanWindow->onGoClicked();
    ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
    ASSERT_TRUE(QTest::qWaitFor([] { return scanWindow->ScanPointsDone >= 3; }, 60000));
    meterWindow->onSaveSettingsClicked();
    expectSettingsFileFrequency(20);
    expectFrequencyEntry(false, 10);
    ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 100000));
    EXPECT_EQ(scanWindow->ScanPointsDone, 26) << firstMessage();
    expectEveryCellItsOwnReading();

    expectFrequencyEntry(true, 20);
    EXPECT_EQ(platform::panelColor(mainWindow->sliderModeLamp), platform::LampGreen);
    EXPECT_FALSE(mainWindow->typedFrequencyMhzEdit->isEnabled());
    EXPECT_FALSE(mainWindow->frequencySlider->isEnabled()) << "the 3D scan window is open";
    // The measurement runs on after the scan: its receiver follows.
    EXPECT_TRUE(QTest::qWaitFor([this] { return receiver->lastTuning().centerFrequencyHz == 20000000u; }, 30000));

    scanWindow->onCloseClicked();
    EXPECT_TRUE(mainWindow->frequencySlider->isEnabled());
    EXPECT_FALSE(mainWindow->typedFrequencyMhzEdit->isEnabled());
    plotWindow->onViewerClicked();
    EXPECT_FALSE(mainWindow->frequencySlider->isEnabled());
    expectFrequencyEntry(true, 20);
}

// While the 3D scan window is open the frequency slider stays disabled, as
// "3D Plot" left it, on every path that shows the frequency entry again:
// "Save settings" and the slider lamp, each from typed entry (slider entry
// comes, the slider at the typed frequency and the receiver with it), the
// abort (which stops the measurement), a scan run to its end after GO
// started the measurement afresh, and a scan ended by the plot's "Stop ".
// The window's close gives the slider back, and "3D Plot" takes it again.
TEST_F(ScanWindowRun, TheSliderStaysDisabledWhileTheScanWindowIsOpen) {
    struct Path {
        const char* what;
        std::function<void()> act;
    };
    const Path paths[] = {
        {"Save settings",
         [] {
             typeFrequency(QStringLiteral("1296"));
             mainWindow->onSaveSettingsClicked();
         }},
        {"the slider lamp",
         [] {
             typeFrequency(QStringLiteral("1250"));
             mainWindow->onSliderModeLampClicked();
         }},
        {"the abort", [] { scanWindow->onAbortClicked(); }},
        {"a scan to its end after GO started the measurement",
         [this] {
             ASSERT_EQ(plotWindow->PlotFreshForScan, 0);
             EXPECT_TRUE(runToEnd()) << firstMessage();
         }},
        {"a scan ended by the plot's Stop",
         [this] {
             pstRotator->Control(QStringLiteral("position 180 45"));
             scanWindow->onGoClicked();
             ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
             ASSERT_TRUE(QTest::qWaitFor([] { return scanWindow->ScanPointsDone >= 2; }, 60000));
             plotWindow->onStopClicked();
             EXPECT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 60000));
             EXPECT_EQ(mainWindow->NoisePlotRunning, 0);
         }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        ASSERT_FALSE(mainWindow->frequencySlider->isEnabled());
        p.act();
        EXPECT_FALSE(mainWindow->frequencySlider->isEnabled());
        EXPECT_EQ(mainWindow->FrequencySliderMode, 1);
        EXPECT_EQ(platform::panelColor(mainWindow->sliderModeLamp), platform::LampGreen);
        EXPECT_FALSE(mainWindow->typedFrequencyMhzEdit->isEnabled());
        EXPECT_EQ(mainWindow->CenterFrequency, mainWindow->frequencySlider->Position() * 1000000);
        scanWindow->onCloseClicked();
        EXPECT_TRUE(mainWindow->frequencySlider->isEnabled());
        plotWindow->onViewerClicked();
    }
    expectFrequencyEntry(true, 1250);
}

// "Enter location" is disabled by a measurement's start and by the sky
// explorer, but given back by the plot window's close while the sky explorer
// is open and by the sky explorer's close while a measurement runs. Pressed
// then, during a scan, it stops the measurement and the scan with it, as
// the plot window's "Stop " does: the points measured so far are kept and
// can be saved.
TEST_F(ScanWindowRun, EnterLocationGivenBackDuringAMeasurementStopsItAndTheScan) {
    QPushButton* enterLocation = mainWindow->enterLocationButton;
    EXPECT_FALSE(enterLocation->isEnabled());
    scanWindow->onCloseClicked();
    mainWindow->onSkyExplorerClicked();
    EXPECT_FALSE(enterLocation->isEnabled());
    plotWindow->close();
    EXPECT_EQ(mainWindow->SkyExplorerOpen, 1);
    EXPECT_TRUE(enterLocation->isEnabled()) << "after the plot window's close";
    mainWindow->onNoisePlotClicked();
    EXPECT_FALSE(enterLocation->isEnabled());
    skyExplorerWindow->close();
    EXPECT_EQ(mainWindow->NoisePlotRunning, 1);
    EXPECT_TRUE(enterLocation->isEnabled()) << "after the sky explorer's close";

    plotWindow->onViewerClicked();
    scanWindow->onGoClicked();
    ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
    ASSERT_TRUE(QTest::qWaitFor([] { return scanWindow->ScanPointsDone >= 3; }, 60000));
    EXPECT_TRUE(enterLocation->isEnabled());
    mainWindow->onEnterLocationClicked();
    EXPECT_EQ(mainWindow->NoisePlotRunning, 0);
    EXPECT_TRUE(locationWindow->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 60000));
    QTest::qWait(50); // the window's own queued updates
    EXPECT_LT(scanWindow->ScanPointsDone, 26);
    EXPECT_TRUE(scanWindow->saveReadingsButton->isEnabled());
    EXPECT_TRUE(scanWindow->isVisible());
}

// The receiver falls silent (no sample, no error) as the rotator turns to the
// fourth point: that point takes no reading of the samples before, it and
// the points after it stay empty, and the scan stops with its message,
// keeping the three points measured.
TEST_F(ScanWindowRun, ASilentReceiverLeavesThePointEmptyAndStopsTheScan) {
    silentFromDamping_ = 7; // the fourth point's, after its elevation move
    ASSERT_TRUE(runToEnd()) << firstMessage();
    QTest::qWait(50);
    EXPECT_EQ(firstMessage(), station::scan::NoSamplesText.toStdString());
    for (int i = 0; i < station::scan::PointCount; ++i) {
        const station::scan::SpiralPoint p = station::scan::Spiral[static_cast<size_t>(i)];
        const QString shown = cell(p.azimuth, p.elevation)->text();
        if (i < 3)
            EXPECT_NEAR(shown.toDouble(), LevelDb[level(p.azimuth, p.elevation)], 0.006) << "point " << i + 1;
        else
            EXPECT_TRUE(shown.isEmpty()) << "point " << i + 1 << " shows " << shown.toStdString();
    }
    EXPECT_TRUE(scanWindow->saveReadingsButton->isEnabled());
    receiver->setSilent(false);
}

// A receiver read hangs from the damping after the second point's elevation
// move (the rotator still at the first point's azimuth) until the rotator has
// reached the second point, and its transfer keeps the samples it had when
// it began; then the receiver delivers nothing for a while. The point's
// reading waits for samples taken after the rotator reached it, so its cell
// holds its own position's noise, not the first point's.
TEST_F(ScanWindowRun, AReadThatHangsAcrossAPointsArrivalLeavesThePointItsOwnReading) {
    receiver->setStallKeepsSamples(true);
    holdAtDamping_ = 3;      // the second point's, after its elevation move
    plainFromDamping_ = 3;   // no reading of the position comes while the read hangs
    scanWindow->onGoClicked();
    ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
    ASSERT_TRUE(workerHeldAt(3));
    stall_.emplace(*receiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->stalledReads() == 1; }, 60000));
    holdAtDamping_ = 4; // after the azimuth move: the rotator stands at the point
    ASSERT_TRUE(workerHeldAt(4));
    ASSERT_EQ(scanWindow->ReadBacks.value(false).value_or(0), 178.0);
    // The read hangs on a while after the arrival.
    QTest::qWait(100);
    receiver->setSilent(true);
    const uint64_t blocks = mainWindow->CaptureBlockCount;
    stall_->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow->CaptureBlockCount > blocks; }, 60000));
    std::array<uint8_t, station::CaptureBufferBytes> copy{};
    station::CaptureBlockTime hung;
    ASSERT_TRUE(mainWindow->copyCaptureBufferIfWritten(copy.data(), ~uint64_t{0}, 60000, &hung));
    letWorkerGo();
    // The measurement hands the scan the reading of the block that hung, of
    // the first point's position; a scan that took it would store it now.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return scanWindow->CurrentNoiseReadingFromUs.load() == hung.endUs - hung.spanUs; }, 60000));
    EXPECT_NEAR(scanWindow->CurrentNoiseReading.load(), LevelDb[level(0, 0)], 0.01);
    QTest::qWait(300);
    receiver->setSilent(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !cell(-1, 0)->text().isEmpty(); }, 60000)) << firstMessage();
    EXPECT_NEAR(cell(-1, 0)->text().toDouble(), LevelDb[level(-1, 0)], 0.006) << cell(-1, 0)->text().toStdString();
    scanWindow->onAbortClicked();
}

// Close, STOP or abort pressed while the scan waits out the damping after a
// point's elevation move: the window's stop is the last command the rotator
// gets; the scan sends no move after it.
TEST_F(ScanWindowRun, AStopInTheDampingIsTheLastCommandTheRotatorGets) {
    const std::pair<const char*, void (ScanWindow::*)()> presses[] = {
        {"Close", &ScanWindow::onCloseClicked},
        {"STOP", &ScanWindow::onStopClicked},
        {"abort", &ScanWindow::onAbortClicked},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        if (!scanWindow->isVisible()) plotWindow->onViewerClicked();
        dampings_ = 0;
        holdAtDamping_ = 3; // the second point's, after its elevation move
        scanWindow->onGoClicked();
        ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
        ASSERT_TRUE(workerHeldAt(3));
        pstRotator->Received();
        (scanWindow->*press)();
        letWorkerGo();
        ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 60000));
        const std::vector<QByteArray> sent = pstRotator->Received(300);
        const auto stop = std::find(sent.begin(), sent.end(), station::rotator::StopCommand());
        ASSERT_NE(stop, sent.end());
        for (auto c = stop; c != sent.end(); ++c) {
            EXPECT_FALSE(c->contains("<AZIMUTH>") || c->contains("<ELEVATION>") || c->contains("<TRACK>1"))
                << c->toStdString() << " after the stop";
        }
    }
}

// The plot window's "Stop " pressed in the damping after a point's azimuth
// move, once a reading of that point's own samples has come: the point is
// still measured, and the map shows exactly the points the results and the
// saved file hold, that one included; the points not measured stay empty.
TEST_F(ScanWindowRun, ThePlotsStopInTheDampingKeepsMapResultsAndFileInAgreement) {
    struct Case {
        const char* when;
        int damping;   // the damping after the last point's azimuth move
        int measured;  // points measured, in spiral order
        const char* maxAzimuth;
        const char* maxElevation;
        const char* deltaAzimuth;
        const char* deltaElevation;
    };
    // Points 1 to 4 stand at 0/0, -1/0, -1/+1 and 0/+1: of the first two
    // the loudest is the centre (180/45), of the first four 0/+1 (180/47).
    const Case cases[] = {
        {"after the second point's azimuth move", 4, 2, "180", "45", "0.0", "0.0"},
        {"after the fourth point's azimuth move", 8, 4, "180", "47", "0.0", "2.0"},
    };
    const QDir folder(mainWindow->folderList->Directory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        pstRotator->Control(QStringLiteral("position 180 45"));
        dampings_ = 0;
        holdAtDamping_ = c.damping;
        scanWindow->onGoClicked();
        ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
        ASSERT_TRUE(workerHeldAt(c.damping));
        // The rotator stands at the point: a reading of samples taken from
        // now on, at the point's own level, is the point's.
        const station::scan::SpiralPoint last = station::scan::Spiral[static_cast<size_t>(c.measured - 1)];
        const double lastDb = LevelDb[level(last.azimuth, last.elevation)];
        const int64_t reachedUs = platform::SteadyMicroseconds();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return scanWindow->CurrentNoiseReadingFromUs.load() > reachedUs &&
                       std::fabs(scanWindow->CurrentNoiseReading.load() - lastDb) < 0.01;
            },
            60000));
        plotWindow->onStopClicked();
        letWorkerGo();
        ASSERT_TRUE(QTest::qWaitFor([] { return !scanWindow->Scanning(); }, 60000));
        EXPECT_EQ(mainWindow->NoisePlotRunning, 0);

        // The map: a reading in each measured point's cell, nothing in the others.
        const QRegularExpression twoDecimals(QStringLiteral("^-?[0-9]+\\.[0-9][0-9]$"));
        for (int i = 0; i < station::scan::PointCount; ++i) {
            const station::scan::SpiralPoint p = station::scan::Spiral[static_cast<size_t>(i)];
            const QString shown = cell(p.azimuth, p.elevation)->text();
            if (i < c.measured) {
                EXPECT_TRUE(twoDecimals.match(shown).hasMatch()) << "point " << i + 1 << " shows " << shown.toStdString();
                EXPECT_NEAR(shown.toDouble(), LevelDb[level(p.azimuth, p.elevation)], 0.006) << "point " << i + 1;
            } else {
                EXPECT_TRUE(shown.isEmpty()) << "point " << i + 1 << " shows " << shown.toStdString();
            }
        }
        // The results: the loudest of the points measured.
        EXPECT_EQ(scanWindow->maxNoiseAzimuthDegEdit->text().toStdString(), c.maxAzimuth);
        EXPECT_EQ(scanWindow->maxNoiseElevationDegEdit->text().toStdString(), c.maxElevation);
        EXPECT_EQ(scanWindow->centreAzimuthDegEdit->text().toStdString(), c.deltaAzimuth);
        EXPECT_EQ(scanWindow->centreElevationDegEdit->text().toStdString(), c.deltaElevation);
        ASSERT_TRUE(scanWindow->saveReadingsButton->isEnabled());

        // The file: the same points, each with the reading its cell shows.
        const QString label = QStringLiteral("Stopped%1").arg(c.measured);
        scanWindow->targetNameEdit->setText(label);
        scanWindow->onSaveReadingsClicked();
        QFile f(folder.filePath(label + QString::fromStdString("_" + scanWindow->ScanStartStamp + ".nsm")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QList<QByteArray> lines = f.readAll().split('\n');
        ASSERT_GE(lines.size(), 38);
        auto line = [&](int n) { return lines[n - 1].trimmed(); };
        EXPECT_EQ(line(37).toStdString(), c.maxAzimuth);
        EXPECT_EQ(line(38).toStdString(), c.maxElevation);
        for (int i = 0; i < station::scan::PointCount; ++i) {
            const station::scan::SpiralPoint p = station::scan::Spiral[static_cast<size_t>(i)];
            const double saved = line(6 + 5 * (p.elevation + 2) + (p.azimuth + 2)).toDouble();
            if (i < c.measured) {
                EXPECT_NEAR(saved, LevelDb[level(p.azimuth, p.elevation)], 0.0006) << "point " << i + 1;
                EXPECT_EQ(cell(p.azimuth, p.elevation)->text(), QString::number(saved, 'f', 2)) << "point " << i + 1;
            } else {
                EXPECT_EQ(saved, 0.0) << "point " << i + 1;
            }
        }
    }
}

// The computer holds the whole station back for longer than a point waits
// for its reading (5 s), while it waits with the receiver silent: the time
// held back does not count, and the point takes its own reading once
// samples come again.
TEST_F(ScanWindowRun, TimeTheStationWasHeldBackDoesNotCountInAPointsWaitForItsReading) {
    silentFromDamping_ = 1; // no samples from the first point's elevation damping on
    holdAtDamping_ = 2;     // the first point's, after its azimuth move
    scanWindow->onGoClicked();
    ASSERT_TRUE(scanWindow->Scanning()) << firstMessage();
    ASSERT_TRUE(workerHeldAt(2));
    letWorkerGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dampingDone_ == 2; }, 60000));
    QTest::qWait(100); // the worker waits for the point's reading
    ASSERT_TRUE(testsupport::holdBackThisProcess(5500));
    QTest::qWait(100);
    silent_ = false;
    receiver->setSilent(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !cell(0, 0)->text().isEmpty(); }, 60000)) << firstMessage();
    EXPECT_NEAR(cell(0, 0)->text().toDouble(), LevelDb[level(0, 0)], 0.006);
    EXPECT_TRUE(dialogs->entries.empty()) << firstMessage();
    scanWindow->onAbortClicked();
}
