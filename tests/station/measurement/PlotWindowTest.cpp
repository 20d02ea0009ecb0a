// The plot window's controls without a running measurement: zoom and Y
// choices, X scale, sizes, hold modes, traces, suspend, close, print, the
// time-marker update and the "Parameters changed" caption.
#include "support/StationFixture.h"

#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Meter.h"
#include "station/core/MainWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/measurement/ToneWindow.h"
#include "support/CaptionLayout.h"
#include "support/FileSizeLimit.h"
#include "support/UnreplaceableFile.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <thread>

#include <gmock/gmock.h>

using testsupport::StationFixture;

namespace {

// Before each test the station has one working receiver and every window built. The helpers pick
// combo entries, check both Y ranges, save and select a flat trace, and count chart items on a
// layer.
class PlotWindowTest : public StationFixture {
protected:
    // Runs before each test: the receiver list is set first, then every window is built, so
    // plotWindow, mainWindow, meterWindow and toneWindow all exist in each test.
    void SetUp() override {
        useReceivers({goodDongle()});
        createAllWindows();
    }
    // After the index is set, activated is emitted, so the window's choice handler runs as it does
    // when a user picks an entry.
    static void choose(platform::TComboBox* combo, int index) {
        combo->setItemIndex(index);
        emit combo->activated(index);
    }
    // Both Y axes share one range: the stored PlotY1 and PlotY2 limits and the chart's scales 1
    // and 2 must all equal min and max.
    static void expectY(int min, int max) {
        EXPECT_EQ(mainWindow->PlotY1Min, min);
        EXPECT_EQ(mainWindow->PlotY1Max, max);
        EXPECT_EQ(mainWindow->PlotY2Min, min);
        EXPECT_EQ(mainWindow->PlotY2Max, max);
        for (int n : {1, 2}) {
            EXPECT_EQ(plotWindow->noiseChart->ScaleY(n).RangeLow(), min);
            EXPECT_EQ(plotWindow->noiseChart->ScaleY(n).RangeHigh(), max);
        }
    }
    // A flat trace saved under `name` into the program folder, which the
    // file list shows, and chosen there.
    void saveAndChoose(const QString& name) {
        // The save writes into DataDir, and the file list below points at the same program folder,
        // so the saved trace can be found there.
        mainWindow->DataDir = programDir().toStdString();
        // Fifty joined segments from x 0 to x 50, all at 18.6, make the flat trace.
        for (int i = 0; i < 50; ++i) plotWindow->noiseChart->Line(i, 18.6, i + 1, 18.6); // steady
        plotWindow->saveNameEdit->setText(name);
        plotWindow->onSaveDataClicked();
        // An empty dialog record means the save raised no message and no exception.
        ASSERT_TRUE(dialogs->entries.empty());
        mainWindow->fileList->setDirectory(programDir());
        const QListWidget* list = mainWindow->fileList;
        int row = -1;
        // Rows are matched on trimmed text against the name plus ".noise". If nothing matches, row
        // stays -1 and the assertion below stops the helper.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().trimmed() == name + ".noise") row = i;
        ASSERT_GE(row, 0);
        mainWindow->fileList->setCurrentRow(row);
    }
    // Counts chart items on one layer. In these tests the time marks go to layer 3, two items for
    // each mark.
    static int itemsOnLayer(int layer) {
        int n = 0;
        for (const auto& item : plotWindow->noiseChart->DataContainer())
            if (item.Layer == layer) ++n;
        return n;
    }
};

} // namespace

TEST_F(PlotWindowTest, CreatedHiddenWithBothListsUnselected) {
    EXPECT_FALSE(plotWindow->isVisible());
    EXPECT_EQ(plotWindow->Caption(), "Sarven Holt plot");
    EXPECT_EQ(plotWindow->size(), QSize(1047, 841));
    // A new window offers nine maximum and four minimum Y entries, selects neither, and has taken
    // no zoom step.
    EXPECT_EQ(plotWindow->yMaxCombo->count(), 9);
    EXPECT_EQ(plotWindow->yMinCombo->count(), 4);
    EXPECT_EQ(plotWindow->yMaxCombo->ItemIndex(), -1);
    EXPECT_EQ(plotWindow->yMinCombo->ItemIndex(), -1);
    EXPECT_EQ(plotWindow->ZoomStep, 0);
    EXPECT_EQ(plotWindow->saveNameEdit->text(), "Plot");
    EXPECT_EQ(plotWindow->noiseChart->ScaleY(1).Caption(), "dB");
    EXPECT_EQ(plotWindow->noiseChart->geometry(), QRect(266, 20, 472, 583));
}

TEST_F(PlotWindowTest, SixZoomsNarrowAroundTheCurrentCentreThenReset) {
    // The reset gives the full range with ZoomStep 0. Each press then takes the next span, 10, 8,
    // 6, 4 and 2 dB, around whatever ZoomCentre holds at that moment. For example, the second
    // press gives 21 ± 4, which is 17..25.
    plotWindow->onResetYScaleClicked();
    const int centres[] = {20, 21, 19, 30, 10};
    const int spans[] = {10, 8, 6, 4, 2};
    for (int k = 0; k < 5; ++k) {
        mainWindow->ZoomCentre = centres[k];
        plotWindow->onZoomClicked();
        expectY(centres[k] - spans[k] / 2, centres[k] + spans[k] / 2);
        // Layer 3, where the time marks go, stays hidden while zoomed.
        EXPECT_FALSE(plotWindow->noiseChart->LayerVisible(3));
    }
    plotWindow->onZoomClicked(); // the sixth press empties the range
    expectY(-5, 45);
    // The empty range returns to the full -5..45, selects the first entry in both lists, stores
    // those indexes, clears ZoomStep and shows layer 3 again.
    EXPECT_EQ(plotWindow->yMaxCombo->ItemIndex(), 0);
    EXPECT_EQ(plotWindow->yMinCombo->ItemIndex(), 0);
    EXPECT_EQ(mainWindow->YMaxIndex, 0);
    EXPECT_EQ(mainWindow->YMinIndex, 0);
    EXPECT_EQ(plotWindow->ZoomStep, 0);
    EXPECT_TRUE(plotWindow->noiseChart->LayerVisible(3));
}

TEST_F(PlotWindowTest, CheckedChoicesResetAnEmptyRange) {
    // The reset comes first, so the first choice moves only the minimum of the full -5..45.
    plotWindow->onResetYScaleClicked();
    choose(plotWindow->yMinCombo, 3); // minimum 10
    expectY(10, 45);
    choose(plotWindow->yMaxCombo, 7); // maximum 10: empty, so back to the full range
    expectY(-5, 45);
    EXPECT_EQ(mainWindow->YMaxIndex, 0);
    EXPECT_EQ(mainWindow->YMinIndex, 0);

    // A choice that leaves a non-empty range keeps its index: here maximum 5 against minimum -5.
    choose(plotWindow->yMaxCombo, 8); // maximum 5
    expectY(-5, 5);
    EXPECT_EQ(mainWindow->YMaxIndex, 8);
    choose(plotWindow->yMinCombo, 2); // minimum 5 against a maximum of 5
    expectY(-5, 45);

    // Unchecked entries take the value as it is: the range stays inverted.
    mainWindow->ZoomCentre = 25;
    // From the full range with ZoomStep 0, the first zoom takes 10 dB around 25, giving 20..30.
    plotWindow->onZoomClicked(); // 20..30
    // Entry 6 puts the maximum at 15, under the zoomed minimum of 20. Its index is stored as for
    // any other entry.
    choose(plotWindow->yMaxCombo, 6);
    expectY(20, 15);
    EXPECT_EQ(mainWindow->YMaxIndex, 6);

    // No entry selected: nothing changes but the stored index.
    plotWindow->yMaxCombo->setItemIndex(-1);
    plotWindow->ApplyYMaxChoice();
    expectY(20, 15);
    EXPECT_EQ(mainWindow->YMaxIndex, -1);
}

TEST_F(PlotWindowTest, XResetAndExpand) {
    // With 300 points under the start width of 500, the reset gives 0..500. With 730 points it
    // keeps the width of 500 and ends at the last point, giving 230..730.
    mainWindow->PlotXMaxStart = 500;
    mainWindow->ChartPointCount = 300;
    plotWindow->onResetXScaleClicked();
    EXPECT_EQ(mainWindow->PlotXMin, 0);
    EXPECT_EQ(mainWindow->PlotXMax, 500);
    mainWindow->ChartPointCount = 730;
    plotWindow->onResetXScaleClicked();
    EXPECT_EQ(mainWindow->PlotXMin, 230);
    EXPECT_EQ(mainWindow->PlotXMax, 730);
    // Three expands raise the maximum from 730 to 2230, 500 per press here, and pull the minimum
    // down to 0. Both X scales follow.
    for (int n = 0; n < 3; ++n) plotWindow->onExpandXScaleClicked();
    EXPECT_EQ(mainWindow->PlotXMin, 0);
    EXPECT_EQ(mainWindow->PlotXMax, 2230);
    for (int n : {1, 2}) {
        EXPECT_EQ(plotWindow->noiseChart->ScaleX(n).RangeLow(), 0);
        EXPECT_EQ(plotWindow->noiseChart->ScaleX(n).RangeHigh(), 2230);
    }
}

TEST_F(PlotWindowTest, SizeLevelsAndPresets) {
    plotWindow->onEnlargeClicked(); // "+" at level 0: nothing
    EXPECT_EQ(plotWindow->size(), QSize(1047, 841));
    EXPECT_EQ(mainWindow->PlotWindowSizeSteps, 0);
    // Each shrink scales the level-0 size by 0.75: 1047 x 841 becomes 785 x 631, from 785.25 and
    // 630.75 rounded.
    plotWindow->onShrinkClicked();
    EXPECT_EQ(mainWindow->PlotWindowSizeSteps, 1);
    EXPECT_EQ(plotWindow->size(), QSize(785, 631));
    // The Default design is 744 x 600, here times 0.75, which gives 558 x 450. The chart narrows
    // with it to 354.
    plotWindow->onDefaultSizeClicked(); // "Default" at level 1
    EXPECT_EQ(plotWindow->size(), QSize(558, 450));
    EXPECT_EQ(plotWindow->noiseChart->width(), 354);
    plotWindow->onShrinkClicked();
    plotWindow->onShrinkClicked(); // "-" at level 2: nothing
    EXPECT_EQ(mainWindow->PlotWindowSizeSteps, 2);
    plotWindow->onMediumSizeClicked();
    EXPECT_EQ(plotWindow->size(), QSize(618, 337));
    EXPECT_EQ(plotWindow->noiseChart->width(), 464);
    plotWindow->onBigSizeClicked();
    EXPECT_EQ(plotWindow->size(), QSize(815, 337));
    EXPECT_EQ(plotWindow->noiseChart->width(), 662);
    plotWindow->onEnlargeClicked(); // back to level 1: the "Big" design scaled once
    EXPECT_EQ(mainWindow->PlotWindowSizeSteps, 1);
    // The Big design is 1450 wide at level 0, so level 1 gives lround(1087.5), which is 1088.
    EXPECT_EQ(plotWindow->width(), static_cast<int>(std::lround(1450 * 0.75)));
    // A level outside 0..2: presets do nothing, "-" neither, "+" counts down.
    mainWindow->PlotWindowSizeSteps = 3;
    const QSize before = plotWindow->size();
    plotWindow->onDefaultSizeClicked();
    plotWindow->onShrinkClicked();
    EXPECT_EQ(plotWindow->size(), before);
    plotWindow->onEnlargeClicked();
    EXPECT_EQ(mainWindow->PlotWindowSizeSteps, 2);
    EXPECT_GT(plotWindow->width(), before.width());
}

// Every text of the chart stands whole and clear of the others at every
// level and size preset the window offers: a live run's caption, "dB", scale
// figures and time marks, and a loaded measurement's long Y caption.
TEST_F(PlotWindowTest, ChartTextsReadWholeAtEverySizeLevelAndPreset) {
    // A fixed UTC clock makes the time-mark texts the same on every run.
    useFixedClock(QDateTime(QDate(2026, 12, 16), QTime(23, 58, 0), QTimeZone::utc()), QTimeZone::utc());
    // The widest caption a run writes: a 10 GHz converter, the highest gain.
    station::MeasurementSettings settings{"10000", 1420000000, 99, 3200000};
    const QString caption = station::MeasurementChartCaption(settings);
    // The caption adds the converter's 10000 to 1420 MHz, turns gain 99 into 49.5 dB, and shows
    // 3200000 as MSPS 3.2.
    ASSERT_EQ(caption, "SARVEN HOLT  Freq=11420Mhz,  gain=49.5dB, MSPS=3.2");
    // Pairs a label for the trace output with the preset's handler, which is called through a
    // member-function pointer.
    struct Preset {
        const char* name;
        void (PlotWindow::*press)();
    };
    const Preset presets[] = {{"Default", &PlotWindow::onDefaultSizeClicked},
                              {"Medium", &PlotWindow::onMediumSizeClicked},
                              {"Big", &PlotWindow::onBigSizeClicked}};
    // Walks levels 0, 1 and 2 by shrinking, applies every preset at each level and checks the
    // chart's texts. Two enlarges then return to level 0, so each later call starts where this one
    // did. An ASSERT inside the lambda leaves only the lambda.
    auto checkEveryLevel = [&] {
        for (int level = 0; level <= 2; ++level) {
            if (level > 0) plotWindow->onShrinkClicked();
            ASSERT_EQ(plotWindow->sizeLevel(), level);
            for (const Preset& preset : presets) {
                SCOPED_TRACE("level " + std::to_string(level) + ", " + preset.name);
                (plotWindow->*preset.press)();
                EXPECT_THAT(testsupport::chartTextProblems(plotWindow->noiseChart), ::testing::IsEmpty());
            }
        }
        plotWindow->onEnlargeClicked();
        plotWindow->onEnlargeClicked();
        ASSERT_EQ(plotWindow->sizeLevel(), 0);
    };

    // The first walk starts from the default size at level 0 and a run's chart captioned with the
    // widest caption.
    plotWindow->SetDefaultPlotSize();
    plotWindow->PrepareMeasurementChart(caption);
    // A mark every ten minutes, 100 readings apart.
    mainWindow->TimeStampMinutes = 10;
    mainWindow->TimeStampCount = 0;
    // Every call falls on a 10-minute mark with more than ten points, so each one draws a text and
    // an arrow: five marks, ten items.
    for (int mark = 0; mark < 5; ++mark) {
        mainWindow->ElapsedMin = 10 * mark;
        mainWindow->ChartPointCount = 50 + 100 * mark;
        plotWindow->DrawPlotTimeMarker();
    }
    ASSERT_EQ(itemsOnLayer(3), 10);
    {
        SCOPED_TRACE("live run");
        checkEveryLevel();
    }
    // Zoomed to 8 dB around 0 dB: the widest figures, "-4.0" .. "4.0".
    mainWindow->ZoomCentre = 0;
    // Two presses around 0 take spans of 10 and then 8, ending at -4..4.
    plotWindow->onZoomClicked();
    plotWindow->onZoomClicked();
    ASSERT_EQ(mainWindow->PlotY1Min, -4);
    {
        SCOPED_TRACE("zoomed");
        checkEveryLevel();
    }
    // Back to the full range, so the loaded chart below starts unzoomed.
    plotWindow->onResetYScaleClicked();

    // A copy of the live chart's data becomes the loaded measurement, captioned with the full
    // caption line. Its Y caption is 90 characters long.
    platform::TrcChartData data = plotWindow->noiseChart->Data();
    plotWindow->ShowLoadedMeasurement(std::move(data), QString::fromStdString(station::buildCaptionLine(settings)));
    ASSERT_EQ(plotWindow->noiseChart->ScaleY(1).Caption().size(), 90);
    {
        SCOPED_TRACE("loaded measurement");
        checkEveryLevel();
    }
}

TEST_F(PlotWindowTest, HoldModesMarkTheirButtonsAndTheMeter) {
    // Disabled first, so the check below shows that Max hold enables the analog meter button.
    plotWindow->analogMeterButton->setEnabled(false);
    plotWindow->onNoiseUpClicked();
    EXPECT_EQ(mainWindow->MinHold, 0);
    EXPECT_EQ(mainWindow->MaxHold, 1);
    EXPECT_EQ(mainWindow->HoldOn, 1);
    EXPECT_EQ(mainWindow->HoldReset, 1);
    EXPECT_TRUE(plotWindow->analogMeterButton->isEnabled());
    // The active mode's button is marked italic and underlined, both in this window and in the
    // meter window.
    EXPECT_TRUE(plotWindow->noiseUpButton->font().italic() && plotWindow->noiseUpButton->font().underline());
    EXPECT_FALSE(plotWindow->noiseDownButton->font().italic());
    EXPECT_TRUE(meterWindow->noiseUpButton->font().underline());
    // The meter's hold labels name the chosen mode.
    EXPECT_EQ(meterWindow->realTimeHoldLabel->text(), "Real time Max hold ");
    EXPECT_EQ(meterWindow->smoothedHoldLabel->text(), "Smoothed Max hold ");
    // Min hold swaps the two flags, moves the marking to the Down buttons in both windows and
    // renames the real-time label.
    plotWindow->onNoiseDownClicked();
    EXPECT_EQ(mainWindow->MinHold, 1);
    EXPECT_EQ(mainWindow->MaxHold, 0);
    EXPECT_TRUE(plotWindow->noiseDownButton->font().italic());
    EXPECT_FALSE(plotWindow->noiseUpButton->font().underline());
    EXPECT_TRUE(meterWindow->noiseDownButton->font().italic());
    EXPECT_FALSE(meterWindow->noiseUpButton->font().italic());
    EXPECT_EQ(meterWindow->realTimeHoldLabel->text(), "Real time Min hold ");
    EXPECT_EQ(meterWindow->smoothedCaptionLabel->text(), "Smoothed ");
}

TEST_F(PlotWindowTest, TracesSuspendRestartAndTheMeter) {
    // Layer 3 is hidden first. The trace buttons below switch only layers 1 and 2 and leave it
    // hidden.
    plotWindow->noiseChart->setLayerVisible(3, false);
    // Smoothed alone shows layer 2, real time alone shows layer 1, and all traces shows both.
    plotWindow->onSmoothedTraceClicked();
    EXPECT_FALSE(plotWindow->noiseChart->LayerVisible(1));
    EXPECT_TRUE(plotWindow->noiseChart->LayerVisible(2));
    plotWindow->onAllTracesClicked();
    EXPECT_TRUE(plotWindow->noiseChart->LayerVisible(1));
    EXPECT_TRUE(plotWindow->noiseChart->LayerVisible(2));
    plotWindow->onRealTimeTraceClicked();
    EXPECT_TRUE(plotWindow->noiseChart->LayerVisible(1));
    EXPECT_FALSE(plotWindow->noiseChart->LayerVisible(2));
    EXPECT_FALSE(plotWindow->noiseChart->LayerVisible(3)); // the trace buttons leave it

    mainWindow->PlotEnabled = 1;
    plotWindow->onSuspendClicked();
    EXPECT_EQ(mainWindow->PlotEnabled, 0);
    plotWindow->onRestartClicked();
    EXPECT_EQ(mainWindow->PlotEnabled, 1);
    // "Analog meter" while suspended resumes the plot.
    plotWindow->onSuspendClicked();
    // The meter opens with its scale list on the stored MeterScaleIndex.
    mainWindow->MeterScaleIndex = 4;
    plotWindow->onAnalogMeterClicked();
    EXPECT_EQ(mainWindow->PlotEnabled, 1);
    EXPECT_TRUE(meterWindow->isVisible());
    EXPECT_EQ(meterWindow->scaleCombo->ItemIndex(), 4);

    // Moving the slider stores its position in the main window.
    plotWindow->plotSpeedSlider->setPosition(120);
    EXPECT_EQ(mainWindow->PlotSpeedPosition, 120);

    // The pitch edit is shown first, so the checks prove that Sound hides it and its label.
    toneWindow->currentPitchHzEdit->show();
    plotWindow->onSoundClicked();
    EXPECT_TRUE(toneWindow->isVisible());
    EXPECT_FALSE(toneWindow->currentPitchHzEdit->isVisible());
    EXPECT_FALSE(toneWindow->currentPitchLabel->isVisible());
}

TEST_F(PlotWindowTest, CloseBoxStopsButKeepsHoldsCloseButtonClearsThem) {
    plotWindow->show();
    meterWindow->show();
    mainWindow->NoisePlotRunning = 1;
    mainWindow->HoldOn = 1;
    mainWindow->MaxHold = 1;
    // A hold reading and two disabled main-window controls show what each way of closing keeps or
    // restores.
    plotWindow->realTimeHoldEdit->setText(QStringLiteral("01.25"));
    mainWindow->loConverterFrequencyMhzEdit->setEnabled(false);
    mainWindow->enterLocationButton->setEnabled(false);
    // The window's close event stops the run: status Stop, StopRequest set, the running flag
    // cleared and the main-window controls enabled again. HoldOn, the hold edit and the meter
    // window stay as they were.
    plotWindow->close(); // the close box
    EXPECT_FALSE(plotWindow->isVisible());
    EXPECT_EQ(plotWindow->statusLabel->text(), "Stop");
    EXPECT_EQ(mainWindow->StopRequest, 1);
    EXPECT_EQ(mainWindow->NoisePlotRunning, 0);
    EXPECT_EQ(mainWindow->HoldOn, 1);
    EXPECT_EQ(plotWindow->realTimeHoldEdit->text(), "01.25");
    EXPECT_TRUE(meterWindow->isVisible());
    EXPECT_TRUE(mainWindow->loConverterFrequencyMhzEdit->isEnabled());
    EXPECT_TRUE(mainWindow->enterLocationButton->isEnabled());

    plotWindow->show();
    // The Close button also clears HoldOn and MaxHold, empties the hold edit and hides the meter
    // window.
    plotWindow->onCloseClicked();
    EXPECT_FALSE(plotWindow->isVisible());
    EXPECT_EQ(mainWindow->HoldOn, 0);
    EXPECT_EQ(mainWindow->MaxHold, 0);
    EXPECT_TRUE(plotWindow->realTimeHoldEdit->text().isEmpty());
    EXPECT_FALSE(meterWindow->isVisible());
}

TEST_F(PlotWindowTest, PrintsToTheChosenPrinterOrPdfAndNothingOnCancel) {
    const QString pdf = programDir() + "/plot.pdf";
    // With printFile set, the recorded printer dialog returns that path and the plot is written
    // there as a PDF, as its first four bytes show.
    dialogs->printFile = pdf;
    plotWindow->onPrintClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Printer);
    EXPECT_EQ(dialogs->entries[0].text, "Plot.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    // With printFile empty the dialog is cancelled: the printer entry is recorded and no message
    // follows it.
    dialogs->printFile.clear();
    dialogs->entries.clear();
    plotWindow->onPrintClicked(); // cancelled: no box, no message
    EXPECT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Printer);
}

TEST_F(PlotWindowTest, TimeMarkerAtItsMinuteOnlyBeyondTenPoints) {
    platform::TRChart& chart = *plotWindow->noiseChart;
    // The chart is emptied, so every item on layer 3 comes from the calls below.
    chart.ClearGraf();
    mainWindow->TimeStampMinutes = 10;
    mainWindow->TimeStampCount = 0;
    mainWindow->ElapsedMin = 0;
    // Five points are too few: no mark is drawn, yet TimeStampCount advances, a repaint happens
    // and painting is suppressed again afterwards.
    mainWindow->ChartPointCount = 5;
    const int painted = chart.PaintCount();
    plotWindow->DrawPlotTimeMarker();
    EXPECT_EQ(itemsOnLayer(3), 0); // too early, but counted
    EXPECT_EQ(mainWindow->TimeStampCount, 1);
    EXPECT_GT(chart.PaintCount(), painted);
    EXPECT_TRUE(chart.SuppressPaint());
    // The call also refreshes CurrentTime from the clock.
    EXPECT_GT(mainWindow->CurrentTime, 45000.0);

    mainWindow->ElapsedMin = 10;
    mainWindow->ChartPointCount = 50;
    // Fifty points at minute 10 draw a blue text at x 50, y -4, no longer than five characters and
    // equal to TimeMarkerText. An arrow from y -3 to y 5 follows it, and layer 3 is joined.
    plotWindow->DrawPlotTimeMarker();
    ASSERT_EQ(itemsOnLayer(3), 2);
    const auto& text = chart.DataContainer()[chart.NumChartItems() - 2];
    const auto& arrow = chart.DataContainer()[chart.NumChartItems() - 1];
    EXPECT_EQ(text.ItemKind, platform::TrcItem::tkText);
    EXPECT_EQ(text.Color, platform::clBlue);
    EXPECT_EQ(text.x, 50.0);
    EXPECT_EQ(text.y, -4.0);
    EXPECT_EQ(QString::fromStdString(text.Text), mainWindow->TimeMarkerText.get());
    EXPECT_LE(text.Text.size(), 5u);
    EXPECT_EQ(arrow.ItemKind, platform::TrcItem::tkArrow);
    EXPECT_EQ(arrow.y, -3.0);
    EXPECT_EQ(arrow.y2, 5.0);
    EXPECT_EQ(chart.JointLayer(3), 1);
    EXPECT_EQ(mainWindow->TimeStampCount, 2);

    mainWindow->TimeStampMinutes = 0; // off: no marker, still a repaint
    // Sleeping one repaint interval first lets the next call paint at once.
    const auto interval = std::chrono::milliseconds(station::LiveRepaintIntervalMs);
    std::this_thread::sleep_for(interval);
    const int before = chart.PaintCount();
    // A new point on layer 1 is the change that the call paints.
    chart.setActiveLayer(1);
    chart.MoveTo(1, 1);
    QElapsedTimer sincePicture;
    sincePicture.start();
    plotWindow->DrawPlotTimeMarker();
    EXPECT_EQ(itemsOnLayer(3), 2);
    EXPECT_EQ(chart.PaintCount(), before + 1);
    // A change right after a picture waits for a later tick (unless a busy
    // machine held this thread back for a whole interval).
    chart.MoveTo(2, 2);
    plotWindow->DrawPlotTimeMarker();
    if (sincePicture.elapsed() < station::LiveRepaintIntervalMs) { EXPECT_EQ(chart.PaintCount(), before + 1); }
    std::this_thread::sleep_for(interval);
    // After another interval the pending change is painted: one more picture.
    plotWindow->DrawPlotTimeMarker();
    EXPECT_EQ(chart.PaintCount(), before + 2);
    // A tick that brings nothing new leaves the picture as it is; the clock
    // still moves.
    std::this_thread::sleep_for(interval);
    // CurrentTime is zeroed to show that the call still refreshes it even though it paints
    // nothing.
    mainWindow->CurrentTime = 0;
    plotWindow->DrawPlotTimeMarker();
    EXPECT_EQ(chart.PaintCount(), before + 2);
    EXPECT_GT(mainWindow->CurrentTime, 45000.0);
    EXPECT_TRUE(chart.SuppressPaint());
}

TEST_F(PlotWindowTest, GainOrFrequencyChangesMarkTheCaption) {
    // The caption is reset to a run's text before each change, so each change's mark is seen on
    // its own.
    plotWindow->noiseChart->setCaption(QStringLiteral("SARVEN HOLT"));
    mainWindow->onGainSliderScrolled();
    EXPECT_EQ(plotWindow->noiseChart->Caption(), "Parameters changed");
    plotWindow->noiseChart->setCaption(QStringLiteral("SARVEN HOLT"));
    // A new converter frequency, taken on key up, marks the caption too.
    mainWindow->loConverterFrequencyMhzEdit->setText(QStringLiteral("9750"));
    mainWindow->onLoConverterFrequencyKeyUp();
    EXPECT_EQ(plotWindow->noiseChart->Caption(), "Parameters changed");
}

TEST_F(PlotWindowTest, SaveNameLeavingTheDataFolderIsRefused) {
    mainWindow->DataDir = programDir().toStdString();
    // A name that climbs out of DataDir draws one message. No file is written outside the folder,
    // and no .capt or .noise file is written inside it.
    plotWindow->saveNameEdit->setText(QStringLiteral("../Plot"));
    plotWindow->onSaveDataClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Message);
    EXPECT_FALSE(QFile::exists(programDir() + "/../Plot.noise"));
    EXPECT_TRUE(QDir(programDir()).entryList({"*.capt", "*.noise"}, QDir::Files).isEmpty());
}

TEST_F(PlotWindowTest, SaveOnAFullDiskKeepsTheOldPairAndNamesTheFile) {
    mainWindow->DataDir = programDir().toStdString();
    plotWindow->saveNameEdit->setText(QStringLiteral("Sun"));
    // The old pair, a caption line and three 104-byte items of 'c', must survive the failed save
    // byte for byte.
    const QByteArray oldCaption = "an earlier caption\r\n", oldChart(3 * 104, 'c');
    for (const auto& [name, bytes] : {std::pair{"Sun.capt", oldCaption}, std::pair{"Sun.noise", oldChart}}) {
        QFile f(programDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // 100 items of 104 bytes make a 10400-byte chart, above the 4096-byte limit.
    for (int i = 0; i < 100; ++i) plotWindow->noiseChart->MoveTo(i, 20.0); // 100 items of 104 bytes
    {
        // The limit holds only inside this block, and the save runs under it through the button's
        // click.
        testsupport::FileSizeLimit fullDisk(4096);
        plotWindow->saveDataButton->setEnabled(true);
        plotWindow->saveDataButton->click();
    }
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    // The exception names the chart file and the system's reason.
    EXPECT_EQ(dialogs->entries[0].text,
              "Cannot create file \"" + QDir(programDir()).filePath("Sun.noise") + "\". File too large");
    auto contents = [this](const char* name) {
        QFile f(programDir() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(contents("Sun.capt"), oldCaption);
    EXPECT_EQ(contents("Sun.noise"), oldChart);
    // Hidden files are counted too, and only the two originals remain: the save left no other file
    // behind.
    EXPECT_EQ(QDir(programDir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The old chart file cannot be replaced when its turn comes (another program
// holds it so, as chattr +i does): the box names it, and the caption file,
// already replaced, holds its old caption again.
TEST_F(PlotWindowTest, SaveThatCannotReplaceTheOldChartFileKeepsTheOldPair) {
    mainWindow->DataDir = programDir().toStdString();
    plotWindow->saveNameEdit->setText(QStringLiteral("Z"));
    const QByteArray oldCaption = "an earlier caption\r\n";
    // The same old pair as in the full-disk test: a caption line and three 104-byte items.
    for (const auto& [name, bytes] : {std::pair{"Z.capt", oldCaption}, std::pair{"Z.noise", QByteArray(3 * 104, 'c')}}) {
        QFile f(programDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    for (int i = 0; i < 10; ++i) plotWindow->noiseChart->MoveTo(i, 20.0);
    const QString chartFile = QDir(programDir()).filePath("Z.noise");
    {
        // Replacing Z.noise fails only inside this block, at the rename.
        testsupport::UnreplaceableAtRename blocked(chartFile);
        plotWindow->saveDataButton->setEnabled(true);
        plotWindow->saveDataButton->click();
    }
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    // The reported reason is the one the blocked rename yields.
    EXPECT_EQ(dialogs->entries[0].text, "Cannot create file \"" + chartFile + "\". Is a directory");
    QFile caption(programDir() + "/Z.capt");
    ASSERT_TRUE(caption.open(QIODevice::ReadOnly));
    EXPECT_EQ(caption.readAll(), oldCaption);
    // Directories are listed too, so the check shows nothing but the two files left in the folder.
    EXPECT_EQ(QDir(programDir()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"Z.capt", "Z.noise"}));
}

// A loaded measurement is a picture of its own: the holds and the meter of
// the run shown before it belong to no part of it.
TEST_F(PlotWindowTest, ALoadedMeasurementShowsNoHoldsOfTheRunBefore) {
    // The saved flat trace is selected in the file list, ready for Load.
    ASSERT_NO_FATAL_FAILURE(saveAndChoose(QStringLiteral("Flat")));
    // A run in max hold, 18.6 -> 24.6 -> 18.6 dB, stopped.
    plotWindow->ShowHolds(6.11f, 0.02f, 6.01f, -0.01f);
    plotWindow->ShowMeterDeviations(6.11f, 6.01f);
    ASSERT_EQ(meterWindow->realTimeHoldEdit->text(), "06.11");

    // Loading opens the plot window without any message. Every hold and deviation edit in both
    // windows is then empty, and both of the needle meter's values are 0.
    mainWindow->onLoadFileClicked();
    ASSERT_TRUE(dialogs->entries.empty());
    ASSERT_TRUE(plotWindow->isVisible());
    for (const platform::TEdit* e : {plotWindow->realTimeHoldEdit, plotWindow->realTimeDeviationEdit,
                                     plotWindow->smoothedHoldEdit, plotWindow->smoothedDeviationEdit,
                                     meterWindow->realTimeHoldEdit, meterWindow->realTimeDeviationEdit,
                                     meterWindow->smoothedHoldEdit, meterWindow->smoothedDeviationEdit})
        EXPECT_EQ(e->text().toStdString(), "") << e->objectName().toStdString();
    EXPECT_EQ(meterWindow->needleMeter->Value(), 0.0);
    EXPECT_EQ(meterWindow->needleMeter->SecondValue(), 0.0);
}

// A measurement loaded before the first run opens the plot window at the
// saved size, as a run would; "+" and "-" then move within the three sizes
// (744 x 600 at the full size, three quarters a step), and the run after it
// keeps the size chosen.
TEST_F(PlotWindowTest, ALoadedMeasurementFirstShownTakesTheSavedSize) {
    mainWindow->PlotWindowSizeSteps = 2; // as saved: the smallest
    // The selected file is loaded before any run, so the plot window first appears here.
    ASSERT_NO_FATAL_FAILURE(saveAndChoose(QStringLiteral("Small")));
    mainWindow->onLoadFileClicked();
    ASSERT_TRUE(plotWindow->isVisible());
    // 0.5625 is 0.75 twice: 744 x 0.5625 = 418.5 and 600 x 0.5625 = 337.5, shown as 419 x 338.
    EXPECT_EQ(plotWindow->size(), QSize(419, 338)); // 744 x 600 x 0.5625, rounded
    plotWindow->onShrinkClicked(); // the smallest already: nothing
    EXPECT_EQ(plotWindow->size(), QSize(419, 338));
    EXPECT_EQ(mainWindow->PlotWindowSizeSteps, 2);
    // Each "+" lowers the level by one: 558 x 450 is 744 x 600 times 0.75. At level 0, a further
    // "+" changes nothing.
    const QSize larger[] = {{558, 450}, {744, 600}, {744, 600}}; // the last "+" at the full size: nothing
    for (const QSize& size : larger) {
        plotWindow->onEnlargeClicked();
        EXPECT_EQ(plotWindow->size(), size);
    }
    EXPECT_EQ(mainWindow->PlotWindowSizeSteps, 0);
    // Starting a run keeps the full size chosen above. The run is then stopped, so none is left
    // going.
    mainWindow->onNoisePlotClicked();
    EXPECT_EQ(plotWindow->size(), QSize(744, 600));
    mainWindow->onStopNoisePlotClicked();
}
