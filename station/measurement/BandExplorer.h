#pragma once
// The band explorer's state without widgets: its choices, display modes, the
// hydrogen-line (H-line) reference procedure, the enabled state of its
// buttons, and the frame step that turns each frame of the FFT worker into
// what the chart shows. Everything here runs on the UI thread; the window
// copies these values into its controls and draws the returned view.
#include "SpectrumKernels.h"
#include "SpectrumThread.h"
#include "platform/core/ChoiceList.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace station {

struct StationState;

// What the band explorer records of the main window's tuning before H-line
// re-tunes, and puts back on Stop and Close.
struct TuningSnapshot {
    int32_t SliderPosition = 0;      // MHz
    int32_t CenterFrequency = 0;     // Hz
    uint8_t FrequencySliderMode = 1; // 1 slider entry, 0 typed entry
    std::string LoText;              // LO converter edit
};

// Controls of the main window that the band explorer gives back.
enum MainControl : unsigned {
    MainBandExplorerButton = 1u << 0,
    MainLoEdit = 1u << 1,
    MainSampleRateCombo = 1u << 2,
    MainMovingAverageCombo = 1u << 3,
    MainTimeStampCombo = 1u << 4,
    MainNoisePlotButton = 1u << 5,
    MainStopNoisePlotButton = 1u << 6,
};

// The main window and the threads, as the band explorer uses them.
class BandExplorerHost {
public:
    virtual ~BandExplorerHost() = default;
    virtual int32_t SliderPosition() const = 0;
    virtual std::string LoText() const = 0;
    virtual void SetLoText(const std::string& text) = 0;
    // Moves the frequency slider to `mhz` (it clamps to 20..1700) and re-tunes
    // from it, also when it already stands there.
    virtual void TuneSlider(int32_t mhz) = 0;
    // Puts back entry mode, LO text, slider and frequency as recorded, with
    // the displays that follow them, and refreshes the entry indicator.
    virtual void RestoreTuning(const TuningSnapshot& tuning) = 0;
    virtual void ShowFrequencyEntryMode() = 0;
    virtual void EnableMainControls(unsigned controls) = 0;
    virtual void BusyDelay(int32_t milliseconds) = 0;
    // Waits, within a bound, until the capture thread and FFT worker of an
    // earlier run have ended (their stop flags are raised) and no other
    // capture thread holds the receiver. False when one still does (a read
    // that hangs): the host has told the user, and nothing starts.
    virtual bool WaitForThreads() = 0;
    // Starts the capture thread and an FFT worker with these settings.
    virtual void StartThreads(const SpectrumSettings& settings) = 0;
};

// Choice lists of the window's combo boxes.
const platform::ChoiceList<int32_t>& FftLengthChoices();
const platform::ChoiceList<int32_t>& FilterTapsChoices();
const platform::ChoiceList<double>& FilterCutoffChoices(); // kHz
const platform::ChoiceList<int32_t>& SpectrumYMaxChoices(); // dB
const platform::ChoiceList<int32_t>& SpectrumYMinChoices(); // dB

enum class LinearizationCaption { Off, On, Referencing };
// "Linearization OFF", "Linearization ON", "Referencing"
const char* linearizationCaptionText(LinearizationCaption caption);

// Enabled and visible states and read-out texts of the window's controls.
struct BandExplorerControls {
    bool StartEnabled = true;         // "START" and the FFT-length, taps and cutoff combos
    bool RealTimeEnabled = false;     // "Real time"
    bool PeakHoldEnabled = false;     // "Peak hold"
    bool FoldingEnabled = false;      // "Folding"
    bool ResetEnabled = false;        // "Reset" of peak hold and folding
    bool HLineEnabled = false;        // "H-Line"
    bool LinearizationEnabled = false; // the linearization switch
    LinearizationCaption Linearization = LinearizationCaption::Off;
    bool LinearizationItalic = false; // italic and underlined while referencing
    bool HLineResetEnabled = false;   // "Reset" of the H-line reference
    bool ReferencingOverlayVisible = false; // "Taking reference for linearization"
    bool ShiftOverlaysVisible = false;      // hydrogen-line and red/blue shift texts
    bool SpeedReadoutVisible = false;       // "Speed of Galaxy's arm ="
    int FftLengthIndex = 7, FilterTapsIndex = 5, FilterCutoffIndex = 2, YMaxIndex = 0, YMinIndex = 0;
    std::string BinWidthText; // "Bin width", whole Hz
    // Read-outs of the frame on the chart, from the tuning it was taken at;
    // empty while the chart shows no frame.
    std::string PeakBinText;  // "Bin #"
    std::string PeakFrequencyText; // "Peak at", MHz
    MouseReadout Pointer;          // "Mhz", "dB" and the arm's speed under the pointer
    std::string FrequencyMarks;    // the four frequency labels under the chart
};

// The tuning and dB range a frame on the chart was drawn with.
struct ShownFrame {
    FrequencyAxis Axis;
    int32_t YMin = 0, YMax = 0; // dB
    bool operator==(const ShownFrame&) const = default;
};

// What one frame shows: traces over bins 0..BinCount-1, the H-line marker,
// scales, caption and frequency labels.
struct BandExplorerView {
    int32_t BinCount = 0;
    std::vector<std::vector<float>> Traces; // one per display mode that is on
    bool ShowMarker = false;
    double MarkerBin = 0; // where the axis shows the hydrogen line
    int32_t YMin = -10, YMax = 100;
    std::string Caption;
    AxisLabels Labels;
};

class BandExplorer {
public:
    BandExplorer(StationState& state, BandExplorerHost& host);

    // The band explorer's part of the main window's "Band explorer": real
    // time on, H-line off, then START.
    void Launch();
    void Start();
    void Stop();
    void CloseRequest(); // any close of the window, first
    void Closed();       // after the close request, and "Close"
    void ShowRealTime();
    void ShowPeakHold();
    void ShowFolding();
    void Reset();
    // The H-line procedure and its restart; the texts are the reference
    // frequency (whole MHz) and the reference frame count. A text that is not
    // a whole number throws EConvertError before anything changes.
    void StartHLine(const std::string& referenceMhzText, const std::string& referenceFramesText);
    void ResetHLine(const std::string& referenceMhzText, const std::string& referenceFramesText);
    void ToggleLinearization();
    void ChooseFftLength(int index);
    void ChooseFilterTaps(int index);
    void ChooseFilterCutoff(int index);
    void ChooseYMax(int index);
    void ChooseYMin(int index);

    // The frame step: updates the per-bin arrays and read-outs and returns
    // what to draw. May re-tune the receiver when the H-line reference is
    // complete.
    BandExplorerView ProcessFrame(const SpectrumFrame& frame);

    // The pointer's read-outs at chart position (x bins, y dB) over the frame
    // on the chart, kept in Controls.Pointer; empty while none is shown.
    MouseReadout ReadMouse(double x, double y);

    // FFT length 32768, 50 taps and cutoff 0.01, at 2.4 MS/s.
    bool HLinePossible() const;

    int32_t FftLength = 32768;
    int32_t FilterTaps = 50;
    double FilterCutoff = 0.01;
    int32_t SpectrumYMax = 100;
    int32_t SpectrumYMin = -10;
    int32_t BinWidth = 0;  // whole Hz, for the "Bin width" box
    uint8_t PeakHoldMode = 0, RealTimeMode = 0, FoldingMode = 0, HLineMode = 0, LinearizationOn = 0;
    int32_t FoldCount = 1;
    int32_t ReferenceFrames = 98;
    std::vector<float> PeakHold, FoldSum, FoldAverage, Spectrum, LineReference; // dB per bin

    int32_t SavedYMinIndex = 0;
    int32_t SavedYMin = -10;
    TuningSnapshot SavedTuning;

    BandExplorerControls Controls;
    // The frame on the chart; empty from START until its first frame.
    std::optional<ShownFrame> Shown;

private:
    void selectMode(uint8_t peakHold, uint8_t realTime, uint8_t folding);
    void enableModeButtons();
    bool rateAllowsHLine() const;
    void resetChoices();
    void clearHLine();
    void forgetShownFrame();
    void setYMin(int index);
    void setYMax(int index);
    int32_t loMhz() const;
    void zero(std::vector<float>& bins, float value);

    StationState& state_;
    BandExplorerHost& host_;
};

} // namespace station
