// The plot window's controls without a running measurement: zoom and Y
// choices, X scale, sizes, hold modes, traces, suspend, close, print, the
// time-marker update and the "Parameters changed" caption.
#include "support/StationFixture.h"

#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "station/core/Unit1.h"
#include "station/mapping/Unit9.h"
#include "station/measurement/Unit100.h"
#include "station/measurement/Unit2.h"
#include "station/measurement/Unit6.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <thread>

using testsupport::StationFixture;

namespace {

class PlotWindow : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        createAllWindows();
    }
    static void choose(platform::TComboBox* combo, int index) {
        combo->setItemIndex(index);
        emit combo->activated(index);
    }
    static void expectY(int min, int max) {
        EXPECT_EQ(Form1->PlotY1Min, min);
        EXPECT_EQ(Form1->PlotY1Max, max);
        EXPECT_EQ(Form1->PlotY2Min, min);
        EXPECT_EQ(Form1->PlotY2Max, max);
        for (int n : {1, 2}) {
            EXPECT_EQ(Form6->RChart1->ScaleY(n).RangeLow(), min);
            EXPECT_EQ(Form6->RChart1->ScaleY(n).RangeHigh(), max);
        }
    }
    static int itemsOnLayer(int layer) {
        int n = 0;
        for (const auto& item : Form6->RChart1->DataContainer())
            if (item.Layer == layer) ++n;
        return n;
    }
};

} // namespace

TEST_F(PlotWindow, CreatedHiddenWithBothListsUnselected) {
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_EQ(Form6->Caption(), "Sarven Holt plot");
    EXPECT_EQ(Form6->size(), QSize(1047, 841));
    EXPECT_EQ(Form6->ComboBox1->count(), 9);
    EXPECT_EQ(Form6->ComboBox2->count(), 4);
    EXPECT_EQ(Form6->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(Form6->ComboBox2->ItemIndex(), -1);
    EXPECT_EQ(Form6->ZoomStep, 0);
    EXPECT_EQ(Form6->Edit5->text(), "Plot");
    EXPECT_EQ(Form6->RChart1->ScaleY(1).Caption(), "dB");
    EXPECT_EQ(Form6->RChart1->geometry(), QRect(266, 20, 472, 583));
}

TEST_F(PlotWindow, SixZoomsNarrowAroundTheCurrentCentreThenReset) {
    Form6->Button2Click();
    const int centres[] = {20, 21, 19, 30, 10};
    const int spans[] = {10, 8, 6, 4, 2};
    for (int k = 0; k < 5; ++k) {
        Form1->ZoomCentre = centres[k];
        Form6->Button1Click();
        expectY(centres[k] - spans[k] / 2, centres[k] + spans[k] / 2);
        EXPECT_FALSE(Form6->RChart1->LayerVisible(3));
    }
    Form6->Button1Click(); // the sixth press empties the range
    expectY(-5, 45);
    EXPECT_EQ(Form6->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(Form6->ComboBox2->ItemIndex(), 0);
    EXPECT_EQ(Form1->YMaxIndex, 0);
    EXPECT_EQ(Form1->YMinIndex, 0);
    EXPECT_EQ(Form6->ZoomStep, 0);
    EXPECT_TRUE(Form6->RChart1->LayerVisible(3));
}

TEST_F(PlotWindow, CheckedChoicesResetAnEmptyRange) {
    Form6->Button2Click();
    choose(Form6->ComboBox2, 3); // minimum 10
    expectY(10, 45);
    choose(Form6->ComboBox1, 7); // maximum 10: empty, so back to the full range
    expectY(-5, 45);
    EXPECT_EQ(Form1->YMaxIndex, 0);
    EXPECT_EQ(Form1->YMinIndex, 0);

    choose(Form6->ComboBox1, 8); // maximum 5
    expectY(-5, 5);
    EXPECT_EQ(Form1->YMaxIndex, 8);
    choose(Form6->ComboBox2, 2); // minimum 5 against a maximum of 5
    expectY(-5, 45);

    // Unchecked entries take the value as it is: the range stays inverted.
    Form1->ZoomCentre = 25;
    Form6->Button1Click(); // 20..30
    choose(Form6->ComboBox1, 6);
    expectY(20, 15);
    EXPECT_EQ(Form1->YMaxIndex, 6);

    // No entry selected: nothing changes but the stored index.
    Form6->ComboBox1->setItemIndex(-1);
    Form6->ApplyYMaxChoice();
    expectY(20, 15);
    EXPECT_EQ(Form1->YMaxIndex, -1);
}

TEST_F(PlotWindow, XResetAndExpand) {
    Form1->PlotXMaxStart = 500;
    Form1->ChartPointCount = 300;
    Form6->Button5Click();
    EXPECT_EQ(Form1->PlotXMin, 0);
    EXPECT_EQ(Form1->PlotXMax, 500);
    Form1->ChartPointCount = 730;
    Form6->Button5Click();
    EXPECT_EQ(Form1->PlotXMin, 230);
    EXPECT_EQ(Form1->PlotXMax, 730);
    for (int n = 0; n < 3; ++n) Form6->Button4Click();
    EXPECT_EQ(Form1->PlotXMin, 0);
    EXPECT_EQ(Form1->PlotXMax, 2230);
    for (int n : {1, 2}) {
        EXPECT_EQ(Form6->RChart1->ScaleX(n).RangeLow(), 0);
        EXPECT_EQ(Form6->RChart1->ScaleX(n).RangeHigh(), 2230);
    }
}

TEST_F(PlotWindow, SizeLevelsAndPresets) {
    Form6->Button25Click(); // "+" at level 0: nothing
    EXPECT_EQ(Form6->size(), QSize(1047, 841));
    EXPECT_EQ(Form1->Form6SizeSteps, 0);
    Form6->Button26Click();
    EXPECT_EQ(Form1->Form6SizeSteps, 1);
    EXPECT_EQ(Form6->size(), QSize(785, 631));
    Form6->Button7Click(); // "Default" at level 1
    EXPECT_EQ(Form6->size(), QSize(558, 450));
    EXPECT_EQ(Form6->RChart1->width(), 354);
    Form6->Button26Click();
    Form6->Button26Click(); // "-" at level 2: nothing
    EXPECT_EQ(Form1->Form6SizeSteps, 2);
    Form6->Button11Click();
    EXPECT_EQ(Form6->size(), QSize(618, 337));
    EXPECT_EQ(Form6->RChart1->width(), 464);
    Form6->Button6Click();
    EXPECT_EQ(Form6->size(), QSize(815, 337));
    EXPECT_EQ(Form6->RChart1->width(), 662);
    Form6->Button25Click(); // back to level 1: the "Big" design scaled once
    EXPECT_EQ(Form1->Form6SizeSteps, 1);
    EXPECT_EQ(Form6->width(), static_cast<int>(std::lround(1450 * 0.75)));
    // A level outside 0..2: presets do nothing, "-" neither, "+" counts down.
    Form1->Form6SizeSteps = 3;
    const QSize before = Form6->size();
    Form6->Button7Click();
    Form6->Button26Click();
    EXPECT_EQ(Form6->size(), before);
    Form6->Button25Click();
    EXPECT_EQ(Form1->Form6SizeSteps, 2);
    EXPECT_GT(Form6->width(), before.width());
}

TEST_F(PlotWindow, HoldModesMarkTheirButtonsAndTheMeter) {
    Form6->Button16->setEnabled(false);
    Form6->Button3Click();
    EXPECT_EQ(Form1->MinHold, 0);
    EXPECT_EQ(Form1->MaxHold, 1);
    EXPECT_EQ(Form1->HoldOn, 1);
    EXPECT_EQ(Form1->HoldReset, 1);
    EXPECT_TRUE(Form6->Button16->isEnabled());
    EXPECT_TRUE(Form6->Button3->font().italic() && Form6->Button3->font().underline());
    EXPECT_FALSE(Form6->Button15->font().italic());
    EXPECT_TRUE(Form2->Button10->font().underline());
    EXPECT_EQ(Form2->Label12->text(), "Real time Max hold ");
    EXPECT_EQ(Form2->Label5->text(), "Smoothed Max hold ");
    Form6->Button15Click();
    EXPECT_EQ(Form1->MinHold, 1);
    EXPECT_EQ(Form1->MaxHold, 0);
    EXPECT_TRUE(Form6->Button15->font().italic());
    EXPECT_FALSE(Form6->Button3->font().underline());
    EXPECT_TRUE(Form2->Button11->font().italic());
    EXPECT_FALSE(Form2->Button10->font().italic());
    EXPECT_EQ(Form2->Label12->text(), "Real time Min hold ");
    EXPECT_EQ(Form2->Label4->text(), "Smoothed ");
}

TEST_F(PlotWindow, TracesSuspendRestartAndTheMeter) {
    Form6->RChart1->setLayerVisible(3, false);
    Form6->Button10Click();
    EXPECT_FALSE(Form6->RChart1->LayerVisible(1));
    EXPECT_TRUE(Form6->RChart1->LayerVisible(2));
    Form6->Button8Click();
    EXPECT_TRUE(Form6->RChart1->LayerVisible(1));
    EXPECT_TRUE(Form6->RChart1->LayerVisible(2));
    Form6->Button9Click();
    EXPECT_TRUE(Form6->RChart1->LayerVisible(1));
    EXPECT_FALSE(Form6->RChart1->LayerVisible(2));
    EXPECT_FALSE(Form6->RChart1->LayerVisible(3)); // the trace buttons leave it

    Form1->PlotEnabled = 1;
    Form6->Button28Click();
    EXPECT_EQ(Form1->PlotEnabled, 0);
    Form6->Button29Click();
    EXPECT_EQ(Form1->PlotEnabled, 1);
    // "Analog meter" while suspended resumes the plot.
    Form6->Button28Click();
    Form1->MeterScaleIndex = 4;
    Form6->Button16Click();
    EXPECT_EQ(Form1->PlotEnabled, 1);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->ComboBox1->ItemIndex(), 4);

    Form6->ScrollBar2->setPosition(120);
    EXPECT_EQ(Form1->PlotSpeedPosition, 120);

    Form100->Edit1->show();
    Form6->Button33Click();
    EXPECT_TRUE(Form100->isVisible());
    EXPECT_FALSE(Form100->Edit1->isVisible());
    EXPECT_FALSE(Form100->Label9->isVisible());
}

TEST_F(PlotWindow, CloseBoxStopsButKeepsHoldsCloseButtonClearsThem) {
    Form6->show();
    Form2->show();
    Form1->NoisePlotRunning = 1;
    Form1->HoldOn = 1;
    Form1->MaxHold = 1;
    Form6->Edit7->setText(QStringLiteral("01.25"));
    Form1->Edit20->setEnabled(false);
    Form1->Button19->setEnabled(false);
    Form6->close(); // the close box
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_EQ(Form6->Label2->text(), "Stop");
    EXPECT_EQ(Form1->StopRequest, 1);
    EXPECT_EQ(Form1->NoisePlotRunning, 0);
    EXPECT_EQ(Form1->HoldOn, 1);
    EXPECT_EQ(Form6->Edit7->text(), "01.25");
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(Form1->Edit20->isEnabled());
    EXPECT_TRUE(Form1->Button19->isEnabled());

    Form6->show();
    Form6->Button24Click();
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_EQ(Form1->HoldOn, 0);
    EXPECT_EQ(Form1->MaxHold, 0);
    EXPECT_TRUE(Form6->Edit7->text().isEmpty());
    EXPECT_FALSE(Form2->isVisible());
}

TEST_F(PlotWindow, PrintsToTheChosenPrinterOrPdfAndNothingOnCancel) {
    const QString pdf = programDir() + "/plot.pdf";
    dialogs->printFile = pdf;
    Form6->Button12Click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Printer);
    EXPECT_EQ(dialogs->entries[0].text, "Plot.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    dialogs->printFile.clear();
    dialogs->entries.clear();
    Form6->Button12Click(); // cancelled: no box, no message
    EXPECT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Printer);
}

TEST_F(PlotWindow, TimeMarkerAtItsMinuteOnlyBeyondTenPoints) {
    platform::TRChart& chart = *Form6->RChart1;
    chart.ClearGraf();
    Form1->TimeStampMinutes = 10;
    Form1->TimeStampCount = 0;
    Form1->ElapsedMin = 0;
    Form1->ChartPointCount = 5;
    const int painted = chart.PaintCount();
    Form6->DrawPlotTimeMarker();
    EXPECT_EQ(itemsOnLayer(3), 0); // too early, but counted
    EXPECT_EQ(Form1->TimeStampCount, 1);
    EXPECT_GT(chart.PaintCount(), painted);
    EXPECT_TRUE(chart.SuppressPaint());
    EXPECT_GT(Form1->CurrentTime, 45000.0);

    Form1->ElapsedMin = 10;
    Form1->ChartPointCount = 50;
    Form6->DrawPlotTimeMarker();
    ASSERT_EQ(itemsOnLayer(3), 2);
    const auto& text = chart.DataContainer()[chart.NumChartItems() - 2];
    const auto& arrow = chart.DataContainer()[chart.NumChartItems() - 1];
    EXPECT_EQ(text.ItemKind, platform::TrcItem::tkText);
    EXPECT_EQ(text.Color, platform::clBlue);
    EXPECT_EQ(text.x, 50.0);
    EXPECT_EQ(text.y, -4.0);
    EXPECT_EQ(QString::fromStdString(text.Text), Form1->TimeMarkerText.get());
    EXPECT_LE(text.Text.size(), 5u);
    EXPECT_EQ(arrow.ItemKind, platform::TrcItem::tkArrow);
    EXPECT_EQ(arrow.y, -3.0);
    EXPECT_EQ(arrow.y2, 5.0);
    EXPECT_EQ(chart.JointLayer(3), 1);
    EXPECT_EQ(Form1->TimeStampCount, 2);

    Form1->TimeStampMinutes = 0; // off: no marker, still a repaint
    const auto interval = std::chrono::milliseconds(station::LiveRepaintIntervalMs);
    std::this_thread::sleep_for(interval);
    const int before = chart.PaintCount();
    chart.setActiveLayer(1);
    chart.MoveTo(1, 1);
    Form6->DrawPlotTimeMarker();
    EXPECT_EQ(itemsOnLayer(3), 2);
    EXPECT_EQ(chart.PaintCount(), before + 1);
    // A change right after a picture waits for a later tick.
    chart.MoveTo(2, 2);
    Form6->DrawPlotTimeMarker();
    EXPECT_EQ(chart.PaintCount(), before + 1);
    std::this_thread::sleep_for(interval);
    Form6->DrawPlotTimeMarker();
    EXPECT_EQ(chart.PaintCount(), before + 2);
    // A tick that brings nothing new leaves the picture as it is; the clock
    // still moves.
    std::this_thread::sleep_for(interval);
    Form1->CurrentTime = 0;
    Form6->DrawPlotTimeMarker();
    EXPECT_EQ(chart.PaintCount(), before + 2);
    EXPECT_GT(Form1->CurrentTime, 45000.0);
    EXPECT_TRUE(chart.SuppressPaint());
}

TEST_F(PlotWindow, GainOrFrequencyChangesMarkTheCaption) {
    Form6->RChart1->setCaption(QStringLiteral("SARVEN HOLT"));
    Form1->ScrollBar2Scroll();
    EXPECT_EQ(Form6->RChart1->Caption(), "Parameters changed");
    Form6->RChart1->setCaption(QStringLiteral("SARVEN HOLT"));
    Form1->Edit20->setText(QStringLiteral("9750"));
    Form1->Edit20KeyUp();
    EXPECT_EQ(Form6->RChart1->Caption(), "Parameters changed");
}

TEST_F(PlotWindow, SaveNameLeavingTheDataFolderIsRefused) {
    Form1->DataDir = programDir().toStdString();
    Form6->Edit5->setText(QStringLiteral("../Plot"));
    Form6->Button20Click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Message);
    EXPECT_FALSE(QFile::exists(programDir() + "/../Plot.noise"));
    EXPECT_TRUE(QDir(programDir()).entryList({"*.capt", "*.noise"}, QDir::Files).isEmpty());
}

TEST_F(PlotWindow, SaveOnAFullDiskKeepsTheOldPairAndNamesTheFile) {
    Form1->DataDir = programDir().toStdString();
    Form6->Edit5->setText(QStringLiteral("Sun"));
    const QByteArray oldCaption = "an earlier caption\r\n", oldChart(3 * 104, 'c');
    for (const auto& [name, bytes] : {std::pair{"Sun.capt", oldCaption}, std::pair{"Sun.noise", oldChart}}) {
        QFile f(programDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    for (int i = 0; i < 100; ++i) Form6->RChart1->MoveTo(i, 20.0); // 100 items of 104 bytes
    {
        testsupport::FileSizeLimit fullDisk(4096);
        Form6->Button20->setEnabled(true);
        Form6->Button20->click();
    }
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_EQ(dialogs->entries[0].text,
              "Cannot create file \"" + QDir(programDir()).filePath("Sun.noise") + "\". File too large");
    auto contents = [this](const char* name) {
        QFile f(programDir() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(contents("Sun.capt"), oldCaption);
    EXPECT_EQ(contents("Sun.noise"), oldChart);
    EXPECT_EQ(QDir(programDir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
