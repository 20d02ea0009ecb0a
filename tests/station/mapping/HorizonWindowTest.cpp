// The noise horizon window wired to the station: its lists and checks, the
// rotator's answers, MAP's refusals, and whole step-by-step maps against the
// simulated PstRotator (reporting its position on its own) with a receiver
// whose samples follow the position it reports.
#include "support/StationFixture.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileIO.h"
#include "platform/core/NoiseMapFile.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Meter.h"
#include "station/core/MainWindow.h"
#include "station/mapping/GoClickerWindow.h"
#include "station/mapping/HorizonRun.h"
#include "station/mapping/MappingLoggerWindow.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/SkyExplorerWindow.h"
#include "support/FlashMisses.h"
#include "support/HoldBack.h"
#include "support/ReadStall.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeZone>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gmock/gmock.h>

using testsupport::ReadStall;
using testsupport::StationFixture;

namespace {

// Samples that say where the rotator reported itself: I from the azimuth, Q
// from the elevation (see data/make_horizon_e2e_golden.py).
platform::SyntheticReceiver::SampleSource positionSamples() {
    return [](uint8_t* buffer, int length, const platform::SyntheticTuning&) {
        const double az = noiseHorizonWindow ? noiseHorizonWindow->ReadBacks.value(false).value_or(0) : 0;
        const double el = noiseHorizonWindow ? noiseHorizonWindow->ReadBacks.value(true).value_or(0) : 0;
        const auto i = static_cast<uint8_t>(128 + 5 * static_cast<int>(std::lround(az / 10)));
        const auto q = static_cast<uint8_t>(128 + 7 * static_cast<int>(std::lround(el / 10)));
        for (int k = 0; k + 1 < length; k += 2) {
            buffer[k] = i;
            buffer[k + 1] = q;
        }
    };
}


class HorizonWindow : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        setRunningProcesses({"PstRotator.exe"});
        useFixedClock(QDateTime(QDate(2026, 3, 12), QTime(9, 5), QTimeZone::utc()), QTimeZone::utc());
    }
    void open() {
        createAllWindows();
        mainWindow->onNoiseHorizonClicked();
        dialogs->entries.clear();
    }
    std::vector<QString> messages() const {
        std::vector<QString> out;
        for (const auto& e : dialogs->entries) out.push_back(e.text);
        return out;
    }
    // Limits by list index, as the user picks them.
    void limits(int azMin, int azMax, int elMin, int elMax) {
        // The maximum first when it grows, so that each change is accepted.
        noiseHorizonWindow->azimuthMaxCombo->setItemIndex(azMax);
        noiseHorizonWindow->onAzimuthMaxChanged();
        noiseHorizonWindow->azimuthMinCombo->setItemIndex(azMin);
        noiseHorizonWindow->onAzimuthMinChanged();
        noiseHorizonWindow->elevationMaxCombo->setItemIndex(elMax);
        noiseHorizonWindow->onElevationMaxChanged();
        noiseHorizonWindow->elevationMinCombo->setItemIndex(elMin);
        noiseHorizonWindow->onElevationMinChanged();
    }
    // The end-to-end maps: tuned at the H line, azimuth 0-20 and elevation
    // 0-10 at step 10 (six readings), labelled "E2E", waits 5 times faster.
    // Damping of 500 ms (100 ms of real time here): fresh samples of the new
    // position reach the capture buffer before the reading, as in real time.
    void setUpSmallMap() {
        mainWindow->loConverterFrequencyMhzEdit->setText("0");
        mainWindow->CenterFrequency = 1420405000;
        mainWindow->gainSlider->setPosition(60);
        mainWindow->SampleRate = 2400000;
        limits(0, 2, 0, 1);
        noiseHorizonWindow->step10Option->setChecked(true);
        noiseHorizonWindow->dampingCombo->setItemIndex(2);
        noiseHorizonWindow->onDampingChanged();
        noiseHorizonWindow->mapLabelEdit->setText("E2E");
        noiseHorizonWindow->WorkerTimeScale = 5;
    }
    // The file that "Save readings" wrote for that map is the golden file
    // `golden` of data/.
    static void expectFileAsGolden(const char* golden) {
        const QString path = QDir(mainWindow->folderList->Directory()).filePath("E2E_031226_0905.nsm");
        const auto written = platform::readFileBytes(path.toStdString());
        const auto expected = platform::readFileBytes(std::string(SCAN_DATA_DIR "/") + golden);
        ASSERT_TRUE(written && expected);
        EXPECT_EQ(*written, *expected);
    }
    // The window opened for that map, with samples that follow the position
    // the simulated PstRotator reports every 20 ms, turning at `speedDegPerS`
    // (0: at once) from 0/0, or from where it starts by default.
    testsupport::SimulatedPstRotator& openSmallMap(double speedDegPerS, bool fromOrigin) {
        receiver->setSampleSource(positionSamples());
        testsupport::SimulatedPstRotator::Options o;
        if (fromOrigin) o.azDeg = o.elDeg = 0;
        o.speedDegPerS = speedDegPerS;
        o.report = QStringLiteral("periodic");
        o.periodMs = 20;
        auto& sim = startPstRotator(o);
        open();
        setUpSmallMap();
        return sim;
    }
    // A line of the mapping logger holds `text`.
    static bool logHas(const QString& text) {
        const QStringList log = mappingLoggerWindow->Lines();
        return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.contains(text); });
    }
    static int logCount(const QString& text) {
        const QStringList log = mappingLoggerWindow->Lines();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const QString& l) { return l.contains(text); }));
    }
    // The small map on the fly, the rotator turning at 10 deg/s from 0/0 in
    // real time, past the first reading and 3 degrees of the first row.
    void sweepFirstRowOnTheFly() {
        openSmallMap(10, true);
        noiseHorizonWindow->WorkerTimeScale = 1; // the reader's wait for samples against the worker's for its readings
        noiseHorizonWindow->scanModeCombo->setItemIndex(0);
        noiseHorizonWindow->onScanModeChanged();
        noiseHorizonWindow->onMapClicked();
        ASSERT_TRUE(QTest::qWaitFor([] {
            return noiseHorizonWindow->Map.taken() >= 1 && noiseHorizonWindow->ReadBacks.value(false).value_or(0) > 3;
        }, 60000));
    }
    bool waitForEnd(int ms = 60000) {
        return QTest::qWaitFor([] { return !noiseHorizonWindow->Mapping(); }, ms);
    }
    // A step-by-step map of the small grid whose receiver read hangs from the
    // damping at the second point on (5000 ms, a second of real time here):
    // blocks came early in the damping, and the read that hangs holds the
    // capture buffer. `beforeMap` sets what the test needs before MAP.
    void stallInTheSecondDamping(std::optional<ReadStall>& stall, const std::function<void()>& beforeMap = {}) {
        openSmallMap(0, false);
        noiseHorizonWindow->dampingCombo->setItemIndex(5);
        noiseHorizonWindow->onDampingChanged();
        if (beforeMap) beforeMap();
        noiseHorizonWindow->onMapClicked();
        ASSERT_TRUE(QTest::qWaitFor([] { return logCount(QStringLiteral("AZ FORWARD DAMPING 5000 ms")) == 2; }, 60000));
        stall.emplace(*receiver);
        ASSERT_TRUE(QTest::qWaitFor([this] { return receiver->stalledReads() == 1; }, 10000));
        // Still in the damping: the second reading has not begun.
        ASSERT_EQ(logCount(QStringLiteral("AZ FORWARD aligned - Read_Noise")), 1);
        ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
    }
    // The capture thread's wait for a processor as the system would say it:
    // none, except that while `heldBack` the thread gets no processor, so
    // all the time from its last look to its next counts (it is counted then
    // and the flag lowered); other threads see its figure as Linux shows it,
    // unchanged until it runs again, and that it wants a processor while
    // held back. Every other thread's figures are Linux's.
    struct CaptureThreadWait {
        std::mutex mutex;
        bool heldBack = false;        // guarded by mutex
        int64_t waitUs = 0, lastUs = 0; // guarded by mutex
    };
    std::shared_ptr<CaptureThreadWait> useCaptureThreadWait() {
        auto wait = std::make_shared<CaptureThreadWait>();
        changeServices([wait](platform::Services& s) {
            s.threadSchedule = [wait](int tid) -> std::optional<platform::ThreadSchedule> {
                if (tid != mainWindow->HoldBacks.watchedThread()) return platform::linuxThreadSchedule(tid);
                std::lock_guard lock(wait->mutex);
                if (tid != platform::currentThreadId()) return platform::ThreadSchedule{wait->waitUs, wait->heldBack};
                const int64_t now = platform::SteadyMicroseconds();
                if (wait->heldBack && wait->lastUs != 0) wait->waitUs += now - wait->lastUs;
                wait->heldBack = false;
                wait->lastUs = now;
                return platform::ThreadSchedule{wait->waitUs, true};
            };
        });
        return wait;
    }
    // On the fly, the receiver's read hangs mid-row until `stallEnds`
    // returns, then the receiver delivers again; the capture thread waits
    // all that time for a processor when `captureHeldBack`, for none
    // otherwise. The map then runs to its end.
    void stallOnTheFly(bool captureHeldBack, const std::function<void()>& stallEnds) {
        const std::shared_ptr<CaptureThreadWait> wait = useCaptureThreadWait();
        ASSERT_NO_FATAL_FAILURE(sweepFirstRowOnTheFly());
        ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
        {
            ReadStall stall(*receiver);
            ASSERT_TRUE(QTest::qWaitFor([this] { return receiver->stalledReads() == 1; }, 10000));
            {
                std::lock_guard lock(wait->mutex);
                wait->heldBack = captureHeldBack;
            }
            ASSERT_NO_FATAL_FAILURE(stallEnds());
        }
        ASSERT_TRUE(waitForEnd());
        QTest::qWait(100);
    }
    // The stall lasts a moment, while the rotator turns past the next grid
    // azimuth (10, its window 9 to 11).
    void shortStallOnTheFly(bool captureHeldBack) {
        stallOnTheFly(captureHeldBack, [] {
            ASSERT_TRUE(QTest::qWaitFor([] { return noiseHorizonWindow->ReadBacks.value(false).value_or(0) > 11.5; }, 10000));
        });
    }
    // The number after `key` in the first logger line that holds it; -1 when none does.
    static long long loggedNumber(const QString& key) {
        for (const QString& l : mappingLoggerWindow->Lines()) {
            const qsizetype at = l.indexOf(key);
            if (at >= 0) return l.mid(at + key.size()).section(QLatin1Char(' '), 0, 0).toLongLong();
        }
        return -1;
    }
};

} // namespace

TEST_F(HorizonWindow, ListsChecksAndSampleCount) {
    open();
    EXPECT_EQ(noiseHorizonWindow->azimuthMinCombo->count(), 36);
    EXPECT_EQ(noiseHorizonWindow->azimuthMaxCombo->count(), 37);
    EXPECT_EQ(noiseHorizonWindow->azimuthMaxCombo->itemText(36), "359.0");
    EXPECT_EQ(noiseHorizonWindow->scanModeCombo->currentText(), "Step-by-step");
    EXPECT_EQ(noiseHorizonWindow->sampleCountEdit->text(), "32760"); // 0-359, 0-90, step 1
    EXPECT_TRUE(noiseHorizonWindow->step1Option->isChecked());

    // A minimum at the maximum is refused: the list goes back, nothing changes.
    noiseHorizonWindow->azimuthMaxCombo->setItemIndex(35);
    noiseHorizonWindow->onAzimuthMaxChanged();
    noiseHorizonWindow->azimuthMinCombo->setItemIndex(35);
    noiseHorizonWindow->onAzimuthMinChanged();
    EXPECT_EQ(noiseHorizonWindow->azimuthMinCombo->ItemIndex(), 0);
    EXPECT_EQ(mainWindow->HorizonAzMin, 0);

    // 30 to 90 and 0 to 90: step 3 allowed, step 4 not.
    limits(3, 9, 0, 9);
    EXPECT_TRUE(noiseHorizonWindow->step3Option->isEnabled());
    EXPECT_FALSE(noiseHorizonWindow->step4Option->isEnabled());
    // The maximum 359 allows step 1 only.
    noiseHorizonWindow->azimuthMaxCombo->setItemIndex(36);
    noiseHorizonWindow->onAzimuthMaxChanged();
    EXPECT_TRUE(noiseHorizonWindow->step1Option->isEnabled());
    for (QRadioButton* r : {noiseHorizonWindow->step2Option, noiseHorizonWindow->step3Option, noiseHorizonWindow->step4Option, noiseHorizonWindow->step5Option,
                            noiseHorizonWindow->step10Option})
        EXPECT_FALSE(r->isEnabled());

    // Changing the scan mode clears the logger.
    mappingLoggerWindow->AddLine("old");
    noiseHorizonWindow->scanModeCombo->setItemIndex(0);
    noiseHorizonWindow->onScanModeChanged();
    EXPECT_EQ(noiseHorizonWindow->OnTheFlyMode, 1);
    EXPECT_TRUE(mappingLoggerWindow->Lines().isEmpty());
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, AnswersFromPstRotatorMoveTheDials) {
    open();
    // The UI thread is busy (the test runs no events): the reported azimuth
    // reaches the station state all the same, for the on-the-fly reader.
    sendRotatorAnswer("AZ:123.40\r");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mainWindow->RotatorAzimuth != 123.4f && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(mainWindow->RotatorAzimuth, 123.4f);
    EXPECT_NE(noiseHorizonWindow->azimuthReadBackEdit->text(), "123.4"); // shown once the UI thread runs
    ASSERT_TRUE(QTest::qWaitFor([] { return noiseHorizonWindow->azimuthReadBackEdit->text() == "123.4"; }, 10000));
    EXPECT_EQ(mainWindow->RotatorAzimuth, 123.4f);
    EXPECT_EQ(noiseHorizonWindow->lastDatagramEdit->text(), "AZ:123.40");
    EXPECT_EQ(noiseHorizonWindow->lastDatagramLengthEdit->text(), "9");
    EXPECT_EQ(noiseHorizonWindow->lastDatagramKindEdit->text(), "A");
    EXPECT_EQ(noiseHorizonWindow->lastDatagramValueEdit->text(), "123.4");
    EXPECT_DOUBLE_EQ(noiseHorizonWindow->azimuthMeter->Value(), 123.4);
    // Not an answer: the displays keep the last accepted one.
    sendRotatorAnswer("XZ:12");
    sendRotatorAnswer("EL:12.5\r");
    ASSERT_TRUE(QTest::qWaitFor([] { return noiseHorizonWindow->elevationReadBackEdit->text() == "12.5"; }, 10000));
    EXPECT_EQ(noiseHorizonWindow->lastDatagramEdit->text(), "EL:12.5");
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, ClickerButtonOnlyForItsStation) {
    createAllWindows();
    mainWindow->LocationName = "Quendal ";
    mainWindow->onNoiseHorizonClicked();
    EXPECT_TRUE(noiseHorizonWindow->activateClickerButton->isVisible());
    noiseHorizonWindow->onActivateClickerClicked();
    EXPECT_TRUE(goClickerWindow->isVisible());
    noiseHorizonWindow->onCloseClicked();
    mainWindow->LocationName = "quendal";
    mainWindow->onNoiseHorizonClicked();
    EXPECT_FALSE(noiseHorizonWindow->activateClickerButton->isVisible());
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, StopButtonHaltsTheClickerWhichReadsTheHorizonAzimuth) {
    createAllWindows();
    mainWindow->LocationName = "Quendal";
    mainWindow->onNoiseHorizonClicked();
    noiseHorizonWindow->onActivateClickerClicked();
    goClickerWindow->pollIntervalMsEdit->setText("10000");
    goClickerWindow->onClickerGoClicked();
    ASSERT_TRUE(goClickerWindow->TimerEnabled());
    EXPECT_EQ(goClickerWindow->TimerIntervalMs(), 10000);
    ASSERT_TRUE(goClickerWindow->HorizonAzimuthText);
    noiseHorizonWindow->azimuthReadBackEdit->setText("42.5");
    EXPECT_EQ(goClickerWindow->HorizonAzimuthText(), "42.5");
    noiseHorizonWindow->onStopClicked();
    EXPECT_EQ(goClickerWindow->TimerIntervalMs(), 0);
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, MapRefusesAStepThatDoesNotDivideTheRanges) {
    open();
    limits(0, 4, 0, 4); // 0-40, 0-40: step 4 allowed and chosen
    noiseHorizonWindow->step4Option->setChecked(true);
    // A new maximum of 350: step 4 no longer allowed, but still checked.
    noiseHorizonWindow->azimuthMaxCombo->setItemIndex(35);
    noiseHorizonWindow->onAzimuthMaxChanged();
    EXPECT_FALSE(noiseHorizonWindow->step4Option->isEnabled());
    rotatorCommands();
    noiseHorizonWindow->onMapClicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("step of 4 deg. does not divide")) << messages()[0].toStdString();
    EXPECT_FALSE(noiseHorizonWindow->Mapping());
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->azimuthMinCombo->isEnabled());
    EXPECT_TRUE(rotatorCommands().empty()); // nothing moved
    noiseHorizonWindow->onCloseClicked();
}


TEST_F(HorizonWindow, StepByStepMapEndToEndWritesTheExpectedFile) {
    auto& sim = openSmallMap(0, false);
    EXPECT_EQ(noiseHorizonWindow->sampleCountEdit->text(), "6");
    sim.Received();
    noiseHorizonWindow->onMapClicked();
    EXPECT_FALSE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_FALSE(noiseHorizonWindow->saveReadingsButton->isEnabled());
    EXPECT_FALSE(noiseHorizonWindow->azimuthMinCombo->isEnabled());
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Finished mapping");
    EXPECT_EQ(noiseHorizonWindow->currentSampleEdit->text(), "6");
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 6);
    EXPECT_TRUE(noiseHorizonWindow->saveReadingsButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->azimuthMinCombo->isEnabled());
    EXPECT_FALSE(noiseHorizonWindow->mapButton->isEnabled()); // until the stop button or a save

    // The rotator was reset to the minimum, then led through the grid in
    // serpentine order; the map ended with a stop.
    std::vector<std::string> moves;
    for (const QByteArray& d : sim.Received()) {
        const std::string m = d.toStdString();
        if (m.rfind("<PST><AZIMUTH>", 0) == 0 || m.rfind("<PST><ELEVATION>", 0) == 0)
            if (moves.empty() || moves.back() != m) moves.push_back(m);
        if (m == "<PST><STOP>1</STOP></PST>") moves.push_back(m);
    }
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), "<PST><STOP>1</STOP></PST>");
    std::vector<std::string> azimuths;
    for (const std::string& m : moves)
        if (m.rfind("<PST><AZIMUTH>", 0) == 0 && (azimuths.empty() || azimuths.back() != m)) azimuths.push_back(m);
    const std::vector<std::string> expected = {"<PST><AZIMUTH>0</AZIMUTH></PST>", "<PST><AZIMUTH>10</AZIMUTH></PST>",
                                               "<PST><AZIMUTH>20</AZIMUTH></PST>", "<PST><AZIMUTH>10</AZIMUTH></PST>",
                                               "<PST><AZIMUTH>0</AZIMUTH></PST>"};
    EXPECT_EQ(azimuths, expected);

    // The log: mode head, reset, mapping, final sequence, exit.
    const QStringList log = mappingLoggerWindow->Lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log[0], "SCANNING MODE : READ STEP BY STEP");
    EXPECT_TRUE(logHas("09:05:00 - INITIAL RESET AZIMUTH completed in "));
    EXPECT_TRUE(logHas("MAPPING LOOP START  AZ=0  EL=0  dir=FORWARD"));
    EXPECT_TRUE(logHas("AZ FORWARD DAMPING 500 ms"));
    EXPECT_TRUE(logHas("EL STEP start  EL=10 -> 10"));
    EXPECT_TRUE(logHas("FINAL READ completed - FinishedMapping"));
    EXPECT_TRUE(log.last().endsWith("ThreadExit"));

    // Saved later with other limits in the lists: the file is the map's.
    limits(0, 35, 0, 9);
    noiseHorizonWindow->onSaveReadingsClicked();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(noiseHorizonWindow->HorizonFileName, "E2E_031226_0905.nsm");
    expectFileAsGolden("horizon_e2e_golden.nsm");
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, StopButtonEndsTheMapAndTheRotatorStops) {
    receiver->setSampleSource(platform::SyntheticReceiver::constantPair(130, 130));
    testsupport::SimulatedPstRotator::Options o;
    o.speedDegPerS = 0;
    o.report = QStringLiteral("periodic");
    o.periodMs = 20;
    auto& sim = startPstRotator(o);
    open();
    limits(0, 35, 0, 9);
    noiseHorizonWindow->step10Option->setChecked(true);
    noiseHorizonWindow->WorkerTimeScale = 5;
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return noiseHorizonWindow->Map.taken() >= 3; }, 30000))
        << (messages().empty() ? std::string() : messages()[0].toStdString());
    sim.Received();
    noiseHorizonWindow->onStopClicked();
    ASSERT_TRUE(waitForEnd(5000));
    QTest::qWait(50);
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Ready");
    EXPECT_TRUE(noiseHorizonWindow->saveReadingsButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->azimuthMinCombo->isEnabled());
    EXPECT_LT(noiseHorizonWindow->Map.taken(), 360);
    const auto rx = sim.Received();
    ASSERT_FALSE(rx.empty());
    EXPECT_EQ(rx.back(), "<PST><STOP>1</STOP></PST>");
    for (const QByteArray& d : rx) EXPECT_FALSE(d.startsWith("<PST><ELEVATION>")) << d.toStdString();
    EXPECT_TRUE(mappingLoggerWindow->Lines().last().endsWith("ThreadExit"));
    // Saved after a stop: the readings not reached are 0.
    noiseHorizonWindow->mapLabelEdit->setText("Stopped");
    noiseHorizonWindow->onSaveReadingsClicked();
    const auto bytes = platform::readFileBytes(
        QDir(mainWindow->folderList->Directory()).filePath(QString::fromStdString(noiseHorizonWindow->HorizonFileName)).toStdString());
    ASSERT_TRUE(bytes);
    const auto parse = platform::parseNoiseMapFile(*bytes);
    ASSERT_EQ(parse.status, platform::NoiseMapStatus::Ok) << parse.error;
    EXPECT_EQ(parse.map.readingCount, 360);
    EXPECT_EQ(parse.map.readings.back(), 0);
    EXPECT_NE(parse.map.readings.front(), 0);
    // A new map starts afresh: an empty table, a new run.
    noiseHorizonWindow->onMapClicked();
    EXPECT_TRUE(noiseHorizonWindow->Mapping());
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 0);
    noiseHorizonWindow->onStopClicked();
    EXPECT_TRUE(waitForEnd(5000));
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, SilentPeerEndsTheMapWithAMessage) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = QStringLiteral("silent");
    startPstRotator(o);
    open();
    limits(0, 2, 0, 1);
    noiseHorizonWindow->step10Option->setChecked(true);
    noiseHorizonWindow->WorkerTimeScale = 10;
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(waitForEnd(10000));
    QTest::qWait(50);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("did not move during the initial reset")) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Stopped");
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_TRUE(noiseHorizonWindow->saveReadingsButton->isEnabled());
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, NoSamplesFromTheReceiverStopsTheMapWithAMessage) {
    receiver->setOpenError(-3);
    testsupport::SimulatedPstRotator::Options o;
    o.speedDegPerS = 0;
    o.report = QStringLiteral("periodic");
    o.periodMs = 20;
    startPstRotator(o);
    open();
    limits(0, 2, 0, 1);
    noiseHorizonWindow->step10Option->setChecked(true);
    noiseHorizonWindow->WorkerTimeScale = 5;
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(waitForEnd(30000));
    QTest::qWait(50);
    const auto m = messages();
    EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const QString& t) { return t.contains("No samples arrive"); }))
        << (m.empty() ? std::string() : m[0].toStdString());
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 0);
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, LabelsThatLeaveTheDataFolderAreRefused) {
    open();
    noiseHorizonWindow->mapLabelEdit->setText("../outside");
    noiseHorizonWindow->onSaveReadingsClicked();
    ASSERT_EQ(messages().size(), 1u); // no map yet, or the label: refused either way
    dialogs->entries.clear();
    noiseHorizonWindow->Map = std::get<station::horizon::HorizonMap>(station::horizon::HorizonMap::plan({0, 20, 0, 10, 10}));
    noiseHorizonWindow->onSaveReadingsClicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("cannot be used as a file name")) << messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(mainWindow->folderList->Directory()).filePath("../outside__.nsm")));
    noiseHorizonWindow->onCloseClicked();
}

TEST_F(HorizonWindow, SizeLevels) {
    open();
    mainWindow->NoiseHorizonWindowSizeSteps = 0;
    noiseHorizonWindow->onShrinkClicked();
    EXPECT_EQ(mainWindow->NoiseHorizonWindowSizeSteps, 1);
    noiseHorizonWindow->onShrinkClicked();
    EXPECT_EQ(mainWindow->NoiseHorizonWindowSizeSteps, 1);
    noiseHorizonWindow->onEnlargeClicked();
    EXPECT_EQ(mainWindow->NoiseHorizonWindowSizeSteps, 0);
    noiseHorizonWindow->onEnlargeClicked();
    EXPECT_EQ(mainWindow->NoiseHorizonWindowSizeSteps, 0);
    noiseHorizonWindow->onCloseClicked();
}

// --- on the fly: the worker sweeps rows, the reader takes the readings ------------

TEST_F(HorizonWindow, OnTheFlyMapEndToEndWritesTheExpectedFile) {
    // Slow enough that a busy machine still sees the rotator inside each
    // grid azimuth's capture window for several reports.
    auto& sim = openSmallMap(10, true);
    noiseHorizonWindow->scanModeCombo->setItemIndex(0);
    noiseHorizonWindow->onScanModeChanged(); // on the fly
    sim.Received();
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(waitForEnd()) << (messages().empty() ? std::string() : messages()[0].toStdString());
    QTest::qWait(100);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Finished mapping PRESS STOP");
    EXPECT_EQ(noiseHorizonWindow->currentSampleEdit->text(), "6");
    EXPECT_EQ(noiseHorizonWindow->sampleCheckResultEdit->text(), "Sampling OK");
    EXPECT_EQ(mainWindow->StopFlashRead, 1);
    EXPECT_EQ(mainWindow->HorizonMapping, 0);
    EXPECT_TRUE(noiseHorizonWindow->saveReadingsButton->isEnabled());

    // Whole rows: one azimuth command to each end, the elevation never past
    // the map's maximum.
    int rowCommands = 0;
    for (const QByteArray& d : sim.Received()) {
        if (d == "<PST><AZIMUTH>20</AZIMUTH></PST>") ++rowCommands;
        EXPECT_FALSE(d.startsWith("<PST><ELEVATION>20")) << d.toStdString();
    }
    EXPECT_EQ(rowCommands, 1);
    const QStringList log = mappingLoggerWindow->Lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log[0], "SCANNING MODE : READ ON THE FLY");
    EXPECT_TRUE(logHas("AZ reached Az_stop"));
    EXPECT_TRUE(logHas("EL step at AZ stop"));
    EXPECT_TRUE(logHas("Reading samples OK = 6"));

    noiseHorizonWindow->onSaveReadingsClicked();
    EXPECT_TRUE(messages().empty());
    expectFileAsGolden("horizon_otf_e2e_golden.nsm");
    noiseHorizonWindow->onCloseClicked();
}

// Two readings inside one capture block are no sign of a silent receiver: the
// reader makes each of blocks of its own, and the window stores both.
TEST_F(HorizonWindow, FlashReadingsOfEqualValueAreStoredNotAFalseStop) {
    open();
    noiseHorizonWindow->Map = std::get<station::horizon::HorizonMap>(station::horizon::HorizonMap::plan({0, 10, 0, 10, 1}));
    noiseHorizonWindow->ReadingsTaken = 0;
    station::flash::FlashReading r;
    r.levelDb = 20.5f;
    r.lastBlockDb = 20.5f;
    noiseHorizonWindow->StoreFlashReading(r);
    noiseHorizonWindow->StoreFlashReading(r);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 2);
    EXPECT_EQ(noiseHorizonWindow->currentSampleEdit->text(), "2");
    noiseHorizonWindow->onCloseClicked();
}

namespace {

// Samples whose level tells where the rotator reported itself: I = 134 + az
// to the whole degree, Q = 180 + 3 h, h = twice the elevation rounded up to
// the half degree (so the elevation of a row already reached reads exactly,
// and one still rising reads above the level it has passed). Each block is
// recorded with its position and the readings counted when it was made.
struct BlockMade {
    int taken;
    int az;
    int h;
};
struct BlockLog {
    std::mutex mutex;
    std::vector<BlockMade> blocks;
};

platform::SyntheticReceiver::SampleSource positionToTheHalfDegreeSamples(std::shared_ptr<BlockLog> made) {
    return [made](uint8_t* buffer, int length, const platform::SyntheticTuning&) {
        const double az = noiseHorizonWindow ? noiseHorizonWindow->ReadBacks.value(false).value_or(0) : 0;
        const double el = noiseHorizonWindow ? noiseHorizonWindow->ReadBacks.value(true).value_or(0) : 0;
        const int taken = noiseHorizonWindow ? noiseHorizonWindow->ReadingsTaken.load() : 0;
        const int a = std::clamp(static_cast<int>(std::lround(az)), -2, 12);
        const int h = std::clamp(static_cast<int>(std::ceil(2 * el - 1e-6)), -2, 22);
        for (int k = 0; k + 1 < length; k += 2) {
            buffer[k] = static_cast<uint8_t>(134 + a);
            buffer[k + 1] = static_cast<uint8_t>(180 + 3 * h);
        }
        std::lock_guard lock(made->mutex);
        made->blocks.push_back({taken, a, h});
    };
}

// The level of one block of the samples above, as the noise reading rule
// says: 10 log10(power + 0.001) per pair rounded to single precision, summed
// in single precision over the 32,768 pairs, divided by 32,766.
float blockLevelDb(int az, int h) {
    static const std::vector<float> table = [] {
        std::vector<float> out;
        for (int a = -2; a <= 12; ++a)
            for (int e = -2; e <= 22; ++e) {
                const double i = 134 + a - 127.5, q = 180 + 3 * e - 127.5;
                const auto pair = static_cast<float>(10 * std::log10(static_cast<double>(static_cast<float>(i * i + q * q)) + 0.001));
                float sum = 0;
                for (int k = 0; k < 32768; ++k) sum += pair;
                out.push_back(sum / 32766.0f);
            }
        return out;
    }();
    return table[static_cast<size_t>((az + 2) * 25 + h + 2)];
}

// The blocks reading k may have been made of. The reader copies the capture
// buffer three times before its own reading is counted, and after the one
// before it was taken, which may still wait for its report (and the one
// before that too), so its blocks are three of those made while k - 3 to
// k - 1 readings were counted, in their order (one block may be copied more
// than once). Each
// choice whose mean ((b1 + b2) + b3) / 3 is the reading is returned (to
// 0.0001 dB: our level of a block may differ from the station's in its last
// bits); the rotator turns and climbs while they are made, so they may lie
// at different positions.
std::vector<std::array<BlockMade, 3>> blocksOf(int k, double db, const std::vector<BlockMade>& made) {
    std::vector<BlockMade> runs; // equal neighbours once
    for (const BlockMade& b : made)
        if (b.taken >= k - 3 && b.taken <= k - 1 && (runs.empty() || runs.back().az != b.az || runs.back().h != b.h)) runs.push_back(b);
    std::vector<std::array<BlockMade, 3>> out;
    for (size_t x = 0; x < runs.size(); ++x)
        for (size_t y = x; y < runs.size(); ++y)
            for (size_t z = y; z < runs.size(); ++z) {
                float total = 0;
                for (const BlockMade* b : {&runs[x], &runs[y], &runs[z]}) total += blockLevelDb(b->az, b->h);
                if (std::fabs(total / 3.0f - db) <= 1e-4) out.push_back({runs[x], runs[y], runs[z]});
            }
    return out;
}

} // namespace

namespace {

// An on-the-fly map over azimuth 0-10 and elevation 0-10 at a step and an
// accuracy against the simulated PstRotator at 5 deg/s reporting every
// 20 ms, the worker's time twice as fast (slow enough that a machine busy
// with sanitizers and other tests still reads every grid azimuth): it
// completes without a message, and every block of every reading was made on
// its own row, inside its grid azimuth's capture window.
class HorizonWindowOnTheFly : public HorizonWindow {
protected:
    void mapAt(int stepDeg, int accuracyIndex, int window) {
        const auto made = std::make_shared<BlockLog>();
        receiver->setSampleSource(positionToTheHalfDegreeSamples(made));
        testsupport::SimulatedPstRotator::Options o;
        o.azDeg = 0;
        o.elDeg = 0;
        o.speedDegPerS = 5;
        o.report = QStringLiteral("periodic");
        o.periodMs = 20;
        startPstRotator(o);
        open();
        mainWindow->SampleRate = 2400000;
        limits(0, 1, 0, 1);
        (stepDeg == 1 ? noiseHorizonWindow->step1Option : noiseHorizonWindow->step2Option)->setChecked(true);
        noiseHorizonWindow->accuracyCombo->setItemIndex(accuracyIndex);
        noiseHorizonWindow->onAccuracyChanged();
        noiseHorizonWindow->dampingCombo->setItemIndex(0);
        noiseHorizonWindow->onDampingChanged();
        noiseHorizonWindow->scanModeCombo->setItemIndex(0);
        noiseHorizonWindow->onScanModeChanged();
        noiseHorizonWindow->WorkerTimeScale = 2;
        noiseHorizonWindow->onMapClicked();
        ASSERT_TRUE(waitForEnd(120000));
        QTest::qWait(100);
        const auto& map = noiseHorizonWindow->Map;
        const int n = map.sampleCount();
        EXPECT_EQ(n, (10 / stepDeg + 1) * (10 / stepDeg + 1));
        const QStringList log = mappingLoggerWindow->Lines();
        const std::string logText = log.join(QLatin1Char('\n')).toStdString();
        // A computer too busy to keep up (sanitizers beside other tests)
        // may drop a reading, which is tried again at once, or let a grid
        // azimuth pass unseen, which ends the map with the sampling error
        // for the cause the last miss names (the capture thread held back
        // leaves no block for a while); each must be one that load explains.
        // Reports 0.1 degrees apart as sent, 0.2 with the one decimal.
        const testsupport::FlashMisses misses = testsupport::flashMisses(log, window, 0.2);
        EXPECT_THAT(misses.faults, ::testing::IsEmpty()) << logText;
        if (messages().empty()) {
            EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Finished mapping PRESS STOP");
            EXPECT_EQ(map.taken(), n);
        } else {
            using station::flash::MissCause;
            MissCause cause = MissCause::None;
            for (const MissCause c : {MissCause::Receiver, MissCause::CaptureHeldBack, MissCause::ReceiverOrCapture,
                                      MissCause::StationHeldBack, MissCause::RotatorLeftWindow,
                                      MissCause::ReportsTooSeldom, MissCause::NoReport})
                if (station::flash::causeText(c) == misses.lastCause) cause = c;
            EXPECT_EQ(messages()[0], station::horizon::samplingErrorMessage(cause)) << logText;
            EXPECT_GT(misses.explained, 0) << "the map ended without a miss that load explains\n" << logText;
        }
        noiseHorizonWindow->onCloseClicked();
        const std::vector<BlockMade> blocks = [&] {
            std::lock_guard lock(made->mutex);
            return made->blocks;
        }();
        for (int k = 1; k <= std::min(map.taken(), n); ++k) {
            const station::horizon::GridPoint p = map.point(k);
            const double db = map.readings()[static_cast<size_t>(k - 1)];
            const auto choices = blocksOf(k, db, blocks);
            ASSERT_FALSE(choices.empty()) << "reading " << k << ": " << db << " dB is the mean of none of its blocks";
            const bool forwardRow = ((k - 1) / map.azimuthCount()) % 2 == 0;
            const int gridAz = static_cast<int>(p.azimuthDeg);
            // On its own row (within the pointing accuracy of the row's
            // elevation, never at the row before) and inside its grid
            // azimuth's capture window, never past it.
            const auto inPlace = [&](const BlockMade& b) {
                const int along = forwardRow ? b.az - gridAz : gridAz - b.az;
                return std::fabs(b.h / 2.0 - p.elevationDeg) < window && along >= -window && along <= window;
            };
            // Blocks at three azimuths in a row average to the middle one's
            // level, so a reading may have more than one explanation: one
            // of them must lie wholly in place.
            std::string seen;
            for (const auto& choice : choices) {
                for (const BlockMade& b : choice) seen += " " + std::to_string(b.az) + "/" + std::to_string(b.h / 2.0).substr(0, 4);
                seen += ";";
            }
            EXPECT_TRUE(std::any_of(choices.begin(), choices.end(), [&](const auto& c) { return std::all_of(c.begin(), c.end(), inPlace); }))
                << "reading " << k << " for az " << gridAz << " el " << p.elevationDeg << ", its blocks (az/el):" << seen;
        }
    }
};

} // namespace

TEST_F(HorizonWindowOnTheFly, DefaultStepOneAtAccuracyOneCompletesWithEveryReadingInPlace) { mapAt(1, 3, 1); }

TEST_F(HorizonWindowOnTheFly, StepTwoAtAccuracyTwoCompletesWithEveryReadingInPlace) { mapAt(2, 4, 2); }

TEST_F(HorizonWindow, OnTheFlyReportsTooSeldomEndInTheSamplingError) {
    receiver->setSampleSource(platform::SyntheticReceiver::constantPair(130, 130));
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = 0;
    o.elDeg = 0;
    o.speedDegPerS = 20;
    o.report = QStringLiteral("periodic");
    o.periodMs = 1000; // 20 degrees between two reports, grid azimuths 10 apart
    auto& sim = startPstRotator(o);
    open();
    limits(0, 4, 0, 2);
    noiseHorizonWindow->step10Option->setChecked(true);
    noiseHorizonWindow->dampingCombo->setItemIndex(0);
    noiseHorizonWindow->onDampingChanged();
    noiseHorizonWindow->scanModeCombo->setItemIndex(0);
    noiseHorizonWindow->onScanModeChanged();
    noiseHorizonWindow->WorkerTimeScale = 5;
    sim.Received();
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(100);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], station::horizon::SamplingErrorText);
    // The map was stopped as with the stop button (which clears the check's field).
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Ready");
    const QStringList log = mappingLoggerWindow->Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.contains("*** SAMPLING ERROR ***"); }));
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    EXPECT_LT(noiseHorizonWindow->ReadingsTaken.load(), 15);
    for (const QByteArray& d : sim.Received()) EXPECT_FALSE(d.startsWith("<PST><ELEVATION>20")) << d.toStdString();
    noiseHorizonWindow->onCloseClicked();
}

// --- the receiver a map holds -----------------------------------------------------

namespace {

// The readings of a noise map file, or a failure to read it.
std::vector<double> savedReadings(const QString& path) {
    const auto bytes = platform::readFileBytes(path.toStdString());
    if (!bytes) return {};
    const auto parse = platform::parseNoiseMapFile(*bytes);
    if (parse.status != platform::NoiseMapStatus::Ok) return {};
    return {parse.map.readings.begin(), parse.map.readings.end()};
}

// Lines of a text file, the CR of each CR LF dropped.
QList<QByteArray> fileLines(const QString& path) {
    const auto bytes = platform::readFileBytes(path.toStdString());
    QList<QByteArray> lines = QByteArray(bytes ? bytes->data() : "", bytes ? static_cast<qsizetype>(bytes->size()) : 0).split('\n');
    for (QByteArray& l : lines) l = l.trimmed();
    return lines;
}

} // namespace

// With a map running, what once reached its capture from outside: a file
// clicked gives no "Load file"; a loaded measurement's plot window (reached
// now only by code), stopped and closed, neither stops the capture nor gives
// "Enter location" back. The map reads on to its end and saves the file of
// an undisturbed map; MAP after the stop button reads the receiver again.
TEST_F(HorizonWindow, NothingOutsideStopsTheCaptureOfARunningMap) {
    openSmallMap(0, false);
    // A measurement file in the listed folder.
    mainWindow->DataDir = programDir().toStdString();
    for (int i = 0; i < 20; ++i) plotWindow->noiseChart->Line(i, 18.6, i + 1, 18.6);
    plotWindow->saveNameEdit->setText(QStringLiteral("Earlier"));
    plotWindow->onSaveDataClicked();
    mainWindow->fileList->setDirectory(programDir());
    const QListWidget* list = mainWindow->fileList;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == "Earlier.noise") mainWindow->fileList->setCurrentRow(i);
    ASSERT_EQ(mainWindow->selectedFileNameEdit->text(), "Earlier.noise");
    EXPECT_FALSE(mainWindow->enterLocationButton->isEnabled());

    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return noiseHorizonWindow->Map.taken() >= 1; }, 30000));
    mainWindow->onFileListClicked();
    EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
    mainWindow->onLoadFileClicked();
    plotWindow->onStopClicked();
    plotWindow->onCloseClicked();
    EXPECT_FALSE(mainWindow->enterLocationButton->isEnabled());
    EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
    EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled());
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    dialogs->entries.erase(std::remove_if(dialogs->entries.begin(), dialogs->entries.end(),
                                          [](const auto& e) { return e.text.startsWith("Please use <3D data analyzer>"); }),
                           dialogs->entries.end());
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Finished mapping");
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 6);
    noiseHorizonWindow->onSaveReadingsClicked();
    expectFileAsGolden("horizon_e2e_golden.nsm");

    noiseHorizonWindow->onStopClicked();
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 6);
    noiseHorizonWindow->onCloseClicked();
    EXPECT_TRUE(mainWindow->enterLocationButton->isEnabled());
}

// The main window's gain and frequency arrows pressed mid-map do nothing:
// the receiver keeps the settings of MAP, and its controls come back as they
// were when the map ends. Pressed between the map's end and "Save readings",
// they retune the receiver, and the file still names the settings of MAP.
TEST_F(HorizonWindow, TheMapKeepsAndNamesTheReceiverSettingsOfMap) {
    openSmallMap(0, false);
    mainWindow->show();
    mainWindow->frequencySlider->setPosition(1301);
    mainWindow->gainSlider->setPosition(62); // 31 dB
    ASSERT_EQ(mainWindow->CenterFrequency, 1301000000);
    const auto before = receiverControlsEnabled();

    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return noiseHorizonWindow->Map.taken() >= 1; }, 30000));
    for (const auto& [name, enabled] : receiverControlsEnabled()) EXPECT_FALSE(enabled) << name << " during the map";
    pressReceiverArrows(6, 3);
    EXPECT_EQ(mainWindow->CenterFrequency, 1301000000);
    EXPECT_EQ(mainWindow->TunerGain, 310);
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(receiver->lastTuning().centerFrequencyHz, 1301000000u);
    EXPECT_EQ(receiver->lastTuning().gainTenthsDb, 310);
    EXPECT_EQ(receiverControlsEnabled(), before);

    pressReceiverArrows(6, 3);
    mainWindow->loConverterFrequencyMhzEdit->setText("100");
    EXPECT_EQ(mainWindow->CenterFrequency, 1304000000);
    EXPECT_EQ(mainWindow->TunerGain, 340);
    noiseHorizonWindow->onSaveReadingsClicked();
    const QList<QByteArray> lines = fileLines(QDir(mainWindow->folderList->Directory()).filePath("E2E_031226_0905.nsm"));
    ASSERT_GE(lines.size(), 24);
    EXPECT_EQ(lines[0].toStdString(), "6");
    EXPECT_EQ(lines[3].toStdString(), "0");     // LO converter at MAP
    EXPECT_EQ(lines[21].toStdString(), "1301"); // N + 16
    EXPECT_EQ(lines[22].toStdString(), "31");
    EXPECT_EQ(lines[23].toStdString(), "2.4");
    noiseHorizonWindow->onCloseClicked();
}

// At a typed frequency above the slider's range, "Save settings" and "3D
// data analyzer" (which saves the settings first) pressed mid-map each write
// the settings file, naming the slider's end, 1700 MHz, where slider entry
// returns; but every read of the map stays at 1800 MHz, with the typed box
// and the entry mode as MAP found them. Slider entry comes when the map ends.
TEST_F(HorizonWindow, SaveSettingsDuringAMapReturnsToSliderEntryOnlyWhenItEnds) {
    openSmallMap(0, false);
    // Samples of another frequency would not read as the position's.
    receiver->setSampleSource([position = positionSamples()](uint8_t* buffer, int length, const platform::SyntheticTuning& t) {
        if (t.centerFrequencyHz == 1800000000u) position(buffer, length, t);
        else std::memset(buffer, 0, static_cast<size_t>(length));
    });
    mainWindow->show();
    typeFrequency(QStringLiteral("1800"));
    ASSERT_EQ(mainWindow->CenterFrequency, 1800000000);
    const auto typedEntry = receiverControlsEnabled();

    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return noiseHorizonWindow->Map.taken() >= 1; }, 30000));
    const std::pair<const char*, void (MainWindow::*)()> presses[] = {
        {"Save settings", &MainWindow::onSaveSettingsClicked}, {"3D data analyzer", &MainWindow::onViewerClicked}};
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        QFile::remove(QDir(programDir()).filePath("SarvenholtDB.txt"));
        (mainWindow->*press)();
        expectSettingsFileFrequency(1700);
        expectFrequencyEntry(false, 1800);
    }
    ASSERT_TRUE(noiseHorizonWindow->Mapping());
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    const std::vector<double> golden = savedReadings(SCAN_DATA_DIR "/horizon_e2e_golden.nsm");
    ASSERT_EQ(golden.size(), 6u);
    ASSERT_EQ(noiseHorizonWindow->Map.taken(), 6);
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(noiseHorizonWindow->Map.readings()[k], golden[k], 1e-4) << "reading " << k + 1;

    // Given back as asked: slider entry at the slider's end.
    expectFrequencyEntry(true, 1700);
    auto sliderEntry = typedEntry;
    for (auto& [name, enabled] : sliderEntry) {
        if (name == "frequency slider") enabled = true;
        if (name == "typed frequency") enabled = false;
    }
    EXPECT_EQ(receiverControlsEnabled(), sliderEntry);
    noiseHorizonWindow->onSaveReadingsClicked();
    const QList<QByteArray> saved = fileLines(QDir(mainWindow->folderList->Directory()).filePath("E2E_031226_0905.nsm"));
    ASSERT_GE(saved.size(), 22);
    EXPECT_EQ(saved[21].toStdString(), "1800");
    noiseHorizonWindow->onCloseClicked();
}

// The receiver falls silent (no sample, no error) while the rotator turns to
// the third point of a step-by-step map: that point is not read from the
// samples of the turn, it stays empty, and the map stops with its message.
// With the receiver back, MAP reads it again.
TEST_F(HorizonWindow, AReceiverSilentAtAPointLeavesItEmptyAndStopsTheMap) {
    openSmallMap(5, true);
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(QTest::qWaitFor([] {
        return noiseHorizonWindow->Map.taken() == 2 && noiseHorizonWindow->ReadBacks.value(false).value_or(0) > 11;
    }, 60000));
    receiver->setSilent(true);
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages()[0].contains("No samples arrive from the receiver")) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 2);
    EXPECT_EQ(noiseHorizonWindow->Map.readings()[2], 0);
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());

    dialogs->entries.clear();
    receiver->setSilent(false);
    pstRotator->Control(QStringLiteral("speed 0"));
    noiseHorizonWindow->onMapClicked();
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 6);
    noiseHorizonWindow->onCloseClicked();
}

// On the fly, the receiver falls silent while the rotator sweeps the first
// row: the map stops with the message, and every reading it stored is of its
// own grid point (as an undisturbed map reads it).
TEST_F(HorizonWindow, AReceiverSilentDuringASweepStopsTheMapOnTheFly) {
    ASSERT_NO_FATAL_FAILURE(sweepFirstRowOnTheFly());
    receiver->setSilent(true);
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(100);
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages()[0].contains("No samples arrive from the receiver")) << messages()[0].toStdString();
    const auto& map = noiseHorizonWindow->Map;
    EXPECT_LT(map.taken(), map.sampleCount());
    const std::vector<double> golden = savedReadings(SCAN_DATA_DIR "/horizon_otf_e2e_golden.nsm");
    ASSERT_EQ(golden.size(), 6u);
    for (int k = 0; k < std::min(map.taken(), 6); ++k)
        EXPECT_NEAR(map.readings()[static_cast<size_t>(k)], golden[static_cast<size_t>(k)], 1e-4) << "reading " << k + 1;
    receiver->setSilent(false);
    noiseHorizonWindow->onCloseClicked();
}

// The receiver's read hangs from the damping at the second point on, longer
// than a reading waits for samples: the blocks that came early in the
// damping let the reading begin, and the read holds the capture buffer. The
// map stops with the receiver's message while the read still hangs, as when
// the receiver falls silent during a move: the first reading is kept, the
// second point stays empty, and the logger says why.
TEST_F(HorizonWindow, AReadThatHangsFromTheDampingOnStopsTheMapWithTheReceiversMessage) {
    std::optional<ReadStall> stall;
    ASSERT_NO_FATAL_FAILURE(stallInTheSecondDamping(stall));
    ASSERT_TRUE(waitForEnd(30000)) << "the map still waits for the read that hangs";
    EXPECT_EQ(receiver->stalledReads(), 1);
    QTest::qWait(50);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Sarvenholt Error:\nNo samples arrive from the receiver.\nThe map was stopped; the "
                             "readings taken so far can be saved.");
    const std::vector<double> golden = savedReadings(SCAN_DATA_DIR "/horizon_e2e_golden.nsm");
    ASSERT_EQ(golden.size(), 6u);
    ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
    EXPECT_NEAR(noiseHorizonWindow->Map.readings()[0], golden[0], 1e-4);
    EXPECT_EQ(noiseHorizonWindow->Map.readings()[1], 0);
    // No block for the 3 s a reading waits, counted from its start.
    EXPECT_GE(loggedNumber(QStringLiteral("*** NO SAMPLES FROM THE RECEIVER ***  no_block_ms=")), 3000);
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Stopped");
    EXPECT_TRUE(noiseHorizonWindow->mapButton->isEnabled());
    stall->release();
    noiseHorizonWindow->onCloseClicked();
}

// The stop button while the reading waits for the buffer that the read that
// hangs holds: the map ends, the read still hanging, with no message.
TEST_F(HorizonWindow, TheStopButtonEndsAMapWhoseReadHangs) {
    std::optional<ReadStall> stall;
    ASSERT_NO_FATAL_FAILURE(stallInTheSecondDamping(stall));
    ASSERT_TRUE(QTest::qWaitFor([] { return logCount(QStringLiteral("AZ FORWARD aligned - Read_Noise")) == 2; }, 10000));
    noiseHorizonWindow->onStopClicked();
    ASSERT_TRUE(waitForEnd(10000)) << "the worker still waits for the read that hangs";
    EXPECT_EQ(receiver->stalledReads(), 1);
    QTest::qWait(50);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Ready");
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 1);
    EXPECT_TRUE(mappingLoggerWindow->Lines().last().endsWith("ThreadExit"));
    stall->release();
    noiseHorizonWindow->onCloseClicked();
}

// On the fly, the receiver's read hangs for a moment mid-row, while the
// rotator turns past the next grid azimuth (10, its window 9 to 11), then
// the receiver delivers again. The reading made of the first blocks after it
// lies outside the window and is dropped: the logger names the receiver and
// how long no block came, and the map stops with a message about the
// receiver, not with advice about the pointing accuracy. The row's last grid
// azimuth, which the reader held at 10 never took, gets its line too.
TEST_F(HorizonWindow, AShortStallOnTheFlyIsTheReceiversMissNotThePointingAccuracys) {
    ASSERT_NO_FATAL_FAILURE(shortStallOnTheFly(false));
    const QStringList log = mappingLoggerWindow->Lines();
    const std::string logText = log.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messages().size(), 1u) << logText;
    EXPECT_TRUE(messages()[0].startsWith("ERROR : ")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("receiver")) << messages()[0].toStdString();
    EXPECT_FALSE(messages()[0].contains("pointing accuracy")) << messages()[0].toStdString();
    // The reading of 10 was dropped for the receiver, after a silence of
    // well over what a healthy one leaves between blocks.
    EXPECT_TRUE(logHas(QStringLiteral("WARNING - READING DROPPED, NO BLOCK FROM THE RECEIVER  index=2  target=10  no_block_ms=")))
        << logText;
    EXPECT_GE(loggedNumber(QStringLiteral("NO BLOCK FROM THE RECEIVER  index=2  target=10  no_block_ms=")), 250) << logText;
    EXPECT_FALSE(logHas(QStringLiteral("STATION HELD BACK"))) << logText;
    EXPECT_FALSE(logHas(QStringLiteral("ROTATOR LEFT THE WINDOW"))) << logText;
    EXPECT_TRUE(logHas(QStringLiteral("WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=3  target=20  reported=20  "
                                      "miss_index=2  miss_target=10  UP")))
        << logText;
    EXPECT_TRUE(logHas(QStringLiteral("*** SAMPLING ERROR *** readings=1 expected=3"))) << logText;
    EXPECT_EQ(noiseHorizonWindow->phaseEdit->text(), "Ready"); // stopped as with the stop button
    const std::vector<double> golden = savedReadings(SCAN_DATA_DIR "/horizon_otf_e2e_golden.nsm");
    ASSERT_EQ(golden.size(), 6u);
    ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
    EXPECT_NEAR(noiseHorizonWindow->Map.readings()[0], golden[0], 1e-4);
    noiseHorizonWindow->onCloseClicked();
}

// The same stall, but the receiver delivered in time: the capture thread's
// read returned late because a busy computer gave that thread alone no
// processor, while the reader and the rotator's reports went on. The drop
// names the capture thread held back, with how long of the silence it
// waited for a processor, never the receiver, and the map ends with the
// message of a computer too busy.
TEST_F(HorizonWindow, ACaptureThreadHeldBackOnTheFlyIsNotTheReceiversMiss) {
    ASSERT_NO_FATAL_FAILURE(shortStallOnTheFly(true));
    const QStringList log = mappingLoggerWindow->Lines();
    const std::string logText = log.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messages().size(), 1u) << logText;
    EXPECT_EQ(messages()[0], "ERROR : The computer was too busy to keep up with the map,\nso one or more noise "
                             "measurement points were skipped.\n\nGive the computer less to do while it maps, then "
                             "map again.");
    EXPECT_TRUE(logHas(QStringLiteral("WARNING - READING DROPPED, CAPTURE THREAD HELD BACK  index=2  target=10  no_block_ms=")))
        << logText;
    const long long silentMs = loggedNumber(QStringLiteral("CAPTURE THREAD HELD BACK  index=2  target=10  no_block_ms="));
    EXPECT_GE(silentMs, 250) << logText;
    // All but the few milliseconds between its look and the block's return.
    EXPECT_GE(loggedNumber(QStringLiteral("capture_wait_ms=")), silentMs - 5) << logText;
    EXPECT_FALSE(logHas(QStringLiteral("NO BLOCK FROM THE RECEIVER"))) << logText;
    EXPECT_TRUE(logHas(QStringLiteral("WARNING - GRID AZIMUTH SKIPPED AFTER A MISS  index=3  target=20"))) << logText;
    EXPECT_TRUE(logHas(QStringLiteral("*** SAMPLING ERROR *** readings=1 expected=3"))) << logText;
    ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
    noiseHorizonWindow->onCloseClicked();
}

// The capture thread alone gets no processor for 3.5 s mid-row (its read
// stands meanwhile, and it waits for a processor all that time), past the
// receiver's bound of 3 s: that is no receiver that sends nothing, so the
// reading under way waits on instead of ending the map with "No samples
// arrive from the receiver"; the reading, taken after the rotator has left
// its window, is dropped for the capture thread held back, and the map ends
// with the message of a computer too busy.
TEST_F(HorizonWindow, ACaptureThreadStarvedPastTheReceiversBoundIsNotAReceiverThatSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(stallOnTheFly(true, [] { QTest::qWait(3500); }));
    const std::string logText = mappingLoggerWindow->Lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messages().size(), 1u) << logText;
    EXPECT_EQ(messages()[0].toStdString(), station::horizon::BusyMissText.toStdString()) << logText;
    EXPECT_FALSE(logHas(QStringLiteral("NO SAMPLES FROM THE RECEIVER"))) << logText;
    EXPECT_FALSE(logHas(QStringLiteral("NO BLOCK FROM THE RECEIVER"))) << logText;
    EXPECT_TRUE(logHas(QStringLiteral("CAPTURE THREAD HELD BACK  index=2  target=10  no_block_ms="))) << logText;
    EXPECT_GE(loggedNumber(QStringLiteral("capture_wait_ms=")), 3000) << logText;
    ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
    noiseHorizonWindow->onCloseClicked();
}

// The whole station is stopped for 0.3 s (SIGSTOP, then SIGCONT from a
// helper process) in a read of the reading under way at grid azimuth 10,
// while the rotator, a program of its own, turns on 3 degrees: the reading
// is dropped, and named for the station held back, with the stopped time,
// never for the receiver, though no block came for as long; the map ends
// with the message of a computer too busy.
TEST_F(HorizonWindow, AStationStoppedWhileAReadingTakesItsSamplesIsNotTheReceiversMiss) {
    ASSERT_NO_FATAL_FAILURE(sweepFirstRowOnTheFly());
    ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
    // 0 waiting, 1 under way, 2 over; -1: the helper did not start.
    auto episode = std::make_shared<std::atomic<int>>(0);
    receiver->setSampleSource([episode, samples = positionSamples()](uint8_t* buffer, int length,
                                                                      const platform::SyntheticTuning& tuning) {
        samples(buffer, length, tuning);
        if (episode->load() != 0 || !mainWindow->FlashReadingUnderWay.load() ||
            noiseHorizonWindow->ReadBacks.value(false).value_or(0) < 9)
            return;
        *episode = 1;
        *episode = testsupport::holdBackThisProcess(300) ? 2 : -1;
    });
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(100);
    ASSERT_EQ(episode->load(), 2);
    const std::string logText = mappingLoggerWindow->Lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messages().size(), 1u) << logText;
    EXPECT_EQ(messages()[0].toStdString(), station::horizon::BusyMissText.toStdString()) << logText;
    EXPECT_FALSE(logHas(QStringLiteral("NO BLOCK FROM THE RECEIVER"))) << logText;
    EXPECT_TRUE(logHas(QStringLiteral("WARNING - READING DROPPED, STATION HELD BACK  index=2  target=10  no_block_ms=")))
        << logText;
    const long long stoppedMs = loggedNumber(QStringLiteral("station_held_back_ms="));
    EXPECT_GE(stoppedMs, 250) << logText;
    EXPECT_LE(stoppedMs, loggedNumber(QStringLiteral("STATION HELD BACK  index=2  target=10  no_block_ms="))) << logText;
    ASSERT_EQ(noiseHorizonWindow->Map.taken(), 1);
    noiseHorizonWindow->onCloseClicked();
}

// The receiver's read hangs from the damping at the second point on while
// the whole station is stopped 0.3 s after every 1.2 s (SIGSTOP and SIGCONT
// from a helper process): the map still stops with the receiver's message
// while the read hangs. The reading's wait counts the silence before and
// after each stop and leaves out only the stopped time, as the station's
// pulse finds it: it gives up at 3 s of silence counted, with two stops or
// more left out.
TEST_F(HorizonWindow, AReadThatHangsStopsTheMapAlsoWhenTheStationIsHeldBackAgainAndAgain) {
    std::optional<ReadStall> stall;
    ASSERT_NO_FATAL_FAILURE(stallInTheSecondDamping(stall));
    const testsupport::RepeatedHoldBacks holdBacks(1200, 300);
    ASSERT_TRUE(holdBacks.Started());
    // Without the message the map would wait out the stall: a last resort.
    stall->releaseAfter(std::chrono::seconds(30));
    ASSERT_TRUE(waitForEnd(60000));
    EXPECT_FALSE(stall->timedOut()) << "the map waited for the read that hangs";
    QTest::qWait(50);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Sarvenholt Error:\nNo samples arrive from the receiver.\nThe map was stopped; the "
                             "readings taken so far can be saved.");
    const long long silentMs = loggedNumber(QStringLiteral("*** NO SAMPLES FROM THE RECEIVER ***  no_block_ms="));
    EXPECT_GE(silentMs, 3000);
    EXPECT_LE(silentMs, 3100);
    EXPECT_GE(loggedNumber(QStringLiteral("held_back_ms=")), 550);
    EXPECT_EQ(noiseHorizonWindow->Map.taken(), 1);
    stall->release();
    noiseHorizonWindow->onCloseClicked();
}
