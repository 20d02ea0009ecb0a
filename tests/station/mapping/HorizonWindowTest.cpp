// The noise horizon window wired to the station: its lists and checks, the
// rotator's answers, MAP's refusals, and whole step-by-step maps against the
// simulated PstRotator (reporting its position on its own) with a receiver
// whose samples follow the position it reports.
#include "support/StationFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/FileIO.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Meter.h"
#include "station/core/Unit1.h"
#include "station/mapping/HorizonRun.h"
#include "station/mapping/Unit200.h"
#include "station/mapping/Unit23.h"
#include "station/mapping/Unit43.h"
#include "station/sky/Unit19.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeZone>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>

using testsupport::StationFixture;

namespace {

class HorizonWindow : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        setRunningProcesses({"PstRotator.exe"});
        useFixedClock(QDateTime(QDate(2026, 3, 12), QTime(9, 5), QTimeZone::utc()), QTimeZone::utc());
    }
    void open() {
        createAllWindows();
        Form1->Button21Click();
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
        Form23->ComboBox2->setItemIndex(azMax);
        Form23->ComboBox2Change();
        Form23->ComboBox1->setItemIndex(azMin);
        Form23->ComboBox1Change();
        Form23->ComboBox4->setItemIndex(elMax);
        Form23->ComboBox4Change();
        Form23->ComboBox3->setItemIndex(elMin);
        Form23->ComboBox3Change();
    }
    bool waitForEnd(int ms = 60000) {
        return QTest::qWaitFor([] { return !Form23->Mapping(); }, ms);
    }
};

} // namespace

TEST_F(HorizonWindow, ListsChecksAndSampleCount) {
    open();
    EXPECT_EQ(Form23->ComboBox1->count(), 36);
    EXPECT_EQ(Form23->ComboBox2->count(), 37);
    EXPECT_EQ(Form23->ComboBox2->itemText(36), "359.0");
    EXPECT_EQ(Form23->ComboBox8->currentText(), "Step-by-step");
    EXPECT_EQ(Form23->Edit14->text(), "32760"); // 0-359, 0-90, step 1
    EXPECT_TRUE(Form23->RadioButton1->isChecked());

    // A minimum at the maximum is refused: the list goes back, nothing changes.
    Form23->ComboBox2->setItemIndex(35);
    Form23->ComboBox2Change();
    Form23->ComboBox1->setItemIndex(35);
    Form23->ComboBox1Change();
    EXPECT_EQ(Form23->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(Form1->HorizonAzMin, 0);

    // 30 to 90 and 0 to 90: step 3 allowed, step 4 not.
    limits(3, 9, 0, 9);
    EXPECT_TRUE(Form23->RadioButton3->isEnabled());
    EXPECT_FALSE(Form23->RadioButton4->isEnabled());
    // The maximum 359 allows step 1 only.
    Form23->ComboBox2->setItemIndex(36);
    Form23->ComboBox2Change();
    EXPECT_TRUE(Form23->RadioButton1->isEnabled());
    for (QRadioButton* r : {Form23->RadioButton2, Form23->RadioButton3, Form23->RadioButton4, Form23->RadioButton5,
                            Form23->RadioButton6})
        EXPECT_FALSE(r->isEnabled());

    // Changing the scan mode clears the logger.
    Form43->AddLine("old");
    Form23->ComboBox8->setItemIndex(0);
    Form23->ComboBox8Change();
    EXPECT_EQ(Form23->OnTheFlyMode, 1);
    EXPECT_TRUE(Form43->Lines().isEmpty());
    Form23->Button6Click();
}

TEST_F(HorizonWindow, AnswersFromPstRotatorMoveTheDials) {
    open();
    sendRotatorAnswer("AZ:123.40\r");
    ASSERT_TRUE(QTest::qWaitFor([] { return Form23->Edit1->text() == "123.4"; }, 10000));
    EXPECT_EQ(Form1->RotatorAzimuth, 123.4f);
    EXPECT_EQ(Form23->Edit16->text(), "AZ:123.40");
    EXPECT_EQ(Form23->Edit22->text(), "9");
    EXPECT_EQ(Form23->Edit17->text(), "A");
    EXPECT_EQ(Form23->Edit6->text(), "123.4");
    EXPECT_DOUBLE_EQ(Form23->Meter1->Value(), 123.4);
    // Not an answer: the displays keep the last accepted one.
    sendRotatorAnswer("XZ:12");
    sendRotatorAnswer("EL:12.5\r");
    ASSERT_TRUE(QTest::qWaitFor([] { return Form23->Edit2->text() == "12.5"; }, 10000));
    EXPECT_EQ(Form23->Edit16->text(), "EL:12.5");
    Form23->Button6Click();
}

TEST_F(HorizonWindow, ClickerButtonOnlyForItsStation) {
    createAllWindows();
    Form1->LocationName = "Quendal ";
    Form1->Button21Click();
    EXPECT_TRUE(Form23->Button14->isVisible());
    Form23->Button14Click();
    EXPECT_TRUE(Form200->isVisible());
    Form23->Button6Click();
    Form1->LocationName = "quendal";
    Form1->Button21Click();
    EXPECT_FALSE(Form23->Button14->isVisible());
    Form23->Button6Click();
}

TEST_F(HorizonWindow, StopButtonHaltsTheClickerWhichReadsTheHorizonAzimuth) {
    createAllWindows();
    Form1->LocationName = "Quendal";
    Form1->Button21Click();
    Form23->Button14Click();
    Form200->Edit1->setText("10000");
    Form200->Button1Click();
    ASSERT_TRUE(Form200->TimerEnabled());
    EXPECT_EQ(Form200->TimerIntervalMs(), 10000);
    ASSERT_TRUE(Form200->HorizonAzimuthText);
    Form23->Edit1->setText("42.5");
    EXPECT_EQ(Form200->HorizonAzimuthText(), "42.5");
    Form23->SpeedButton1Click();
    EXPECT_EQ(Form200->TimerIntervalMs(), 0);
    Form23->Button6Click();
}

TEST_F(HorizonWindow, MapRefusesAStepThatDoesNotDivideTheRanges) {
    open();
    limits(0, 4, 0, 4); // 0-40, 0-40: step 4 allowed and chosen
    Form23->RadioButton4->setChecked(true);
    // A new maximum of 350: step 4 no longer allowed, but still checked.
    Form23->ComboBox2->setItemIndex(35);
    Form23->ComboBox2Change();
    EXPECT_FALSE(Form23->RadioButton4->isEnabled());
    rotatorCommands();
    Form23->Button9Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("step of 4 deg. does not divide")) << messages()[0].toStdString();
    EXPECT_FALSE(Form23->Mapping());
    EXPECT_TRUE(Form23->Button9->isEnabled());
    EXPECT_TRUE(Form23->ComboBox1->isEnabled());
    EXPECT_TRUE(rotatorCommands().empty()); // nothing moved
    Form23->Button6Click();
}

namespace {

// Samples that say where the rotator reported itself: I from the azimuth, Q
// from the elevation (see data/make_horizon_e2e_golden.py).
platform::SyntheticReceiver::SampleSource positionSamples() {
    return [](uint8_t* buffer, int length, const platform::SyntheticTuning&) {
        const double az = Form23 ? Form23->ReadBacks.value(false).value_or(0) : 0;
        const double el = Form23 ? Form23->ReadBacks.value(true).value_or(0) : 0;
        const auto i = static_cast<uint8_t>(128 + 5 * static_cast<int>(std::lround(az / 10)));
        const auto q = static_cast<uint8_t>(128 + 7 * static_cast<int>(std::lround(el / 10)));
        for (int k = 0; k + 1 < length; k += 2) {
            buffer[k] = i;
            buffer[k + 1] = q;
        }
    };
}

} // namespace

TEST_F(HorizonWindow, StepByStepMapEndToEndWritesTheExpectedFile) {
    receiver->setSampleSource(positionSamples());
    testsupport::SimulatedPstRotator::Options o;
    o.speedDegPerS = 0;
    o.report = QStringLiteral("periodic");
    o.periodMs = 20;
    auto& sim = startPstRotator(o);
    open();
    Form1->Edit20->setText("0");
    Form1->CenterFrequency = 1420405000;
    Form1->ScrollBar2->setPosition(60);
    Form1->SampleRate = 2400000;
    limits(0, 2, 0, 1);
    Form23->RadioButton6->setChecked(true); // step 10
    // Damping of 500 ms (100 ms of real time here): fresh samples of the new
    // position reach the capture buffer before the reading, as in real time.
    Form23->ComboBox5->setItemIndex(2);
    Form23->ComboBox5Change();
    EXPECT_EQ(Form23->Edit14->text(), "6");
    Form23->Edit13->setText("E2E");
    Form23->WorkerTimeScale = 5;
    sim.Received();
    Form23->Button9Click();
    EXPECT_FALSE(Form23->Button9->isEnabled());
    EXPECT_FALSE(Form23->Button8->isEnabled());
    EXPECT_FALSE(Form23->ComboBox1->isEnabled());
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(Form23->Edit7->text(), "Finished mapping");
    EXPECT_EQ(Form23->Edit15->text(), "6");
    EXPECT_EQ(Form23->Map.taken(), 6);
    EXPECT_TRUE(Form23->Button8->isEnabled());
    EXPECT_TRUE(Form23->ComboBox1->isEnabled());
    EXPECT_FALSE(Form23->Button9->isEnabled()); // until the stop button or a save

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
    const QStringList log = Form43->Lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log[0], "SCANNING MODE : READ STEP BY STEP");
    auto has = [&log](const QString& text) {
        return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.contains(text); });
    };
    EXPECT_TRUE(has("09:05:00 - INITIAL RESET AZIMUTH completed in "));
    EXPECT_TRUE(has("MAPPING LOOP START  AZ=0  EL=0  dir=FORWARD"));
    EXPECT_TRUE(has("AZ FORWARD DAMPING 500 ms"));
    EXPECT_TRUE(has("EL STEP start  EL=10 -> 10"));
    EXPECT_TRUE(has("FINAL READ completed - FinishedMapping"));
    EXPECT_TRUE(log.last().endsWith("ThreadExit"));

    // Saved later with other limits in the lists: the file is the map's.
    limits(0, 35, 0, 9);
    Form23->Button8Click();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Form23->HorizonFileName, "E2E_031226_0905.nsm");
    const QString path = QDir(Form1->DirectoryListBox1->Directory()).filePath("E2E_031226_0905.nsm");
    const auto written = platform::readFileBytes(path.toStdString());
    const auto golden = platform::readFileBytes(SCAN_DATA_DIR "/horizon_e2e_golden.nsm");
    ASSERT_TRUE(written && golden);
    EXPECT_EQ(*written, *golden);
    EXPECT_TRUE(Form23->Button9->isEnabled());
    Form23->Button6Click();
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
    Form23->RadioButton6->setChecked(true);
    Form23->WorkerTimeScale = 5;
    Form23->Button9Click();
    ASSERT_TRUE(QTest::qWaitFor([] { return Form23->Map.taken() >= 3; }, 30000))
        << (messages().empty() ? std::string() : messages()[0].toStdString());
    sim.Received();
    Form23->SpeedButton1Click();
    ASSERT_TRUE(waitForEnd(5000));
    QTest::qWait(50);
    EXPECT_EQ(Form23->Edit7->text(), "Ready");
    EXPECT_TRUE(Form23->Button8->isEnabled());
    EXPECT_TRUE(Form23->Button9->isEnabled());
    EXPECT_TRUE(Form23->ComboBox1->isEnabled());
    EXPECT_LT(Form23->Map.taken(), 360);
    const auto rx = sim.Received();
    ASSERT_FALSE(rx.empty());
    EXPECT_EQ(rx.back(), "<PST><STOP>1</STOP></PST>");
    for (const QByteArray& d : rx) EXPECT_FALSE(d.startsWith("<PST><ELEVATION>")) << d.toStdString();
    EXPECT_TRUE(Form43->Lines().last().endsWith("ThreadExit"));
    // Saved after a stop: the readings not reached are 0.
    Form23->Edit13->setText("Stopped");
    Form23->Button8Click();
    const auto bytes = platform::readFileBytes(
        QDir(Form1->DirectoryListBox1->Directory()).filePath(QString::fromStdString(Form23->HorizonFileName)).toStdString());
    ASSERT_TRUE(bytes);
    const auto parse = platform::parseNoiseMapFile(*bytes);
    ASSERT_EQ(parse.status, platform::NoiseMapStatus::Ok) << parse.error;
    EXPECT_EQ(parse.map.readingCount, 360);
    EXPECT_EQ(parse.map.readings.back(), 0);
    EXPECT_NE(parse.map.readings.front(), 0);
    // A new map starts afresh: an empty table, a new run.
    Form23->Button9Click();
    EXPECT_TRUE(Form23->Mapping());
    EXPECT_EQ(Form23->Map.taken(), 0);
    Form23->SpeedButton1Click();
    EXPECT_TRUE(waitForEnd(5000));
    Form23->Button6Click();
}

TEST_F(HorizonWindow, SilentPeerEndsTheMapWithAMessage) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = QStringLiteral("silent");
    startPstRotator(o);
    open();
    limits(0, 2, 0, 1);
    Form23->RadioButton6->setChecked(true);
    Form23->WorkerTimeScale = 10;
    Form23->Button9Click();
    ASSERT_TRUE(waitForEnd(10000));
    QTest::qWait(50);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("did not move during the initial reset")) << messages()[0].toStdString();
    EXPECT_EQ(Form23->Edit7->text(), "Stopped");
    EXPECT_TRUE(Form23->Button9->isEnabled());
    EXPECT_TRUE(Form23->Button8->isEnabled());
    Form23->Button6Click();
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
    Form23->RadioButton6->setChecked(true);
    Form23->WorkerTimeScale = 5;
    Form23->Button9Click();
    ASSERT_TRUE(waitForEnd(30000));
    QTest::qWait(50);
    const auto m = messages();
    EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const QString& t) { return t.contains("No samples arrive"); }))
        << (m.empty() ? std::string() : m[0].toStdString());
    EXPECT_EQ(Form23->Map.taken(), 0);
    Form23->Button6Click();
}

TEST_F(HorizonWindow, LabelsThatLeaveTheDataFolderAreRefused) {
    open();
    Form23->Edit13->setText("../outside");
    Form23->Button8Click();
    ASSERT_EQ(messages().size(), 1u); // no map yet, or the label: refused either way
    dialogs->entries.clear();
    Form23->Map = std::get<station::horizon::HorizonMap>(station::horizon::HorizonMap::plan({0, 20, 0, 10, 10}));
    Form23->Button8Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("cannot be used as a file name")) << messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(Form1->DirectoryListBox1->Directory()).filePath("../outside__.nsm")));
    Form23->Button6Click();
}

TEST_F(HorizonWindow, SizeLevels) {
    open();
    Form1->Form23SizeSteps = 0;
    Form23->Button2Click();
    EXPECT_EQ(Form1->Form23SizeSteps, 1);
    Form23->Button2Click();
    EXPECT_EQ(Form1->Form23SizeSteps, 1);
    Form23->Button1Click();
    EXPECT_EQ(Form1->Form23SizeSteps, 0);
    Form23->Button1Click();
    EXPECT_EQ(Form1->Form23SizeSteps, 0);
    Form23->Button6Click();
}

// --- on the fly: the worker sweeps rows, the reader takes the readings ------------

TEST_F(HorizonWindow, OnTheFlyMapEndToEndWritesTheExpectedFile) {
    receiver->setSampleSource(positionSamples());
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = 0;
    o.elDeg = 0;
    o.speedDegPerS = 20;
    o.report = QStringLiteral("periodic");
    o.periodMs = 20;
    auto& sim = startPstRotator(o);
    open();
    Form1->Edit20->setText("0");
    Form1->CenterFrequency = 1420405000;
    Form1->ScrollBar2->setPosition(60);
    Form1->SampleRate = 2400000;
    limits(0, 2, 0, 1);
    Form23->RadioButton6->setChecked(true);
    Form23->ComboBox5->setItemIndex(2); // damping 500 ms, see above
    Form23->ComboBox5Change();
    Form23->ComboBox8->setItemIndex(0);
    Form23->ComboBox8Change(); // on the fly
    Form23->Edit13->setText("E2E");
    Form23->WorkerTimeScale = 5;
    sim.Received();
    Form23->Button9Click();
    ASSERT_TRUE(waitForEnd()) << (messages().empty() ? std::string() : messages()[0].toStdString());
    QTest::qWait(100);
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    EXPECT_EQ(Form23->Edit7->text(), "Finished mapping PRESS STOP");
    EXPECT_EQ(Form23->Edit15->text(), "6");
    EXPECT_EQ(Form23->Edit11->text(), "Sampling OK");
    EXPECT_EQ(Form1->StopFlashRead, 1);
    EXPECT_EQ(Form1->HorizonMapping, 0);
    EXPECT_TRUE(Form23->Button8->isEnabled());

    // Whole rows: one azimuth command to each end, the elevation never past
    // the map's maximum.
    int rowCommands = 0;
    for (const QByteArray& d : sim.Received()) {
        if (d == "<PST><AZIMUTH>20</AZIMUTH></PST>") ++rowCommands;
        EXPECT_FALSE(d.startsWith("<PST><ELEVATION>20")) << d.toStdString();
    }
    EXPECT_EQ(rowCommands, 1);
    const QStringList log = Form43->Lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log[0], "SCANNING MODE : READ ON THE FLY");
    auto has = [&log](const QString& text) {
        return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.contains(text); });
    };
    EXPECT_TRUE(has("AZ reached Az_stop"));
    EXPECT_TRUE(has("EL step at AZ stop"));
    EXPECT_TRUE(has("Reading samples OK = 6"));

    Form23->Button8Click();
    EXPECT_TRUE(messages().empty());
    const QString path = QDir(Form1->DirectoryListBox1->Directory()).filePath("E2E_031226_0905.nsm");
    const auto written = platform::readFileBytes(path.toStdString());
    const auto golden = platform::readFileBytes(SCAN_DATA_DIR "/horizon_otf_e2e_golden.nsm");
    ASSERT_TRUE(written && golden);
    EXPECT_EQ(*written, *golden);
    Form23->Button6Click();
}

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
    Form23->RadioButton6->setChecked(true);
    Form23->ComboBox5->setItemIndex(0);
    Form23->ComboBox5Change();
    Form23->ComboBox8->setItemIndex(0);
    Form23->ComboBox8Change();
    Form23->WorkerTimeScale = 5;
    sim.Received();
    Form23->Button9Click();
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(100);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], station::horizon::SamplingErrorText);
    // The map was stopped as with the stop button (which clears the check's field).
    EXPECT_EQ(Form23->Edit7->text(), "Ready");
    const QStringList log = Form43->Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.contains("*** SAMPLING ERROR ***"); }));
    EXPECT_TRUE(Form23->Button9->isEnabled());
    EXPECT_LT(Form23->ReadingsTaken.load(), 15);
    for (const QByteArray& d : sim.Received()) EXPECT_FALSE(d.startsWith("<PST><ELEVATION>20")) << d.toStdString();
    Form23->Button6Click();
}
