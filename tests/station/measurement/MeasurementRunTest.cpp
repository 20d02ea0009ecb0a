// "Noise plot" and "Stop noise plot" with a synthetic receiver: the start's
// order and controls, a live run, the stop, start-stop-start, a receiver
// that fails, no receiver at all, and time stamps.
#include "support/StationFixture.h"

#include "platform/core/ExitRequest.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/Unit1.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/Unit100.h"
#include "station/measurement/Unit22.h"
#include "station/measurement/Unit6.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <chrono>
#include <thread>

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
        for (const auto& item : Form6->RChart1->DataContainer())
            if (item.Layer == layer) ++n;
        return n;
    }
    bool hasMessageStartingWith(const QString& head) const {
        for (const QString& t : dialogs->texts())
            if (t.startsWith(head)) return true;
        return false;
    }
};

} // namespace

TEST_F(MeasurementRun, StartRunsLiveAndStopEndsEveryThread) {
    createAllWindows();
    Form1->ScrollBar2->setPosition(49);
    Form1->ScrollBar1->setPosition(1420);
    Form1->Button1Click();

    // What the start leaves, in its order: the receiver listed on standard
    // output, the capture thread reading, the window showing "Initializing".
    const auto lines = consoleLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 5], "1");
    EXPECT_EQ(lines[lines.size() - 4], "Generic RTL2832U OEM");
    EXPECT_EQ(lines.back(), "00000001");
    EXPECT_EQ(receiver->openDevices(), 1);
    EXPECT_GT(Form1->CaptureBlockCount, 0u);
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(Form6->Label2->text(), "Initializing");
    EXPECT_EQ(Form1->PlotTickIntervalMs(), 5);
    EXPECT_EQ(Form1->NoisePlotRunning, 1);
    EXPECT_FALSE(Form1->Button1->isEnabled());
    EXPECT_FALSE(Form1->Button13->isEnabled());
    EXPECT_FALSE(Form1->Edit20->isEnabled());
    EXPECT_FALSE(Form6->Button24->isEnabled());
    EXPECT_FALSE(Form6->Button20->isEnabled());
    EXPECT_FALSE(Form6->Button18->isEnabled()); // PstRotator not running
    EXPECT_EQ(Form6->Button18->text(), "3DPlot OFF");
    EXPECT_EQ(Form6->PlotFreshForScan, 1);
    EXPECT_EQ(Form6->ScrollBar2->Position(), 300);
    EXPECT_EQ(Form1->PlotSpeedPosition, 300);
    EXPECT_FALSE(Form6->RChart1->LayerVisible(2)); // real-time trace alone
    EXPECT_EQ(Form6->RChart1->Caption(), "SARVEN HOLT  Freq=1420Mhz,  gain=24.5dB, MSPS=2.4");
    EXPECT_EQ(Form6->size(), QSize(744, 600));
    EXPECT_EQ(Form100->ComboBox1->count(), 6);

    // Live: "Run" after the warm-up, both traces grow at the tick rate.
    const int length = Form1->MovingAverageLength;
    ASSERT_TRUE(pumpUntil([&] { return Form1->ChartPointCount > length + 60; }));
    EXPECT_EQ(Form6->Label2->text(), "Run");
    EXPECT_TRUE(Form6->Button1->isEnabled());
    Form6->Button8Click();
    EXPECT_GT(itemsOnLayer(1), 2 * (length + 30));
    EXPECT_GT(itemsOnLayer(2), 10);
    EXPECT_FALSE(Form6->Edit2->text().isEmpty());
    EXPECT_GT(Form1->CurrentTime, Form1->StartTime - 1.0 / 86400);

    // Holds read out with each point.
    Form1->HoldOn = 1;
    Form1->MaxHold = 1;
    Form1->HoldReset = 1;
    const int count = Form1->ChartPointCount;
    ASSERT_TRUE(pumpUntil([&] { return Form1->ChartPointCount > count + 5; }));
    EXPECT_EQ(Form6->Edit9->text(), "00.00"); // constant samples: no deviation
    EXPECT_EQ(Form6->Edit7->text(), "00.00");

    // A slower plot speed: the tick interval follows the slider.
    Form6->ScrollBar2->setPosition(200);
    ASSERT_TRUE(pumpUntil([&] { return Form1->PlotTickIntervalMs() == 105; }));

    Form6->Button23Click();
    EXPECT_EQ(Form6->Label2->text(), "Stop");
    EXPECT_EQ(Form1->PlotTickIntervalMs(), 0);
    EXPECT_TRUE(threadsEnded());
    EXPECT_EQ(Form1->NoisePlotRunning, 0);
    EXPECT_TRUE(Form1->Button1->isEnabled());
    EXPECT_TRUE(Form6->Button20->isEnabled());
    EXPECT_TRUE(Form6->Button24->isEnabled());
    EXPECT_TRUE(Form6->Button27->isEnabled());
    EXPECT_FALSE(Form6->Button28->isEnabled());
    EXPECT_FALSE(Form6->Button1->isEnabled());
    // The chart stays for saving and printing.
    EXPECT_GT(itemsOnLayer(1), 0);
}

TEST_F(MeasurementRun, StartStopStartLeavesOneSetOfThreads) {
    createAllWindows();
    Form1->Button1Click();
    ASSERT_TRUE(pumpUntil([&] { return Form6->Label2->text() == "Run"; }));
    Form6->Button7Click(); // a size chosen by the user stays
    Form6->Button26Click();
    const QSize chosen = Form6->size();
    // The 3D scan's GO: stop and start at once, no events in between.
    Form1->Button3Click();
    Form1->Button1Click();
    EXPECT_EQ(station::MyPlotThread::Running(), 1);
    EXPECT_EQ(receiver->openDevices(), 1);
    EXPECT_EQ(receiver->openCount(), 2);
    EXPECT_LE(itemsOnLayer(1), 1); // the chart was cleared
    EXPECT_EQ(Form6->size(), chosen);
    EXPECT_EQ(Form100->ComboBox1->count(), 6); // filled afresh, not added to
    ASSERT_TRUE(pumpUntil([&] { return Form1->ChartPointCount > 10; }));
    EXPECT_EQ(station::MyPlotThread::Running(), 1);
    EXPECT_EQ(receiver->openDevices(), 1);
    Form6->Button23Click();
    EXPECT_TRUE(threadsEnded());
}

TEST_F(MeasurementRun, ReadFailureStopsWithAnErrorBox) {
    receiver->setReadsBeforeFailure(40);
    createAllWindows();
    Form1->Button1Click();
    ASSERT_TRUE(pumpUntil([&] { return hasMessageStartingWith("ERROR : Reading samples"); }));
    EXPECT_EQ(Form1->NoisePlotRunning, 0);
    EXPECT_EQ(Form6->Label2->text(), "Stop");
    EXPECT_TRUE(Form6->Button24->isEnabled());
    EXPECT_TRUE(Form1->Button1->isEnabled());
    EXPECT_TRUE(threadsEnded());
}

TEST_F(MeasurementRun, ReceiverThatCannotBeOpenedNeverShowsRun) {
    receiver->setOpenError(-3);
    createAllWindows();
    Form1->Button1Click();
    bool sawRun = false;
    ASSERT_TRUE(pumpUntil([&] {
        sawRun = sawRun || Form6->Label2->text() == "Run";
        return hasMessageStartingWith("ERROR : The RTL-SDR receiver could not be opened");
    }));
    EXPECT_FALSE(sawRun);
    EXPECT_EQ(Form6->Label2->text(), "Stop");
    EXPECT_EQ(Form1->ChartPointCount, 0);
    EXPECT_TRUE(threadsEnded());
}

TEST_F(MeasurementRun, NoReceiverEndsTheProgram) {
    createAllWindows();
    // Unplugged since start-up.
    changeServices([](platform::Services& s) { s.receiver = std::make_shared<platform::SyntheticReceiver>(); });
    try {
        Form1->Button1Click();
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
    Form1->ComboBox4->setItemIndex(1);
    emit Form1->ComboBox4->activated(1); // "1min"
    EXPECT_EQ(Form6->ScrollBar2->maximum(), 150);
    Form1->Button1Click();
    EXPECT_EQ(Form1->PlotSpeedMax, 150);
    EXPECT_EQ(Form6->ScrollBar2->Position(), 150);
    ASSERT_TRUE(pumpUntil([&] { return Form1->PlotTickIntervalMs() == 155; }));
    Form6->Button23Click();
    EXPECT_TRUE(threadsEnded());
}

TEST_F(MeasurementRun, SavedLoadedBackAndExported) {
    receiver->setSampleSource(platform::SyntheticReceiver::constantPair(127, 128)); // -3.001 dB
    createAllWindows();
    const QString data = QDir(programDir()).filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    Form1->DataDir = data.toStdString();
    Form1->Button1Click();
    ASSERT_TRUE(pumpUntil([&] { return Form1->ChartPointCount > 20; }));
    Form6->Button23Click();
    ASSERT_TRUE(threadsEnded());
    const int items = Form6->RChart1->NumChartItems();
    const int32_t readings = Form1->RtPointIndex;
    ASSERT_GE(readings, 20);

    // "Save data": both files in the data folder, which the lists now show.
    Form6->Edit5->setText(QStringLiteral("Run1"));
    Form6->Button20Click();
    QFile caption(data + "/Run1.capt");
    ASSERT_TRUE(caption.open(QIODevice::ReadOnly));
    EXPECT_EQ(caption.readAll(), QByteArray("SARVEN HOLT    Freq=1300Mhz,  gain=30dB, MSPS=2.4\r\n"));
    EXPECT_EQ(QFileInfo(data + "/Run1.noise").size(), 104 * (items + 1));
    EXPECT_EQ(QDir::currentPath(), QDir::cleanPath(data));
    const QListWidget* list = Form1->FileListBox1;
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == "Run1.noise") row = i;
    ASSERT_GE(row, 0);

    // "Load file" into a plot window that shows something else meanwhile.
    Form6->RChart1->ClearGraf();
    Form6->RChart1->setCaption(QStringLiteral("other"));
    Form6->hide();
    Form1->FileListBox1->setCurrentRow(row);
    ASSERT_EQ(Form1->Edit5->text(), "Run1.noise");
    Form1->Button6Click();
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(Form6->RChart1->NumChartItems(), items);
    EXPECT_EQ(Form6->RChart1->Caption(), "SARVEN HOLT    Freq=1300Mhz,  gain=30dB, MSPS=2.4");
    EXPECT_EQ(Form6->Label2->text(), "Stop");
    EXPECT_FALSE(Form6->Button1->isEnabled());
    EXPECT_TRUE(Form6->Button8->isEnabled());
    EXPECT_FALSE(Form6->ComboBox1->isEnabled());
    int drawn = 0;
    for (const auto& item : Form6->RChart1->DataContainer())
        if (item.Layer == 1 && item.ItemKind == platform::TrcItem::tkLineto) {
            ++drawn;
            EXPECT_NEAR(item.y, -3.001, 0.0005);
        }
    EXPECT_GT(drawn, 10);
    // The ranges fit the items with 5 % margins: the trace at -3.001 dB and
    // the pen placed at 0 dB when the chart was set up.
    EXPECT_NEAR(Form6->RChart1->ScaleY(1).RangeLow(), -3.001 - 0.05 * 3.001, 0.001);
    EXPECT_NEAR(Form6->RChart1->ScaleY(1).RangeHigh(), 0.05 * 3.001, 0.001);

    // "Save samples": the real-time readings as a vector value file.
    Form22->ExportRealTimeSamples();
    const QString name = Form22->Edit2->text();
    ASSERT_TRUE(name.endsWith(".csv"));
    QFile csv(data + "/" + name);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), readings + 2); // header, readings, empty tail
    EXPECT_EQ(lines[0], QByteArray("1 ") + QByteArray::number(readings) + "\r");
    for (int k = 1; k <= readings; ++k) EXPECT_EQ(lines[k], "-3.00\r") << k;
}
