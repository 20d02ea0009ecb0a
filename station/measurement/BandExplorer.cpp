/*
 * Holds the band explorer's settings lists and the state of its spectrum window. BandExplorer
 * keeps the display modes (real time, peak hold, folding and H-line) and per-bin buffers, and
 * drives the capture and FFT threads through the shared StationState flags and the host's
 * callbacks. Start lowers the stop flags and starts the threads. ProcessFrame then takes each
 * frame, updates peak hold and the fold average, finishes the H-line reference, and returns the
 * traces and axis labels to draw. Stop, CloseRequest and Closed raise the stop flags again, and
 * Closed also puts the choices back to their defaults.
 */
#include "BandExplorer.h"

#include "platform/core/NumberFormat.h"
#include "station/core/StationState.h"

#include <algorithm>

namespace station {

// Index 7 is 32768, the length resetChoices picks; it equals HLineFftLength.
const platform::ChoiceList<int32_t>& FftLengthChoices() {
    static const platform::ChoiceList<int32_t> list{{"256", 256},     {"512", 512},     {"1024", 1024},
                                                    {"2048", 2048},   {"4096", 4096},   {"8192", 8192},
                                                    {"16384", 16384}, {"32768", 32768}, {"65536", 65536}};
    return list;
}

// Index 5 is 50, the default from resetChoices; it equals HLineFilterTaps.
const platform::ChoiceList<int32_t>& FilterTapsChoices() {
    static const platform::ChoiceList<int32_t> list{{"2", 2},   {"10", 10}, {"20", 20}, {"30", 30}, {"40", 40},
                                                    {"50", 50}, {"60", 60}, {"70", 70}, {"80", 80}};
    return list;
}

// Index 2 is 0.01, the default from resetChoices; it equals HLineFilterCutoff. Together with the
// two lists above, the defaults meet every H-line condition except the sample rate.
const platform::ChoiceList<double>& FilterCutoffChoices() {
    static const platform::ChoiceList<double> list{{"0.0001", 0.0001}, {"0.001", 0.001}, {"0.01", 0.01},
                                                   {"0.1", 0.1},       {"1.0", 1.0},     {"10.0", 10.0}};
    return list;
}

// Ordered from high to low: index 0 is 100 dB, which Start and resetChoices select.
const platform::ChoiceList<int32_t>& SpectrumYMaxChoices() {
    static const platform::ChoiceList<int32_t> list{{"100dB", 100}, {"90dB", 90}, {"80dB", 80}, {"70dB", 70},
                                                    {"60dB", 60},   {"50dB", 50}, {"40dB", 40}, {"30dB", 30},
                                                    {"20dB", 20},   {"10dB", 10}, {"5dB", 5}};
    return list;
}

// Index 0 is -10 dB, the default. Index 1 is -5 dB, which H-line referencing and linearization
// switch to.
const platform::ChoiceList<int32_t>& SpectrumYMinChoices() {
    static const platform::ChoiceList<int32_t> list{{"-10dB", -10}, {"-5dB", -5}, {"0dB", 0},   {"5dB", 5},  {"10dB", 10},
                                                    {"15dB", 15},   {"20dB", 20}, {"25dB", 25}, {"30dB", 30}};
    return list;
}

namespace {
// The FFT length, taps and cutoff that the H-line overlays and reference
// frequencies are made for.
constexpr int32_t HLineFftLength = 32768;
constexpr int32_t HLineFilterTaps = 50;
constexpr double HLineFilterCutoff = 0.01;
// At this rate with the 32768-point FFT, Start computes an integer bin width of 2400000 / 32768 =
// 73 Hz (73.24 truncated).
constexpr uint32_t HLineSampleRate = 2400000;
// The slider is tuned to this value in ProcessFrame once the reference frames are complete.
constexpr int32_t HLineMhz = 1420;
// The mean of fewer than one frame is no reference: "1" or less takes one frame.
constexpr int32_t FewestReferenceFrames = 2;
// The wait in Stop before the controls are re-enabled and the stop flags are raised.
constexpr int32_t StopDelayMs = 200;
} // namespace

// Off, and any value not listed here, gives the OFF caption.
const char* linearizationCaptionText(LinearizationCaption caption) {
    switch (caption) {
    case LinearizationCaption::On: return "Linearization ON";
    case LinearizationCaption::Referencing: return "Referencing";
    case LinearizationCaption::Off: break;
    }
    return "Linearization OFF";
}

// Every buffer is sized to MaxFftLength, so any FFT length choice fits without reallocating.
// resetChoices then applies the default y-range, FFT length, taps and cutoff.
BandExplorer::BandExplorer(StationState& state, BandExplorerHost& host)
    : PeakHold(MaxFftLength, 0.0f), FoldSum(MaxFftLength, 0.0f), FoldAverage(MaxFftLength, 0.0f),
      Spectrum(MaxFftLength, 0.0f), LineReference(MaxFftLength, 0.0f), state_(state), host_(host) {
    resetChoices();
}

// Exact equality is required, so any other receiver rate rules out H-line.
bool BandExplorer::rateAllowsHLine() const { return state_.SampleRate.load() == HLineSampleRate; }

// All four must match. Each caller recomputes HLineEnabled from this, so choosing another length,
// tap count or cutoff disables the H-line button the next time it is evaluated.
bool BandExplorer::HLinePossible() const {
    return FftLength == HLineFftLength && FilterTaps == HLineFilterTaps && FilterCutoff == HLineFilterCutoff &&
           rateAllowsHLine();
}

// The index must be valid for SpectrumYMaxChoices. ChooseYMax checks it first; the other callers
// pass the constant 0.
void BandExplorer::setYMax(int index) {
    Controls.YMaxIndex = index;
    SpectrumYMax = SpectrumYMaxChoices()[static_cast<size_t>(index)].value;
}

// Same precondition as setYMax: ChooseYMin checks the index, and the internal callers pass 0 or 1.
void BandExplorer::setYMin(int index) {
    Controls.YMinIndex = index;
    SpectrumYMin = SpectrumYMinChoices()[static_cast<size_t>(index)].value;
}

// Resets to 100 dB / -10 dB, 32768 points, 50 taps and a 0.01 cutoff.
void BandExplorer::resetChoices() {
    setYMax(0);
    setYMin(0);
    ChooseFftLength(7);
    ChooseFilterTaps(5);
    ChooseFilterCutoff(2);
}

// Drops every trace of H-line: mode, linearization and overlays. It does not restore the tuning,
// so a caller that was in H-line must call RestoreTuning first.
void BandExplorer::clearHLine() {
    HLineMode = 0;
    LinearizationOn = 0;
    Controls.Linearization = LinearizationCaption::Off;
    Controls.LinearizationItalic = false;
    Controls.LinearizationEnabled = false;
    Controls.HLineResetEnabled = false;
    Controls.ReferencingOverlayVisible = false;
    Controls.ShiftOverlaysVisible = false;
    Controls.SpeedReadoutVisible = false;
}

// Fills only the first FftLength bins, clamped to 0..MaxFftLength. For example, a 4096-point run
// touches bins 0..4095 only.
void BandExplorer::zero(std::vector<float>& bins, float value) {
    std::fill_n(bins.begin(), std::clamp(FftLength, 0, MaxFftLength), value);
}

// With Shown empty, ReadMouse returns a blank readout until a new frame is drawn.
void BandExplorer::forgetShownFrame() {
    Shown.reset();
    Controls.PeakBinText.clear();
    Controls.PeakFrequencyText.clear();
    Controls.Pointer = {};
    Controls.FrequencyMarks.clear();
}

// LO text that does not parse as an integer counts as 0 MHz.
int32_t BandExplorer::loMhz() const { return platform::TryStrToInt(host_.LoText()).value_or(0); }

// Opens in real-time mode, with the real-time button disabled because it is already the mode
// shown.
void BandExplorer::Launch() {
    Controls.ReferencingOverlayVisible = false;
    RealTimeMode = 1;
    Controls.RealTimeEnabled = false;
    HLineMode = 0;
    Start();
}

void BandExplorer::Start() {
    // Two capture threads would fight for the receiver and two workers for
    // the frame state: a run that has not yet seen its stop ends first.
    state_.StopCapture = 1;
    state_.StopFft = 1;
    // A read that still hangs keeps the receiver: START stays offered.
    if (!host_.WaitForThreads()) return;
    // A measurement stop since the last run raised StopRequest too; no
    // measurement runs while this window is open.
    state_.StopRequest = 0;
    state_.lowerCaptureStop();
    state_.AbortScan = 0;
    state_.StopPlot = 0;
    state_.StopTimeMarker = 0;
    state_.StopFft = 0;
    Controls.StartEnabled = false;
    const uint32_t rate = state_.SampleRate.load();
    // Integer division. The width is also derived from the rate read once here, so it matches the
    // settings handed to StartThreads below.
    BinWidth = static_cast<int32_t>(rate / static_cast<uint32_t>(FftLength));
    Controls.BinWidthText = binWidthText(rate, FftLength);
    // The chart starts empty, and nothing beside it stays from the last run.
    forgetShownFrame();
    // A run starts without H-line: a reference, linearization or overlay
    // left by an earlier run does not belong to this one.
    clearHLine();
    PeakHoldMode = 0;
    RealTimeMode = 1;
    FoldingMode = 0;
    Controls.PeakHoldEnabled = true;
    Controls.FoldingEnabled = true;
    Controls.ResetEnabled = true;
    Controls.RealTimeEnabled = false;
    Controls.HLineEnabled = HLinePossible();
    FoldCount = 1;
    setYMax(0);
    setYMin(0);
    // The threads start last, after every flag and mode above is set, so the first frame meets a
    // consistent state.
    host_.StartThreads(SpectrumSettings{FftLength, FilterTaps, FilterCutoff, rate});
}

// The tuning is restored only when H-line was actually running. Otherwise SavedTuning could belong
// to an earlier run.
void BandExplorer::Stop() {
    if (HLineMode == 1) {
        host_.RestoreTuning(SavedTuning);
        LinearizationOn = 0;
    }
    Controls.LinearizationEnabled = false;
    Controls.HLineResetEnabled = false;
    HLineMode = 0;
    Controls.SpeedReadoutVisible = false;
    Controls.ShiftOverlaysVisible = false;
    host_.BusyDelay(StopDelayMs);
    Controls.StartEnabled = true;
    Controls.PeakHoldEnabled = false;
    Controls.RealTimeEnabled = false;
    Controls.FoldingEnabled = false;
    Controls.HLineEnabled = false;
    // Nothing runs to reset while stopped.
    Controls.ResetEnabled = false;
    PeakHoldMode = 0;
    FoldingMode = 0;
    RealTimeMode = 0;
    state_.StopCapture = 1;
    state_.StopFft = 1;
    host_.EnableMainControls(MainBandExplorerButton);
    host_.ShowFrequencyEntryMode();
}

// Raises the stop flags and re-enables the main window's controls. Unlike Stop, it leaves H-line
// tuning and the modes alone; Closed handles those.
void BandExplorer::CloseRequest() {
    Controls.StartEnabled = true;
    host_.EnableMainControls(MainSampleRateCombo | MainMovingAverageCombo | MainTimeStampCombo | MainNoisePlotButton |
                             MainStopNoisePlotButton);
    state_.StopCapture = 1;
    state_.StopFft = 1;
    host_.EnableMainControls(MainBandExplorerButton);
}

// RestoreTuning must run before clearHLine, because clearHLine sets HLineMode to 0 and the check
// would then fail.
void BandExplorer::Closed() {
    host_.EnableMainControls(MainLoEdit);
    if (HLineMode == 1) host_.RestoreTuning(SavedTuning);
    resetChoices();
    clearHLine();
    state_.BandExplorerOpen = 0;
}

// One display mode on, H-line off; the button of the mode shown is disabled.
void BandExplorer::selectMode(uint8_t peakHold, uint8_t realTime, uint8_t folding) {
    PeakHoldMode = peakHold;
    RealTimeMode = realTime;
    FoldingMode = folding;
    HLineMode = 0;
    enableModeButtons();
}

// A button is enabled only for a mode that is not currently shown.
void BandExplorer::enableModeButtons() {
    Controls.PeakHoldEnabled = PeakHoldMode != 1;
    Controls.RealTimeEnabled = RealTimeMode != 1;
    Controls.FoldingEnabled = FoldingMode != 1;
}

void BandExplorer::ShowRealTime() { selectMode(0, 1, 0); }

// Every peak-hold bin starts at -100 so the hold restarts from the next frames.
void BandExplorer::ShowPeakHold() {
    zero(PeakHold, -100.0f);
    selectMode(1, 0, 0);
    Controls.HLineEnabled = HLinePossible();
    Controls.ShiftOverlaysVisible = false;
}

// FoldSum is cleared and FoldCount is reset to 1, so the average restarts from the next frame.
void BandExplorer::ShowFolding() {
    zero(FoldSum, 0.0f);
    FoldCount = 1;
    selectMode(0, 0, 1);
    Controls.HLineEnabled = HLinePossible();
    Controls.ShiftOverlaysVisible = false;
}

// Clears both accumulations but keeps the current mode.
void BandExplorer::Reset() {
    zero(FoldSum, 0.0f);
    zero(PeakHold, -100.0f);
    Controls.ShiftOverlaysVisible = false;
    enableModeButtons();
    Controls.HLineEnabled = HLinePossible();
    FoldCount = 1;
}

// Returns silently unless the current settings allow H-line. A frames entry of "1" is raised to 2
// (FewestReferenceFrames). The tuning is saved only on the first start, so a repeated start during
// H-line still returns to the tuning from before H-line.
void BandExplorer::StartHLine(const std::string& referenceMhzText, const std::string& referenceFramesText) {
    if (!HLinePossible()) return;
    Controls.ReferencingOverlayVisible = false;
    // Both entries are checked before anything is re-tuned or switched.
    const int32_t frames = platform::StrToInt(referenceFramesText);
    platform::StrToInt(referenceMhzText);
    ReferenceFrames = std::max(frames, FewestReferenceFrames);
    Controls.LinearizationEnabled = false;
    Controls.LinearizationItalic = true;
    Controls.Linearization = LinearizationCaption::Referencing;
    Controls.HLineResetEnabled = true;
    setYMin(1);
    // The tuning to return to when H-line ends, taken before the re-tune.
    if (HLineMode == 0)
        SavedTuning = TuningSnapshot{host_.SliderPosition(), state_.CenterFrequency.load(),
                                     state_.FrequencySliderMode.load(), host_.LoText()};
    host_.TuneSlider(platform::StrToInt(referenceMhzText));
    Controls.SpeedReadoutVisible = true;
    host_.SetLoText("0");
    host_.ShowFrequencyEntryMode();
    zero(FoldSum, 0.0f);
    zero(LineReference, 0.0f);
    zero(FoldAverage, 0.0f);
    Controls.PeakHoldEnabled = false;
    Controls.RealTimeEnabled = false;
    Controls.FoldingEnabled = false;
    Controls.ResetEnabled = false;
    Controls.HLineResetEnabled = true;
    PeakHoldMode = 0;
    RealTimeMode = 0;
    FoldingMode = 1;
    HLineMode = 1;
    FoldCount = 1;
    ResetHLine(referenceMhzText, referenceFramesText);
    Controls.HLineEnabled = false;
}

// Re-tunes and restarts the reference from zeroed buffers with FoldCount 1. ProcessFrame finishes
// the reference again once FoldCount reaches ReferenceFrames.
void BandExplorer::ResetHLine(const std::string& referenceMhzText, const std::string& referenceFramesText) {
    const int32_t mhz = platform::StrToInt(referenceMhzText);
    const int32_t frames = platform::StrToInt(referenceFramesText);
    host_.TuneSlider(mhz);
    ReferenceFrames = std::max(frames, FewestReferenceFrames);
    zero(FoldSum, 0.0f);
    zero(LineReference, 0.0f);
    zero(FoldAverage, 0.0f);
    Controls.LinearizationEnabled = false;
    Controls.LinearizationItalic = true;
    Controls.Linearization = LinearizationCaption::Referencing;
    FoldCount = 1;
}

// Switching on saves the y-minimum and moves to -5 dB; switching off restores the saved value.
// Turning linearization on disables the H-line reset, and turning it off enables it again.
void BandExplorer::ToggleLinearization() {
    if (Controls.Linearization == LinearizationCaption::Off) {
        LinearizationOn = 1;
        SavedYMinIndex = Controls.YMinIndex;
        SavedYMin = SpectrumYMin;
        setYMin(1);
        Controls.Linearization = LinearizationCaption::On;
        Controls.HLineResetEnabled = false;
    } else {
        LinearizationOn = 0;
        Controls.YMinIndex = SavedYMinIndex;
        SpectrumYMin = SavedYMin;
        Controls.Linearization = LinearizationCaption::Off;
        Controls.HLineResetEnabled = true;
    }
}

// An index that choiceValue rejects leaves both the index and the value unchanged.
void BandExplorer::ChooseFftLength(int index) {
    const auto value = platform::choiceValue(FftLengthChoices(), index);
    if (!value) return;
    Controls.FftLengthIndex = index;
    FftLength = *value;
}

void BandExplorer::ChooseFilterTaps(int index) {
    const auto value = platform::choiceValue(FilterTapsChoices(), index);
    if (!value) return;
    Controls.FilterTapsIndex = index;
    FilterTaps = *value;
}

void BandExplorer::ChooseFilterCutoff(int index) {
    const auto value = platform::choiceValue(FilterCutoffChoices(), index);
    if (!value) return;
    Controls.FilterCutoffIndex = index;
    FilterCutoff = *value;
}

void BandExplorer::ChooseYMax(int index) {
    if (!platform::choiceValue(SpectrumYMaxChoices(), index)) return;
    setYMax(index);
}

// The saved copy is updated too, so a y-minimum chosen while linearization is on survives
// switching it off.
void BandExplorer::ChooseYMin(int index) {
    if (!platform::choiceValue(SpectrumYMinChoices(), index)) return;
    setYMin(index);
    SavedYMinIndex = index;
    SavedYMin = SpectrumYMin;
}

// The frame is cut to MaxFftLength bins. For example, a 70000-level frame with a 65536 maximum is
// shown as 65536 bins, and an empty frame returns a view with no traces.
BandExplorerView BandExplorer::ProcessFrame(const SpectrumFrame& frame) {
    BandExplorerView view;
    const int n = static_cast<int>(std::min<size_t>(frame.Level.size(), MaxFftLength));
    view.BinCount = n;
    if (n == 0) return view;
    // Bin 0 is never converted and keeps 0 dB.
    std::copy(frame.Level.begin() + 1, frame.Level.begin() + n, Spectrum.begin() + 1);

    // The tuning this frame was taken at. The H-line step below may re-tune,
    // and Stop may re-tune while the chart keeps the frame: everything
    // beside the frame is computed from this, never from the receiver's
    // tuning of the moment.
    const FrequencyAxis axis{state_.SampleRate.load(), state_.CenterFrequency.load(), loMhz(), n};
    // After Stop no mode is on: the frame is not drawn and the chart keeps
    // the last one, with its read-outs.
    const bool drawn = RealTimeMode == 1 || PeakHoldMode == 1 || FoldingMode == 1;
    if (drawn) {
        // No peak is given while the H-line reference is taken.
        if (HLineMode == 0 || FoldCount > ReferenceFrames) {
            const Peak peak = findPeak(Spectrum.data(), n);
            Controls.PeakBinText = platform::IntToStr(peak.Bin);
            Controls.PeakFrequencyText = peakFrequencyText(axis, peak.Bin);
        } else {
            Controls.PeakBinText.clear();
            Controls.PeakFrequencyText.clear();
        }
    }
    updatePeakHold(Spectrum.data(), PeakHold.data(), n);
    if (FoldingMode == 1) foldFrame(Spectrum.data(), FoldSum.data(), FoldAverage.data(), n, FoldCount);

    // At exactly the last reference frame, the fold average becomes LineReference and the slider
    // moves to HLineMhz. Linearization is then offered but still Off.
    if (HLineMode == 1 && FoldCount == ReferenceFrames) {
        Controls.LinearizationItalic = false;
        host_.TuneSlider(HLineMhz);
        Controls.LinearizationEnabled = true;
        Controls.Linearization = LinearizationCaption::Off;
        std::copy_n(FoldAverage.begin(), n, LineReference.begin());
    }

    // Traces come out in a fixed order: real time, peak hold, then folding. During H-line only
    // folding is set, so there is a single trace.
    if (RealTimeMode == 1) view.Traces.emplace_back(Spectrum.begin(), Spectrum.begin() + n);
    if (PeakHoldMode == 1) view.Traces.emplace_back(PeakHold.begin(), PeakHold.begin() + n);
    if (FoldingMode == 1) {
        // The linearized trace is computed from the fold average and LineReference, and is built
        // fresh for each frame.
        if (LinearizationOn == 1) {
            std::vector<float> trace(static_cast<size_t>(n));
            linearizedTrace(FoldAverage.data(), LineReference.data(), trace.data(), n);
            view.Traces.push_back(std::move(trace));
        } else {
            view.Traces.emplace_back(FoldAverage.begin(), FoldAverage.begin() + n);
        }
    }

    // Below the reference count the referencing overlay shows. Above it, the hydrogen-line marker
    // and the shift overlays appear. At exactly the count, the overlays keep their previous state.
    if (HLineMode == 1) {
        if (FoldCount < ReferenceFrames) {
            Controls.ReferencingOverlayVisible = true;
        } else if (FoldCount > ReferenceFrames) {
            Controls.ReferencingOverlayVisible = false;
            view.ShowMarker = true;
            view.MarkerBin = axis.binAtMhz(HydrogenLineMhz);
            Controls.ShiftOverlaysVisible = true;
        }
    }

    view.Caption = bandWidthCaption(axis.SampleRate);
    view.YMin = SpectrumYMin;
    view.YMax = SpectrumYMax;
    view.Labels = axisLabels(axis);
    if (drawn) {
        const ShownFrame shown{axis, SpectrumYMin, SpectrumYMax};
        // The pointer's read-outs hold for the new frame only when they would
        // read the same over it.
        if (Shown != shown) Controls.Pointer = {};
        Shown = shown;
        Controls.FrequencyMarks = view.Labels.Row;
    }
    return view;
}

// Uses the axis stored with the shown frame, so the read-out stays correct after a re-tune or
// Stop.
MouseReadout BandExplorer::ReadMouse(double x, double y) {
    Controls.Pointer = Shown ? mouseReadout(Shown->Axis, x, y) : MouseReadout{};
    return Controls.Pointer;
}

} // namespace station
