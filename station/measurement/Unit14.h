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

class TForm14 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm14(QWidget* owner);
    ~TForm14() override;

    // Choices, modes, per-bin arrays and enabled states; the window copies
    // its Controls into the widgets after every operation.
    std::unique_ptr<station::BandExplorer> Explorer;

    QFrame* Bevel1;
    platform::TRChart* RChart1;
    platform::TLabel* Label8; // frequency marks under the chart
    platform::TEdit* Edit13;  // "Taking reference for linearization"
    platform::TEdit* Edit9;   // hydrogen line reference frequency
    platform::TEdit* Edit7;   // red shift
    platform::TEdit* Edit8;   // blue shift

    QFrame* Bevel2;
    QPushButton* Button12; // "+"
    QPushButton* Button13; // "-"
    QPushButton* Button1;  // "START"
    QPushButton* Button2;  // "Stop"
    QPushButton* Button3;  // "Close"

    QFrame* Bevel3;
    QPushButton* Button6; // "Real time"
    QPushButton* Button4; // "Peak hold"
    QPushButton* Button7; // "Folding"
    QPushButton* Button8; // "Reset"

    QFrame* Bevel4;
    QPushButton* Button9;  // "H-Line"
    QPushButton* Button15; // linearization switch
    QPushButton* Button10; // "Reset" of the H-line reference

    QFrame* Bevel5;
    platform::TLabel* Label17;
    platform::TComboBox* ComboBox4; // Ymax
    platform::TLabel* Label18;
    platform::TComboBox* ComboBox5; // Ymin
    platform::TEdit* Edit10;        // frequency under the mouse, MHz
    platform::TLabel* Label19;
    platform::TEdit* Edit11;        // level under the mouse, dB
    platform::TLabel* Label20;
    platform::TLabel* Label13;      // "Speed of Galaxy's arm ="
    platform::TEdit* Edit12;        // radial speed, km/s
    platform::TLabel* Label21;
    platform::TLabel* Label2;
    platform::TComboBox* ComboBox3; // filter cutoff
    platform::TLabel* Label1;
    platform::TComboBox* ComboBox2; // filter taps
    platform::TLabel* Label9;
    platform::TComboBox* ComboBox1; // FFT length
    platform::TLabel* Label7;
    platform::TEdit* Edit4;         // bin width, Hz
    platform::TLabel* Label3;
    platform::TLabel* Label6;
    platform::TEdit* Edit3;         // bin of the peak
    platform::TLabel* Label4;
    platform::TEdit* Edit1;         // frequency of the peak, MHz
    platform::TLabel* Label5;

    platform::TLabel* Label10;      // "H-line reference at"
    platform::TEdit* Edit15;        // reference frequency, whole MHz
    platform::TLabel* Label11;      // "MHz"
    platform::TEdit* Edit16;        // reference frame count
    platform::TLabel* Label12;      // "frames"

    void Button1Click();  // START
    void Button2Click();  // Stop
    void Button3Click();  // Close
    void Button6Click();  // Real time
    void Button4Click();  // Peak hold
    void Button7Click();  // Folding
    void Button8Click();  // Reset
    void Button9Click();  // H-Line
    void Button10Click(); // H-line reset
    void Button15Click(); // linearization switch
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void Button12Click(); // "+"
    void Button13Click(); // "-"
    // x in bins (real), y in dB.
    void RChart1MouseMoveInChart(double x, double y);

    // One frame of the FFT worker, on the UI thread.
    void ProcessSpectrumFrame(const station::SpectrumFrame& frame);

    // Waits until the capture thread and FFT worker of the last run have
    // ended; their stop flags must be up. A capture thread stuck in the
    // receiver is left to end by itself.
    // Opened from the main window: shown with an empty chart and the peak
    // read-out hidden, then started in real-time mode; the hydrogen-line
    // procedure offered only at the full sample rate.
    void ShowEmpty();
    void StartInRealTimeMode(bool hydrogenLineOffered);

    void WaitForThreads();
    bool ThreadsRunning();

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
    void drawView(const station::BandExplorerView& view);
    void afterClose();
    void StartThreads(const station::SpectrumSettings& settings);
    void captureFailed(int run, const QString& message);

    std::unique_ptr<Host> host_;
    platform::UiMailbox mailbox_; // the workers' calls; outlives them
    std::unique_ptr<station::MyCaptureThread> capture_;
    platform::WorkerPark lingering_; // capture threads of earlier runs that did not end in time
    std::unique_ptr<station::Thread_FFT> fft_;
    int run_ = 0;
    int shownSteps_ = 0;
};

extern TForm14* Form14;

// The band explorer chart's size and look, as the window has it.
void setUpBandChart(platform::TRChart& chart);
// Puts a frame's view into the band explorer's chart: each trace as its
// envelope over the chart area's pixel columns (the lowest and highest bin of
// each column, at their bins and exact levels), so that a frame costs the
// window's width and not the FFT length; the marker, caption and ranges.
// "Peak at" and the read-outs come from the full frame, not from this.
void drawBandView(platform::TRChart& chart, const station::BandExplorerView& view);
