#pragma once
// The band explorer: the spectrum of the receiver's samples, in real time,
// as peak hold or as a folding average, and the hydrogen-line procedure with
// its reference and linearization. The state and the frame step live in
// station::BandExplorer; this window holds the controls, the chart and the
// capture and FFT threads of a run.
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Form.h"

#include <memory>
#include <vector>

class QFrame;
class QPushButton;

namespace platform {
class Deadline;
class TRChart;
class TLabel;
class TEdit;
class TComboBox;
} // namespace platform

namespace station {
class BandExplorer;
class MyCaptureThread;
class Thread_FFT;
struct SpectrumFrame;
struct SpectrumSettings;
struct BandExplorerView;
} // namespace station

class BandExplorerWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit BandExplorerWindow(QWidget* owner);
    ~BandExplorerWindow() override;

    // Choices, modes, per-bin arrays and enabled states; the window copies
    // its Controls into the widgets after every operation.
    std::unique_ptr<station::BandExplorer> Explorer;

    QFrame* chartFrame;
    platform::TRChart* spectrumChart;
    platform::TLabel* frequencyMarksLabel;    // frequency marks under the chart
    platform::TEdit* referencingOverlayEdit;  // "Taking reference for linearization"
    platform::TEdit* hydrogenLineOverlayEdit; // hydrogen line reference frequency
    platform::TEdit* redShiftOverlayEdit;     // red shift
    platform::TEdit* blueShiftOverlayEdit;    // blue shift

    QFrame* runFrame;
    QPushButton* enlargeButton; // "+"
    QPushButton* shrinkButton;  // "-"
    QPushButton* startButton;   // "START"
    QPushButton* stopButton;    // "Stop"
    QPushButton* closeButton;   // "Close"

    QFrame* modeFrame;
    QPushButton* realTimeButton; // "Real time"
    QPushButton* peakHoldButton; // "Peak hold"
    QPushButton* foldingButton;  // "Folding"
    QPushButton* resetButton;    // "Reset"

    QFrame* hydrogenLineFrame;
    QPushButton* hydrogenLineButton;      // "H-Line"
    QPushButton* linearizationButton;     // linearization switch
    QPushButton* hydrogenLineResetButton; // "Reset" of the H-line reference

    QFrame* readoutFrame;
    platform::TLabel* yMaxLabel;
    platform::TComboBox* yMaxCombo; // Ymax
    platform::TLabel* yMinLabel;
    platform::TComboBox* yMinCombo;          // Ymin
    platform::TEdit* cursorFrequencyMhzEdit; // frequency under the mouse, MHz
    platform::TLabel* cursorFrequencyUnitLabel;
    platform::TEdit* cursorLevelDbEdit;        // level under the mouse, dB
    platform::TLabel* cursorLevelUnitLabel;
    platform::TLabel* radialSpeedLabel;          // "Speed of Galaxy's arm ="
    platform::TEdit* radialSpeedKmPerSEdit;      // radial speed, km/s
    platform::TLabel* radialSpeedUnitLabel;
    platform::TLabel* filterCutoffLabel;
    platform::TComboBox* filterCutoffCombo; // filter cutoff
    platform::TLabel* filterTapsLabel;
    platform::TComboBox* filterTapsCombo; // filter taps
    platform::TLabel* fftLengthLabel;
    platform::TComboBox* fftLengthCombo; // FFT length
    platform::TLabel* binWidthLabel;
    platform::TEdit* binWidthHzEdit;         // bin width, Hz
    platform::TLabel* binWidthUnitLabel;
    platform::TLabel* peakBinLabel;
    platform::TEdit* peakBinEdit;         // bin of the peak
    platform::TLabel* peakFrequencyLabel;
    platform::TEdit* peakFrequencyMhzEdit;         // frequency of the peak, MHz
    platform::TLabel* peakFrequencyUnitLabel;

    platform::TLabel* referenceFrequencyLabel;          // "H-line reference at"
    platform::TEdit* referenceFrequencyMhzEdit;         // reference frequency, whole MHz
    platform::TLabel* referenceFrequencyUnitLabel;      // "MHz"
    platform::TEdit* referenceFramesEdit;               // reference frame count
    platform::TLabel* referenceFramesUnitLabel;         // "frames"

    void onStartClicked();             // START
    void onStopClicked();              // Stop
    void onCloseClicked();             // Close
    void onRealTimeClicked();          // Real time
    void onPeakHoldClicked();          // Peak hold
    void onFoldingClicked();           // Folding
    void onResetClicked();             // Reset
    void onHydrogenLineClicked();      // H-Line
    void onHydrogenLineResetClicked(); // H-line reset
    void onLinearizationClicked();     // linearization switch
    void onFftLengthChanged();
    void onFilterTapsChanged();
    void onFilterCutoffChanged();
    void onYMaxChanged();
    void onYMinChanged();
    void onEnlargeClicked(); // "+"
    void onShrinkClicked();  // "-"
    // x in bins (real), y in dB.
    void onSpectrumChartMouseMove(double x, double y);

    // One frame of the FFT worker, on the UI thread.
    void ProcessSpectrumFrame(const station::SpectrumFrame& frame);

    // Opened from the main window: shown with an empty chart and the peak
    // read-out hidden, then started in real-time mode; the hydrogen-line
    // procedure offered only at the full sample rate.
    void ShowEmpty();
    void StartInRealTimeMode(bool hydrogenLineOffered);

    // Waits, at most ReceiverFreeWaitMs, until the capture thread and FFT
    // worker of the last run have ended (their stop flags must be up) and no
    // capture thread of any window holds the receiver; false when one still
    // does. A capture thread stuck in the receiver is left to end by itself.
    bool WaitForThreads();
    // Why the band explorer did not start while an earlier run's read hangs.
    static QString ReceiverBusyText();
    bool ThreadsRunning();

    // Stop, when a run is on: what another window that stops the receiver
    // asks of the band explorer.
    void StopRunning();

    // Steps of 75/100 by which the window is now smaller than designed.
    int shownSizeSteps() const { return shownSteps_; }

protected:
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    struct Host;

    void buildControls();
    void connectHandlers();
    void applyControls();
    void showPointerReadout();
    void drawView(const station::BandExplorerView& view);
    void afterClose();
    void StartThreads(const station::SpectrumSettings& settings);
    void captureFailed(int run, const QString& message);
    void samplesStopped(int run);
    // This window's threads within the deadline; false while the FFT worker
    // still runs.
    bool endThreads(const platform::Deadline& deadline);

    std::unique_ptr<Host> host_;
    platform::UiMailbox mailbox_; // the workers' calls; outlives them
    std::unique_ptr<station::MyCaptureThread> capture_;
    platform::WorkerPark lingering_; // capture threads of earlier runs that did not end in time
    std::unique_ptr<station::Thread_FFT> fft_;
    int run_ = 0;
    int shownSteps_ = 0;
};

extern BandExplorerWindow* bandExplorerWindow;

// The band explorer chart's size and look, as the window has it.
void setUpBandChart(platform::TRChart& chart);
// Puts a frame's view into the band explorer's chart: each trace as its
// envelope over the chart area's pixel columns (the lowest and highest bin of
// each column, at their bins and exact levels), so that a frame costs the
// window's width and not the FFT length; the marker, caption and ranges.
// "Peak at" and the read-outs come from the full frame, not from this.
void drawBandView(platform::TRChart& chart, const station::BandExplorerView& view);
