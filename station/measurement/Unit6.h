#pragma once
// The plot window: the live chart of a noise measurement with its status,
// clock and hold read-outs, and the buttons for hold modes, traces, scales,
// plot speed, window size, suspend, stop, close, print and save. The
// measurement thread draws into it through PlotDisplay (UI thread only).
#include "platform/gui/Form.h"
#include "station/measurement/PlotRules.h"
#include "station/measurement/PlotThread.h"

#include <cstdint>
#include <limits>

class QPushButton;
class QFrame;
namespace platform {
class TLabel;
class TEdit;
class TComboBox;
class TScrollBar;
class TRChart;
struct TrcChartData;
} // namespace platform

class TForm6 : public platform::TForm, public station::PlotDisplay {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner);
    ~TForm6() override;

    platform::TLabel* Label2;   // status
    platform::TLabel* Label11;  // "Local time"
    platform::TEdit* Edit6;
    platform::TLabel* Label8;   // "Start time"
    platform::TEdit* Edit1;
    platform::TLabel* Label9;   // "Elapsed time"
    platform::TEdit* Edit2;
    QFrame* Panel1;
    platform::TLabel* Label10;  // "Measure sarven holt ( noise )"
    QPushButton* Button3;       // Show noise "up"
    QPushButton* Button15;      // Show noise "down"
    platform::TLabel* Label12;  // "Real time / hold (dB)"
    platform::TEdit* Edit9;     // real-time deviation
    platform::TEdit* Edit7;     // real-time hold
    platform::TLabel* Label5;   // "Smooth. / hold (dB)"
    platform::TEdit* Edit11;    // smoothed deviation
    platform::TEdit* Edit10;    // smoothed hold
    QPushButton* Button16;      // "Analog meter"
    QPushButton* Button18;      // "3D Plot"
    QPushButton* Button33;      // "Sound"
    platform::TLabel* Label1;   // "Modify view"
    QPushButton* Button8;       // "All traces"
    QPushButton* Button9;       // "Real time trace"
    QPushButton* Button10;      // "Smoothed  trace "
    QPushButton* Button7;       // "Default"
    QPushButton* Button11;      // "Medium"
    QPushButton* Button6;       // "Big"
    platform::TLabel* Label7;   // "Modify scales"
    QPushButton* Button5;       // X "Reset"
    QPushButton* Button4;       // " Expand  X scale"
    QPushButton* Button2;       // Y "Reset"
    QPushButton* Button1;       // "Zoom"
    platform::TLabel* Label17;  // "Ymax ="
    platform::TComboBox* ComboBox1;
    platform::TLabel* Label18;  // "Ymin  ="
    platform::TComboBox* ComboBox2;
    platform::TLabel* Label19;  // "Plot speed"
    platform::TScrollBar* ScrollBar2;
    QPushButton* Button23;      // "Stop "
    QPushButton* Button28;      // "Suspend"
    QPushButton* Button29;      // "Restart"
    QPushButton* Button25;      // "+"
    QPushButton* Button24;      // "Close"
    QPushButton* Button12;      // "Print "
    QPushButton* Button27;      // "Save samples"
    QPushButton* Button26;      // "-"
    platform::TEdit* Edit5;     // save name
    QPushButton* Button20;      // "Save data"
    platform::TRChart* RChart1;

    // Presses of "Zoom" since the last Y "Reset".
    int32_t ZoomStep = 0;
    // 1 after a measurement start; the 3D scan clears and reads it.
    uint8_t PlotFreshForScan = 0;

    void Button1Click();  // Zoom
    void Button2Click();  // Y Reset
    void Button3Click();  // max-hold mode
    void Button4Click();  // Expand X scale
    void Button5Click();  // X Reset
    void Button6Click();  // Big
    void Button7Click();  // Default
    void Button8Click();  // All traces
    void Button9Click();  // Real time trace
    void Button10Click(); // Smoothed trace
    void Button11Click(); // Medium
    void Button12Click(); // Print
    void Button15Click(); // min-hold mode
    void Button16Click(); // Analog meter
    void Button18Click(); // 3D Plot
    void Button20Click(); // Save data
    void Button23Click(); // Stop
    void Button24Click(); // Close
    void Button25Click(); // +
    void Button26Click(); // -
    void Button27Click(); // Save samples
    void Button28Click(); // Suspend
    void Button29Click(); // Restart
    void Button33Click(); // Sound
    void ComboBox1Change();
    void ComboBox2Change();
    void ScrollBar2Change();

    // The actions of the Y-max and Y-min lists.
    void ApplyYMaxChoice();
    void ApplyYMinChoice();

    // For the measurement start and the loading of a measurement:
    // "3D Plot" enabled exactly while the sky explorer is closed and
    // PstRotator runs;
    void Apply3DPlotRule();
    // "Big" only on a screen at least 1920 pixels wide;
    void ApplyBigRule();
    // the "Default" size at level 0: client 744 x 600, chart width 472;
    void SetDefaultPlotSize();
    // the window brought to a size level (75/100 steps from the design);
    void ShowSizeLevel(int level) { applySizeLevel(level); }
    // the chart set up for a new measurement under `caption`;
    void PrepareMeasurementChart(const QString& caption);
    // chart painting held back (suppressed, no automatic redraw);
    void HoldChartPainting();
    // the plot-speed slider ending at `max`, moved there when `toEnd`;
    void SetPlotSpeedRange(int max, bool toEnd);
    // the plot-speed slider at `position`;
    void SetPlotSpeed(int position);
    // "3D Plot" as PstRotator's presence allows ("3DPlot OFF" without it);
    void ShowRotatorPresence(bool present);
    // "3D Plot" usable or not (not while the sky explorer holds the rotator);
    void Enable3DPlot(bool on);
    // "Analog meter" usable or not (not while the meter is open);
    void EnableAnalogMeter(bool on);
    // the chart's caption no longer names what the receiver does;
    void ShowParametersChanged();
    // "Suspend" and "Restart" offered (a measurement runs);
    void OfferSuspendAndRestart();
    // the speed and Y-range choices of the last measurement, applied;
    void ShowViewChoices(int speedPosition, int yMaxIndex, int yMinIndex);
    // the Y-range choices selected and applied;
    void ShowYChoices(int yMaxIndex, int yMinIndex);
    void EnableYChoices(bool on);
    // "Close" usable or not (not while a measurement runs);
    void EnableClose(bool on);
    // the view buttons of a running measurement: sizes and traces usable,
    // saving, printing and the meter not yet;
    void ShowRunningViewButtons();
    // zoom, holds, sound and the X/Y resets held until the run is under way;
    void HoldZoomAndHoldButtons();
    // the status line under the chart;
    void ShowStatus(const QString& text);
    // a stopped measurement: saving usable, the view buttons held, printing offered.
    void ShowMeasurementStopped();
    // a loaded measurement: a fresh chart with `data`, its caption, the view
    // buttons of a finished measurement, ranges fitted to the items, shown.
    void ShowLoadedMeasurement(platform::TrcChartData data, const QString& caption);

    // PlotDisplay: what the measurement thread shows (UI thread).
    void BeginMeasurementDisplay() override;
    void PlaceStartPens(double x, double y) override;
    void ShowRunning() override;
    void ShowWaitingForSamples() override;
    void ShowHolds(float realTimeHold, float realTimeDeviation, float smoothedHold,
                   float smoothedDeviation) override;
    void DrawRealTimeSegment(double x0, double y0, double x1, double y1) override;
    void DrawSmoothedSegment(double x0, double y0, double x1, double y1) override;
    void ShowTonePitch(const station::TonePitch& pitch) override;
    void ShowMeterDeviations(float realTimeDeviation, float smoothedDeviation) override;
    void ShowCurrentNoiseReading(float db) override;
    void ShowTimes(double startTime, double currentTime, const station::ElapsedParts& elapsed) override;
    void SetPlotRanges(int32_t xMin, int32_t xMax, int32_t y1Min, int32_t y1Max, int32_t y2Min,
                       int32_t y2Max) override;
    void DrawPlotTimeMarker() override;

protected:
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void buildControls();
    void connectHandlers();
    void setupChart();
    // A view change becomes visible at the next tick's repaint; with no
    // measurement running there is no tick, so it is painted at once.
    void requestRedraw();
    void setYMax(int32_t db);
    void setYMin(int32_t db);
    void showSecondYScale();
    void applyPreset(station::PlotPreset preset);
    void setHoldMode(bool maxHold);

    int64_t lastTickRepaintMs_ = std::numeric_limits<int64_t>::min() / 2; // monotonic ms
};

extern TForm6* Form6;
