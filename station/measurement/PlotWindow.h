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

class PlotWindow : public platform::TForm, public station::PlotDisplay {
    Q_OBJECT
public:
    explicit PlotWindow(QWidget* owner);
    ~PlotWindow() override;

    platform::TLabel* statusLabel;     // status
    platform::TLabel* localTimeLabel;  // "Local time"
    platform::TEdit* localTimeEdit;
    platform::TLabel* startTimeLabel;   // "Start time"
    platform::TEdit* startTimeEdit;
    platform::TLabel* elapsedTimeLabel;   // "Elapsed time"
    platform::TEdit* elapsedTimeEdit;
    QFrame* readoutPanel;
    platform::TLabel* readoutTitleLabel;     // "Measure sarven holt ( noise )"
    QPushButton* noiseUpButton;              // Show noise "up"
    QPushButton* noiseDownButton;            // Show noise "down"
    platform::TLabel* realTimeReadoutLabel;  // "Real time / hold (dB)"
    platform::TEdit* realTimeDeviationEdit;  // real-time deviation
    platform::TEdit* realTimeHoldEdit;       // real-time hold
    platform::TLabel* smoothedReadoutLabel;  // "Smooth. / hold (dB)"
    platform::TEdit* smoothedDeviationEdit;  // smoothed deviation
    platform::TEdit* smoothedHoldEdit;       // smoothed hold
    QPushButton* analogMeterButton;          // "Analog meter"
    QPushButton* viewerButton;               // "3D Plot"
    QPushButton* soundButton;                // "Sound"
    platform::TLabel* modifyViewLabel;       // "Modify view"
    QPushButton* allTracesButton;            // "All traces"
    QPushButton* realTimeTraceButton;        // "Real time trace"
    QPushButton* smoothedTraceButton;        // "Smoothed  trace "
    QPushButton* defaultSizeButton;          // "Default"
    QPushButton* mediumSizeButton;           // "Medium"
    QPushButton* bigSizeButton;              // "Big"
    platform::TLabel* modifyScalesLabel;     // "Modify scales"
    QPushButton* resetXScaleButton;          // X "Reset"
    QPushButton* expandXScaleButton;         // " Expand  X scale"
    QPushButton* resetYScaleButton;          // Y "Reset"
    QPushButton* zoomButton;                 // "Zoom"
    platform::TLabel* yMaxLabel;             // "Ymax ="
    platform::TComboBox* yMaxCombo;
    platform::TLabel* yMinLabel;  // "Ymin  ="
    platform::TComboBox* yMinCombo;
    platform::TLabel* plotSpeedLabel;  // "Plot speed"
    platform::TScrollBar* plotSpeedSlider;
    QPushButton* stopButton;            // "Stop "
    QPushButton* suspendButton;         // "Suspend"
    QPushButton* restartButton;         // "Restart"
    QPushButton* enlargeButton;         // "+"
    QPushButton* closeButton;           // "Close"
    QPushButton* printButton;           // "Print "
    QPushButton* saveSamplesButton;     // "Save samples"
    QPushButton* shrinkButton;          // "-"
    platform::TEdit* saveNameEdit;      // save name
    QPushButton* saveDataButton;        // "Save data"
    platform::TRChart* noiseChart;

    // Presses of "Zoom" since the last Y "Reset".
    int32_t ZoomStep = 0;
    // 1 after a measurement start; the 3D scan clears and reads it.
    uint8_t PlotFreshForScan = 0;

    void onZoomClicked();          // Zoom
    void onResetYScaleClicked();   // Y Reset
    void onNoiseUpClicked();       // max-hold mode
    void onExpandXScaleClicked();  // Expand X scale
    void onResetXScaleClicked();   // X Reset
    void onBigSizeClicked();       // Big
    void onDefaultSizeClicked();   // Default
    void onAllTracesClicked();     // All traces
    void onRealTimeTraceClicked(); // Real time trace
    void onSmoothedTraceClicked(); // Smoothed trace
    void onMediumSizeClicked();    // Medium
    void onPrintClicked();         // Print
    void onNoiseDownClicked();     // min-hold mode
    void onAnalogMeterClicked();   // Analog meter
    void onViewerClicked();        // 3D Plot
    void onSaveDataClicked();      // Save data
    void onStopClicked();          // Stop
    void onCloseClicked();         // Close
    void onEnlargeClicked();       // +
    void onShrinkClicked();        // -
    void onSaveSamplesClicked();   // Save samples
    void onSuspendClicked();       // Suspend
    void onRestartClicked();       // Restart
    void onSoundClicked();         // Sound
    void onYMaxChanged();
    void onYMinChanged();
    void onPlotSpeedChanged();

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
    void ShowInitializing() override;
    void ShowHolds(float realTimeHold, float realTimeDeviation, float smoothedHold,
                   float smoothedDeviation) override;
    void DrawRealTimeSegment(double x0, double y0, double x1, double y1) override;
    void DrawSmoothedSegment(double x0, double y0, double x1, double y1) override;
    void ShowTonePitch(const station::TonePitch& pitch) override;
    void ShowMeterDeviations(float realTimeDeviation, float smoothedDeviation) override;
    void ShowCurrentNoiseReading(float db, int64_t samplesFromUs) override;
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

extern PlotWindow* plotWindow;
