// The band explorer window with its real capture and FFT threads on the
// synthetic receiver: the launcher, START, Stop, Close, the display modes,
// the hydrogen-line procedure, the read-outs and receiver failures.
#include "SpectrumFixtures.h"
#include "support/StationFixture.h"

#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "station/core/Unit1.h"
#include "station/core/Unit13.h"
#include "station/mapping/Unit9.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/Unit14.h"
#include "station/measurement/Unit2.h"
#include "station/measurement/Unit6.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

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
    ShowLatch(QWidget* w, std::function<uint32_t()> note) : note_(std::move(note)) { w->installEventFilter(this); }
    bool seen() const { return seen_; }
    uint32_t noted() const { return noted_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && !seen_) {
            seen_ = true;
            noted_ = note_();
        }
        return false;
    }

private:
    std::function<uint32_t()> note_;
    bool seen_ = false;
    uint32_t noted_ = 0;
};

// Now as days since 30 December 1899, local time (25569 days before 1970).
double localDaysNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return 25569.0 + (now.toMSecsSinceEpoch() + 1000.0 * now.offsetFromUtc()) / 86400000.0;
}

} // namespace

class BandExplorerWindow : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        // A tone 0.3 MHz above the centre; every read starts at phase 0.
        auto tone = platform::SyntheticReceiver::tone(300000, 50.3);
        receiver->setSampleSource([tone](uint8_t* buffer, int length, const platform::SyntheticTuning& tuning) {
            platform::SyntheticTuning start = tuning;
            start.bytesDelivered = 0;
            tone(buffer, length, start);
        });
        createAllWindows();
        chooseRate(0);
        Form1->TuneFromSlider(100);
        Form1->SetLoConverterText(QStringLiteral("0"));
        dialogs->entries.clear();
    }

    // The main window's sample-rate choice, as the user makes it.
    void chooseRate(int index) {
        Form1->ComboBox1->setItemIndex(index);
        Form1->ComboBox1Change();
    }
    void choose(platform::TComboBox* combo, int index) {
        combo->setItemIndex(index);
        emit combo->activated(index);
    }

    bool frameShown() { return pumpUntil([] { return Form14->RChart1->NumChartItems() > 0; }); }
    // Stop, then wait for the run's threads.
    void stop() {
        Form14->Button2Click();
        Form14->WaitForThreads();
    }

    static station::BandExplorer& state() { return *Form14->Explorer; }
};

TEST_F(BandExplorerWindow, CreatedHiddenWithTheDefaultChoices) {
    EXPECT_EQ(Form14->Caption(), "Band explorer");
    EXPECT_FALSE(Form14->isVisible());
    EXPECT_EQ(Form14->size(), QSize(937, 660));
    const std::pair<platform::TComboBox*, std::vector<QString>> lists[] = {
        {Form14->ComboBox1, {"256", "512", "1024", "2048", "4096", "8192", "16384", "32768", "65536"}},
        {Form14->ComboBox2, {"2", "10", "20", "30", "40", "50", "60", "70", "80"}},
        {Form14->ComboBox3, {"0.0001", "0.001", "0.01", "0.1", "1.0", "10.0"}},
        {Form14->ComboBox4,
         {"100dB", "90dB", "80dB", "70dB", "60dB", "50dB", "40dB", "30dB", "20dB", "10dB", "5dB"}},
        {Form14->ComboBox5, {"-10dB", "-5dB", "0dB", "5dB", "10dB", "15dB", "20dB", "25dB", "30dB"}},
    };
    for (const auto& [combo, items] : lists) {
        ASSERT_EQ(combo->count(), static_cast<int>(items.size()));
        for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemText(i), items[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(Form14->ComboBox1->ItemIndex(), 7);
    EXPECT_EQ(Form14->ComboBox2->ItemIndex(), 5);
    EXPECT_EQ(Form14->ComboBox3->ItemIndex(), 2);
    EXPECT_EQ(Form14->ComboBox4->ItemIndex(), 0);
    EXPECT_EQ(Form14->ComboBox5->ItemIndex(), 0);
    for (QWidget* w : {Form14->Edit7, Form14->Edit8, Form14->Edit9}) EXPECT_FALSE(shown(w));
    EXPECT_EQ(Form14->Edit15->text(), "1418");
    EXPECT_EQ(Form14->Edit16->text(), "98");
    EXPECT_EQ(Form14->Button15->text(), "Linearization OFF");
    EXPECT_EQ(Form14->Edit13->text(), "Taking reference for linearization");
    EXPECT_EQ(Form14->Edit9->text(), QString::fromUtf8("Hydrogen line reference frequency \u2248 1420.406 Mhz"));
    EXPECT_EQ(state().LinearizationOn, 0);
    EXPECT_FALSE(Form14->ThreadsRunning());
}

// A stored level of 3 shows the window three steps smaller; "+" takes one
// step per press back to full size, "-" goes down to one step and no further.
TEST_F(BandExplorerWindow, SizeLevels) {
    delete Form14;
    Form1->Form14SizeSteps = 3;
    new TForm14(Form1);
    auto sizeAt = [](int steps) {
        const double f = std::pow(0.75, steps);
        return QSize(static_cast<int>(std::lround(937 * f)), static_cast<int>(std::lround(660 * f)));
    };
    EXPECT_EQ(Form14->size(), sizeAt(3));
    for (int level : {2, 1, 0, 0}) {
        Form14->Button12Click();
        EXPECT_EQ(Form1->Form14SizeSteps, level);
        EXPECT_EQ(Form14->size(), sizeAt(level));
    }
    for (int press = 0; press < 2; ++press) {
        Form14->Button13Click();
        EXPECT_EQ(Form1->Form14SizeSteps, 1);
        EXPECT_EQ(Form14->size(), sizeAt(1));
    }
}

TEST_F(BandExplorerWindow, LauncherOpensAndStarts) {
    for (QWidget* w : std::initializer_list<QWidget*>{Form1->Edit20, Form1->Button13, Form1->ComboBox1,
                                                      Form1->ComboBox3, Form1->ComboBox4, Form1->Button1,
                                                      Form1->Button3, Form1->Button6, Form1->Button4})
        w->setEnabled(true);
    Form1->ScrollBar2->setEnabled(false);
    for (station::Flag* f : {&Form1->StopRequest, &Form1->StopCapture, &Form1->AbortScan, &Form1->StopPlot,
                             &Form1->StopTimeMarker, &Form1->StopFft})
        *f = 1;
    Form1->NewPointTick = Form1->NewAverageTick = Form1->TimeMarkerTick = 1;
    Form6->show();
    Form13->show();
    Form2->show();
    Form14->Edit13->show();
    Form9->Label7->setText(QStringLiteral("Scanning"));
    const double before = localDaysNow();

    Form1->Button13Click();

    const double after = localDaysNow();
    EXPECT_EQ(Form1->BandExplorerOpen, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{Form1->Edit20, Form1->Button13, Form1->ComboBox1,
                                                      Form1->ComboBox3, Form1->ComboBox4, Form1->Button1,
                                                      Form1->Button3, Form1->Button6, Form1->Button4})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(Form1->ScrollBar2->isEnabled());
    EXPECT_EQ(Form1->ScrollBar1->isEnabled(), Form1->FrequencySliderMode == 1);
    for (const station::Flag* f : {&Form1->StopRequest, &Form1->StopCapture, &Form1->AbortScan, &Form1->StopPlot,
                                   &Form1->StopTimeMarker, &Form1->StopFft})
        EXPECT_EQ(*f, 0);
    EXPECT_EQ(Form1->PlotEnabled, 1);
    EXPECT_EQ(Form1->NewPointTick + Form1->NewAverageTick + Form1->TimeMarkerTick, 0);
    EXPECT_GE(Form1->StartTime, before - 1e-6);
    EXPECT_LE(Form1->StartTime, after + 1e-6);
    EXPECT_TRUE(Form14->isVisible());
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_FALSE(Form13->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(shown(Form14->Edit13));
    EXPECT_EQ(Form9->Label7->text(), "Idle"); // the 3D scan window's Close ran

    // START: real time on, its button off, the others on, H-Line at 2.4 MS/s.
    EXPECT_EQ(state().RealTimeMode, 1);
    EXPECT_EQ(state().PeakHoldMode + state().FoldingMode + state().HLineMode, 0);
    EXPECT_FALSE(Form14->Button1->isEnabled());
    for (QWidget* w : {Form14->ComboBox1, Form14->ComboBox2, Form14->ComboBox3}) EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(Form14->Button6->isEnabled());
    EXPECT_TRUE(Form14->Button4->isEnabled());
    EXPECT_TRUE(Form14->Button7->isEnabled());
    EXPECT_TRUE(Form14->Button8->isEnabled());
    EXPECT_TRUE(Form14->Button9->isEnabled());
    EXPECT_FALSE(Form14->Button15->isEnabled());
    EXPECT_FALSE(Form14->Button10->isEnabled());
    EXPECT_FALSE(shown(Form14->Edit12));
    EXPECT_EQ(Form14->Edit4->text(), "73"); // 2,400,000 / 32768 in whole Hz
    EXPECT_TRUE(Form14->RChart1->SuppressPaint());
    EXPECT_TRUE(Form14->ThreadsRunning());
    ASSERT_TRUE(frameShown());
    EXPECT_EQ(receiver->openDevices(), 1);
    stop();
    EXPECT_EQ(receiver->openDevices(), 0);
}

// The synthetic tone lands in its bin, and every read-out shows its
// frequency: centre 100 MHz + 0.3 MHz, plus the LO converter.
TEST_F(BandExplorerWindow, ToneLandsInItsBinAndFrequency) {
    const auto records = spectrumtest::loadRecords("tone");
    ASSERT_FALSE(records.empty());
    const spectrumtest::Record& r = records[0]; // 32768 bins, 50 taps, cutoff 0.01 at 2.4 MS/s
    ASSERT_EQ(r.intParam(3), 32768);
    ASSERT_EQ(r.intParam(4), 50);
    const double level = r.param(9);
    for (const char* lo : {"0", "400"}) {
        Form1->SetLoConverterText(QString::fromLatin1(lo));
        Form1->Button13Click();
        ASSERT_TRUE(frameShown());
        const bool zeroLo = std::string(lo) == "0";
        EXPECT_NE(std::find(r.rows.begin(), r.rows.end(), Form14->Edit3->text().toStdString()), r.rows.end())
            << Form14->Edit3->text().toStdString();
        EXPECT_EQ(Form14->Edit1->text(), zeroLo ? "100.30" : "500.30");

        // One trace over the bins, at most two points per pixel column, with
        // the peak at its own bin and level; scales and labels.
        platform::TRChart& chart = *Form14->RChart1;
        EXPECT_LE(chart.NumChartItems(), 2 * (chart.ChartArea().width() + 1));
        const int peakBin = Form14->Edit3->text().toInt();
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
        EXPECT_EQ(Form14->Label8->text(),
                  zeroLo ? QString(4, ' ') + "98.8 Mhz" + QString(27, ' ') + "99.5 Mhz" + QString(26, ' ') +
                               "100.3 Mhz" + QString(27, ' ') + "101.0 Mhz"
                         : QString(3, ' ') + "498.8 Mhz" + QString(26, ' ') + "499.5 Mhz" + QString(26, ' ') +
                               "500.3 Mhz" + QString(27, ' ') + "501.0 Mhz");

        // The mouse over the tone's exact bin, 16384 + 0.3 MHz / 73.2421875 Hz.
        Form14->RChart1->OnMouseMoveInChart(true, 20480, 70.5);
        EXPECT_EQ(Form14->Edit10->text(), zeroLo ? "100.3" : "500.3");
        EXPECT_EQ(Form14->Edit11->text(), "70.5");
        EXPECT_EQ(Form14->Edit12->text(), zeroLo ? "278623.03" : "194198.59");
        Form14->Button3Click();
        Form14->WaitForThreads();
    }
}

// The pointer where the axis shows 1420.406 MHz reads 1420.41 MHz and a
// speed from that rounded value.
TEST_F(BandExplorerWindow, SpeedComesFromTheRoundedFrequency) {
    Form1->TuneFromSlider(1420);
    Form1->Button13Click();
    Form14->RChart1->OnMouseMoveInChart(false, 21927.2533, -3.456);
    EXPECT_EQ(Form14->Edit10->text(), "1420.41");
    EXPECT_EQ(Form14->Edit12->text(), "-.84");
    EXPECT_EQ(Form14->Edit11->text(), "-3.46");
    stop();
}

TEST_F(BandExplorerWindow, StopEndsTheThreadsAndKeepsTheChart) {
    Form1->Button13Click();
    Form14->Button4Click(); // peak hold
    ASSERT_TRUE(frameShown());
    Form1->Button13->setEnabled(false);
    stop();
    EXPECT_FALSE(Form14->ThreadsRunning());
    EXPECT_EQ(receiver->openDevices(), 0);
    EXPECT_EQ(Form1->StopCapture, 1);
    EXPECT_EQ(Form1->StopFft, 1);
    EXPECT_TRUE(Form1->Button13->isEnabled());
    EXPECT_TRUE(Form14->Button1->isEnabled());
    for (QWidget* w : {Form14->ComboBox1, Form14->ComboBox2, Form14->ComboBox3}) EXPECT_TRUE(w->isEnabled());
    for (QWidget* w : {Form14->Button4, Form14->Button6, Form14->Button7, Form14->Button8, Form14->Button9,
                       Form14->Button15, Form14->Button10})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(Form14->Button2->isEnabled());
    EXPECT_TRUE(Form14->Button3->isEnabled());

    // A frame drawn after the stop leaves the chart as it was.
    const auto items = Form14->RChart1->DataContainer();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(Form14->RChart1->NumChartItems(), static_cast<int>(items.size()));
    EXPECT_EQ(Form14->RChart1->DataContainer()[100].y, items[100].y);

    // The peak hold is kept; a new START opens the receiver again, once.
    const float held = state().PeakHold[20500];
    const int opened = receiver->openCount();
    Form14->Button1Click();
    EXPECT_EQ(state().PeakHold[20500], held);
    EXPECT_TRUE(Form14->ThreadsRunning());
    ASSERT_TRUE(pumpUntil([&] { return receiver->openCount() == opened + 1; }));
    // START right after Stop: the run before has ended first.
    Form14->Button2Click();
    Form14->Button1Click();
    EXPECT_LE(receiver->openDevices(), 1);
    ASSERT_TRUE(pumpUntil([&] { return receiver->openCount() == opened + 2; }));
    EXPECT_EQ(receiver->openDevices(), 1);
    stop();
}

// Close by its button and by the window's close box: the main window's
// controls come back, the choices go back to their defaults, the window to
// its saved place, and the threads end.
TEST_F(BandExplorerWindow, CloseGivesTheMainWindowBack) {
    Form1->Form14Top = 40;
    Form1->Form14Left = 70;
    for (const bool byButton : {true, false}) {
        Form1->Button13Click();
        Form14->move(300, 200);
        choose(Form14->ComboBox4, 3);
        EXPECT_EQ(state().SpectrumYMax, 70);
        ASSERT_TRUE(frameShown());
        if (byButton) Form14->Button3Click();
        else Form14->close();
        Form14->WaitForThreads();
        EXPECT_FALSE(Form14->isVisible()) << byButton;
        EXPECT_FALSE(Form14->ThreadsRunning());
        EXPECT_EQ(receiver->openDevices(), 0);
        EXPECT_EQ(Form1->BandExplorerOpen, 0);
        EXPECT_EQ(Form1->StopCapture, 1);
        EXPECT_EQ(Form1->StopFft, 1);
        for (QWidget* w : std::initializer_list<QWidget*>{Form1->Edit20, Form1->ComboBox1, Form1->ComboBox3,
                                                          Form1->ComboBox4, Form1->Button1, Form1->Button3,
                                                          Form1->Button13})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // "Load file" and "Check RTL- SDR" come back by other ways.
        EXPECT_FALSE(Form1->Button6->isEnabled());
        EXPECT_FALSE(Form1->Button4->isEnabled());
        EXPECT_EQ(Form14->ComboBox4->ItemIndex(), 0);
        EXPECT_EQ(state().SpectrumYMax, 100);
        EXPECT_TRUE(Form14->Button1->isEnabled());
        EXPECT_EQ(Form14->Top(), 40);
        EXPECT_EQ(Form14->Left(), 70);
    }
}

TEST_F(BandExplorerWindow, ChoicesWhileStopped) {
    Form1->Button13Click();
    stop();
    choose(Form14->ComboBox1, 2);
    choose(Form14->ComboBox2, 1);
    choose(Form14->ComboBox3, 4);
    choose(Form14->ComboBox5, 3);
    EXPECT_EQ(state().FftLength, 1024);
    EXPECT_EQ(state().FilterTaps, 10);
    EXPECT_EQ(state().FilterCutoff, 1.0);
    EXPECT_EQ(state().SpectrumYMin, 5);
    // START runs the new length; START's dB range is the default again.
    Form14->Button1Click();
    EXPECT_EQ(Form14->Edit4->text(), "2343"); // 2,400,000 / 1024
    EXPECT_EQ(Form14->ComboBox5->ItemIndex(), 0);
    EXPECT_FALSE(Form14->Button9->isEnabled()); // H-line only with the default choices
    ASSERT_TRUE(frameShown());
    EXPECT_EQ(Form14->RChart1->Scale1X().RangeHigh(), 1023);
    stop();
}

// At 1.0 and 0.3 MS/s "H-Line" stays disabled, and pressing it from code
// does nothing.
TEST_F(BandExplorerWindow, HLineOnlyAt2point4MSps) {
    struct Case {
        int rateIndex;
        const char* binWidth;
        bool hLine;
    };
    for (const Case& c : {Case{1, "30", false}, Case{2, "9", false}, Case{0, "73", true}}) {
        chooseRate(c.rateIndex);
        Form1->Button13Click();
        EXPECT_EQ(Form14->Edit4->text(), c.binWidth);
        EXPECT_EQ(Form14->Button9->isEnabled(), c.hLine) << c.rateIndex;
        Form14->Button7Click();
        EXPECT_EQ(Form14->Button9->isEnabled(), c.hLine) << c.rateIndex;
        Form14->Button4Click();
        EXPECT_EQ(Form14->Button9->isEnabled(), c.hLine) << c.rateIndex;
        Form14->Button8Click();
        EXPECT_EQ(Form14->Button9->isEnabled(), c.hLine) << c.rateIndex;
        Form14->Button9Click();
        EXPECT_EQ(state().HLineMode, c.hLine ? 1 : 0);
        EXPECT_EQ(Form1->CenterFrequency, c.hLine ? 1418000000 : 100000000);
        Form14->Button3Click();
        Form14->WaitForThreads();
        EXPECT_EQ(Form1->CenterFrequency, 100000000);
        EXPECT_EQ(Form1->ScrollBar1->Position(), 100);
    }
}

// The hydrogen-line procedure from a typed frequency with an LO converter:
// reference at 1418 MHz, then 1420 MHz with the marker at the line;
// linearization; Stop puts frequency, entry mode and LO back.
TEST_F(BandExplorerWindow, HLineProcedure) {
    Form1->Panel2Click();
    Form1->Edit16->setText(QStringLiteral("1296"));
    Form1->Edit16KeyUp();
    Form1->Edit20->setText(QStringLiteral("400"));
    Form1->Edit20KeyUp();
    ASSERT_EQ(Form1->CenterFrequency, 1296000000);
    Form1->Button13Click();

    // A reference frame count that is not a number: the error box, nothing done.
    Form14->Edit16->setText(QStringLiteral("9x"));
    Form14->Button9->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text, "'9x' is not a valid integer value");
    EXPECT_EQ(state().HLineMode, 0);
    EXPECT_EQ(Form1->CenterFrequency, 1296000000);

    Form14->Edit16->setText(QStringLiteral("4")); // the mean of 3 frames
    const ShowLatch referencing(Form14->Edit13, [this] { return receiver->lastTuning().centerFrequencyHz; });
    Form14->Button9Click();
    EXPECT_EQ(Form1->CenterFrequency, 1418000000);
    EXPECT_EQ(Form1->Edit20->text(), "0");
    EXPECT_EQ(Form1->Edit21->text(), "1418");
    EXPECT_EQ(Form1->FrequencySliderMode, 0);
    EXPECT_EQ(Form14->Button15->text(), "Referencing");
    EXPECT_TRUE(Form14->Button15->font().italic());
    EXPECT_TRUE(Form14->Button15->font().underline());
    EXPECT_FALSE(Form14->Button15->isEnabled());
    EXPECT_TRUE(Form14->Button10->isEnabled());
    for (QWidget* w : {Form14->Button4, Form14->Button6, Form14->Button7, Form14->Button8, Form14->Button9})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(Form14->ComboBox5->ItemIndex(), 1);
    for (QWidget* w : std::initializer_list<QWidget*>{Form14->Label13, Form14->Edit12, Form14->Label21})
        EXPECT_TRUE(shown(w));
    ASSERT_TRUE(pumpUntil([&] { return referencing.seen(); }));
    EXPECT_EQ(referencing.noted(), 1418000000u);

    // Reference complete: the receiver moves to 1420 MHz and the switch is offered.
    ASSERT_TRUE(pumpUntil([] { return Form14->Button15->isEnabled(); }));
    EXPECT_EQ(Form1->CenterFrequency, 1420000000);
    EXPECT_EQ(Form14->Button15->text(), "Linearization OFF");
    EXPECT_FALSE(Form14->Button15->font().italic());
    ASSERT_TRUE(pumpUntil([this] { return receiver->lastTuning().centerFrequencyHz == 1420000000u; }));

    // Next frame: red marker at the hydrogen line's bin, the shift texts.
    ASSERT_TRUE(pumpUntil([] { return shown(Form14->Edit7); }));
    EXPECT_TRUE(shown(Form14->Edit8));
    EXPECT_TRUE(shown(Form14->Edit9));
    EXPECT_FALSE(shown(Form14->Edit13));
    const auto& items = Form14->RChart1->DataContainer();
    const auto marker = std::find_if(items.begin(), items.end(),
                                     [](const auto& i) { return i.ItemKind == platform::TrcItem::tkLine; });
    ASSERT_NE(marker, items.end());
    EXPECT_EQ(marker->Color, platform::clRed);
    EXPECT_NEAR(marker->x, 21923.8536533, 1e-6); // (1420.405751 - 1418.8) MHz / 73.2421875 Hz
    EXPECT_EQ(marker->x2, marker->x);
    EXPECT_EQ(marker->y, -5);
    EXPECT_EQ(marker->y2, 100);

    Form14->Button15Click();
    EXPECT_EQ(state().LinearizationOn, 1);
    EXPECT_EQ(Form14->Button15->text(), "Linearization ON");
    EXPECT_FALSE(Form14->Button10->isEnabled());

    stop();
    EXPECT_EQ(Form1->CenterFrequency, 1296000000);
    EXPECT_EQ(Form1->FrequencySliderMode, 0);
    EXPECT_EQ(Form1->Edit20->text(), "400");
    EXPECT_EQ(Form1->Edit16->text(), "1296");
    EXPECT_EQ(Form1->Edit21->text(), "1696");
    EXPECT_EQ(Form1->ScrollBar1->Position(), 100);
    EXPECT_TRUE(Form1->Edit16->isEnabled());
    EXPECT_FALSE(Form1->ScrollBar1->isEnabled());
    EXPECT_EQ(platform::panelColor(Form1->Panel2), platform::LampGreen);
    EXPECT_EQ(state().LinearizationOn, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{Form14->Edit7, Form14->Edit8, Form14->Edit9, Form14->Label13,
                                                      Form14->Edit12, Form14->Label21})
        EXPECT_FALSE(shown(w));

    // START again begins without any of it.
    Form14->Button1Click();
    EXPECT_EQ(Form14->Button15->text(), "Linearization OFF");
    EXPECT_FALSE(Form14->Button15->font().italic());
    EXPECT_FALSE(Form14->Button15->isEnabled());
    stop();
}

// A receiver that cannot be opened, and one whose reads fail: the error box,
// and the band explorer stopped as by its Stop.
TEST_F(BandExplorerWindow, ReceiverFailureStopsTheRun) {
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
        Form1->Button13Click();
        ASSERT_TRUE(pumpUntil([&] { return !dialogs->entries.empty(); })) << c.start;
        EXPECT_TRUE(dialogs->entries[0].text.startsWith(QString::fromLatin1(c.start)))
            << dialogs->entries[0].text.toStdString();
        EXPECT_TRUE(Form14->Button1->isEnabled());
        EXPECT_TRUE(Form1->Button13->isEnabled());
        EXPECT_EQ(Form1->StopFft, 1);
        Form14->WaitForThreads();
        EXPECT_FALSE(Form14->ThreadsRunning());
        EXPECT_EQ(receiver->openDevices(), 0);
        Form14->Button3Click();
        receiver->setOpenError(0);
        receiver->setReadsBeforeFailure(-1);
    }
}
