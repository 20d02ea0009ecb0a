#include "FakeBandExplorerHost.h"

#include "platform/core/Errors.h"
#include "station/core/StationState.h"
#include "station/measurement/BandExplorer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace station;
using spectrumtest::FakeBandExplorerHost;

namespace {

SpectrumFrame flatFrame(int n, float level) {
    SpectrumFrame f;
    f.Level.assign(static_cast<size_t>(n), level);
    f.Level[0] = 0; // never converted
    return f;
}

class BandExplorerTest : public ::testing::Test {
protected:
    BandExplorerTest() : host(state), explorer(state, host) {
        state.SampleRate = 2400000;
        state.CenterFrequency = 1300000000;
        host.slider = 1300;
    }

    // The main window's state before H-line: typed entry of 1296 MHz while
    // the slider stands at 1300, LO 400.
    void typedTuningWithLo() {
        state.FrequencySliderMode = 0;
        state.CenterFrequency = 1296000000;
        host.lo = "400";
    }

    StationState state;
    FakeBandExplorerHost host;
    BandExplorer explorer;
};

struct Enabled {
    bool start, realTime, peakHold, folding, reset, hLine, linearization, hLineReset;
};

void expectEnabled(const BandExplorerControls& c, const Enabled& e, const char* after) {
    EXPECT_EQ(c.StartEnabled, e.start) << after;
    EXPECT_EQ(c.RealTimeEnabled, e.realTime) << after;
    EXPECT_EQ(c.PeakHoldEnabled, e.peakHold) << after;
    EXPECT_EQ(c.FoldingEnabled, e.folding) << after;
    EXPECT_EQ(c.ResetEnabled, e.reset) << after;
    EXPECT_EQ(c.HLineEnabled, e.hLine) << after;
    EXPECT_EQ(c.LinearizationEnabled, e.linearization) << after;
    EXPECT_EQ(c.HLineResetEnabled, e.hLineReset) << after;
}

} // namespace

TEST_F(BandExplorerTest, CreatedWithTheDefaultChoices) {
    EXPECT_EQ(explorer.FftLength, 32768);
    EXPECT_EQ(explorer.FilterTaps, 50);
    EXPECT_EQ(explorer.FilterCutoff, 0.01);
    EXPECT_EQ(explorer.SpectrumYMax, 100);
    EXPECT_EQ(explorer.SpectrumYMin, -10);
    const auto& c = explorer.Controls;
    EXPECT_EQ(c.FftLengthIndex, 7);
    EXPECT_EQ(c.FilterTapsIndex, 5);
    EXPECT_EQ(c.FilterCutoffIndex, 2);
    EXPECT_EQ(c.YMaxIndex, 0);
    EXPECT_EQ(c.YMinIndex, 0);
    EXPECT_EQ(explorer.LinearizationOn, 0);
    EXPECT_EQ(explorer.PeakHold.size(), static_cast<size_t>(MaxFftLength));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(BandExplorerTest, LaunchStartsTheRunInRealTime) {
    state.StopRequest = state.StopCapture = state.AbortScan = state.StopPlot = state.StopTimeMarker = state.StopFft = 1;
    explorer.ChooseYMax(3);
    explorer.ChooseYMin(4);
    state.StopCapture = state.StopFft = 0; // as if an earlier run had not yet ended
    explorer.Launch();
    // The earlier run is stopped and waited for, then the flags go down.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wait", "start"}));
    EXPECT_EQ(host.stopFftDuringWait, 1);
    EXPECT_EQ(host.stopCaptureDuringWait, 1);
    EXPECT_EQ(state.StopRequest + state.StopCapture + state.AbortScan + state.StopPlot + state.StopTimeMarker + state.StopFft, 0);
    EXPECT_EQ(explorer.BinWidth, 73);
    EXPECT_EQ(explorer.Controls.BinWidthText, "73");
    EXPECT_EQ(explorer.RealTimeMode, 1);
    EXPECT_EQ(explorer.PeakHoldMode + explorer.FoldingMode + explorer.HLineMode, 0);
    EXPECT_EQ(explorer.FoldCount, 1);
    EXPECT_EQ(explorer.SpectrumYMax, 100);
    EXPECT_EQ(explorer.SpectrumYMin, -10);
    expectEnabled(explorer.Controls, {false, false, true, true, true, true, false, false}, "launch");
    ASSERT_EQ(host.started.size(), 1u);
    EXPECT_EQ(host.started[0].FftLength, 32768);
    EXPECT_EQ(host.started[0].FilterTaps, 50);
    EXPECT_EQ(host.started[0].FilterCutoff, 0.01);
    EXPECT_EQ(host.started[0].SampleRate, 2400000u);
}

// A run whose read still hangs keeps the receiver: START changes nothing,
// starts nothing, and leaves the stops raised; the next START runs.
TEST_F(BandExplorerTest, StartWhileTheReceiverIsHeldStartsNothing) {
    explorer.Launch();
    explorer.ShowPeakHold();
    explorer.Stop();
    const station::BandExplorerControls before = explorer.Controls;
    host.calls.clear();
    host.receiverFree = false;
    explorer.Start();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wait"}));
    EXPECT_EQ(state.StopCapture, 1);
    EXPECT_EQ(state.StopFft, 1);
    EXPECT_TRUE(explorer.Controls.StartEnabled);
    EXPECT_EQ(explorer.Controls.PeakHoldEnabled, before.PeakHoldEnabled);
    EXPECT_EQ(explorer.Controls.ResetEnabled, before.ResetEnabled);
    host.receiverFree = true;
    explorer.Start();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wait", "wait", "start"}));
    EXPECT_FALSE(explorer.Controls.StartEnabled);
    EXPECT_EQ(state.StopCapture + state.StopFft, 0);
}

// H-line needs 32768 bins, 50 taps, cutoff 0.01 and 2.4 MS/s; wherever a
// button decides about "H-Line", any other choice leaves it disabled.
TEST_F(BandExplorerTest, HLineOnlyWithItsSettingsAndRate) {
    struct Case {
        uint32_t rate;
        int fft, taps, cutoff;
        bool possible;
    };
    const Case cases[] = {
        {2400000, 7, 5, 2, true},  {1000000, 7, 5, 2, false}, {300000, 7, 5, 2, false},
        {2400000, 8, 5, 2, false}, {2400000, 7, 4, 2, false}, {2400000, 7, 5, 3, false},
    };
    for (const auto& c : cases) {
        state.SampleRate = c.rate;
        explorer.ChooseFftLength(c.fft);
        explorer.ChooseFilterTaps(c.taps);
        explorer.ChooseFilterCutoff(c.cutoff);
        explorer.Start();
        EXPECT_EQ(explorer.Controls.HLineEnabled, c.possible) << "start " << c.rate;
        explorer.ShowPeakHold();
        EXPECT_EQ(explorer.Controls.HLineEnabled, c.possible) << "peak hold " << c.rate;
        explorer.Reset();
        EXPECT_EQ(explorer.Controls.HLineEnabled, c.possible) << "reset " << c.rate;
        explorer.ShowFolding();
        EXPECT_EQ(explorer.Controls.HLineEnabled, c.possible) << "folding " << c.rate;
        host.calls.clear();
        explorer.StartHLine("1418", "98");
        EXPECT_EQ(explorer.HLineMode, c.possible ? 1 : 0);
        EXPECT_EQ(host.count("tune 1418") > 0, c.possible);
        explorer.Stop();
    }
}

TEST_F(BandExplorerTest, DisplayModeButtons) {
    explorer.Launch();
    explorer.ShowPeakHold();
    EXPECT_EQ(explorer.PeakHoldMode, 1);
    EXPECT_EQ(explorer.RealTimeMode + explorer.FoldingMode + explorer.HLineMode, 0);
    expectEnabled(explorer.Controls, {false, true, false, true, true, true, false, false}, "peak hold");
    for (int k = 0; k < explorer.FftLength; ++k) ASSERT_EQ(explorer.PeakHold[k], -100.0f);

    explorer.ShowFolding();
    EXPECT_EQ(explorer.FoldingMode, 1);
    EXPECT_EQ(explorer.RealTimeMode + explorer.PeakHoldMode, 0);
    expectEnabled(explorer.Controls, {false, true, true, false, true, true, false, false}, "folding");

    explorer.ShowRealTime();
    EXPECT_EQ(explorer.RealTimeMode, 1);
    EXPECT_EQ(explorer.PeakHoldMode + explorer.FoldingMode, 0);
    expectEnabled(explorer.Controls, {false, false, true, true, true, true, false, false}, "real time");

    // Reset keeps the mode and its button disabled, and restarts folding.
    explorer.ShowFolding();
    explorer.ProcessFrame(flatFrame(32768, 3));
    explorer.ProcessFrame(flatFrame(32768, 3));
    EXPECT_EQ(explorer.FoldCount, 3);
    explorer.Reset();
    EXPECT_EQ(explorer.FoldingMode, 1);
    EXPECT_EQ(explorer.FoldCount, 1);
    EXPECT_EQ(explorer.FoldSum[5], 0.0f);
    EXPECT_EQ(explorer.PeakHold[5], -100.0f);
    expectEnabled(explorer.Controls, {false, true, true, false, true, true, false, false}, "reset");
}

TEST_F(BandExplorerTest, StopWaitsThenRaisesTheFlagsAndDisablesReset) {
    explorer.Launch();
    host.calls.clear();
    explorer.Stop();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"delay 200", "enable 1", "entry mode"}));
    EXPECT_EQ(host.stopFftDuringDelay, 0); // the flags go up after the wait
    EXPECT_EQ(state.StopCapture, 1);
    EXPECT_EQ(state.StopFft, 1);
    EXPECT_EQ(explorer.RealTimeMode + explorer.PeakHoldMode + explorer.FoldingMode + explorer.HLineMode, 0);
    expectEnabled(explorer.Controls, {true, false, false, false, false, false, false, false}, "stop");
    // A frame that arrives after the stop draws nothing.
    EXPECT_TRUE(explorer.ProcessFrame(flatFrame(32768, 1)).Traces.empty());
}

TEST_F(BandExplorerTest, PeakHoldSurvivesStopAndStart) {
    explorer.Launch();
    explorer.ShowPeakHold();
    SpectrumFrame frame = flatFrame(256, -120);
    frame.Level[7] = 42;
    explorer.ProcessFrame(frame);
    EXPECT_EQ(explorer.PeakHold[0], 0.0f); // bin 0 at 0 dB
    EXPECT_EQ(explorer.PeakHold[7], 42.0f);
    EXPECT_EQ(explorer.PeakHold[8], -100.0f);
    explorer.Stop();
    explorer.Start();
    EXPECT_EQ(explorer.PeakHold[7], 42.0f);
}

// The whole H-line procedure from a typed tuning with an LO converter:
// reference at 1418 MHz over 97 frames, then 1420 MHz, marker and
// linearization; Stop returns to the tuning from before.
TEST_F(BandExplorerTest, HLineProcedure) {
    typedTuningWithLo();
    explorer.Launch();
    SpectrumFrame before = flatFrame(32768, 10);
    before.Level[500] = 30;
    explorer.ProcessFrame(before);
    EXPECT_EQ(explorer.Controls.PeakBinText, "500");
    host.calls.clear();

    explorer.StartHLine("1418", "98");
    EXPECT_EQ(explorer.SavedTuning.SliderPosition, 1300);
    EXPECT_EQ(explorer.SavedTuning.CenterFrequency, 1296000000);
    EXPECT_EQ(explorer.SavedTuning.FrequencySliderMode, 0);
    EXPECT_EQ(explorer.SavedTuning.LoText, "400");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"tune 1418", "lo 0", "entry mode", "tune 1418"}));
    EXPECT_EQ(state.CenterFrequency, 1418000000);
    EXPECT_EQ(explorer.HLineMode, 1);
    EXPECT_EQ(explorer.FoldingMode, 1);
    EXPECT_EQ(explorer.RealTimeMode + explorer.PeakHoldMode, 0);
    EXPECT_EQ(explorer.ReferenceFrames, 98);
    EXPECT_EQ(explorer.FoldCount, 1);
    EXPECT_EQ(explorer.SpectrumYMin, -5);
    EXPECT_EQ(explorer.Controls.YMinIndex, 1);
    EXPECT_EQ(explorer.Controls.Linearization, LinearizationCaption::Referencing);
    EXPECT_TRUE(explorer.Controls.LinearizationItalic);
    EXPECT_TRUE(explorer.Controls.SpeedReadoutVisible);
    expectEnabled(explorer.Controls, {false, false, false, false, false, false, false, true}, "H-Line");

    SpectrumFrame frame = flatFrame(32768, 20);
    frame.Level[900] = 50;
    for (int f = 1; f <= 96; ++f) {
        const auto view = explorer.ProcessFrame(frame);
        ASSERT_FALSE(view.ShowMarker) << f;
        ASSERT_TRUE(explorer.Controls.ReferencingOverlayVisible) << f;
    }
    EXPECT_EQ(explorer.Controls.PeakBinText, ""); // no peak while referencing
    EXPECT_EQ(host.count("tune 1420"), 0);

    // Frame 97: the mean of 97 frames becomes the reference, the receiver
    // moves to 1420 MHz.
    auto view = explorer.ProcessFrame(frame);
    EXPECT_EQ(explorer.FoldCount, 98);
    EXPECT_EQ(host.count("tune 1420"), 1);
    EXPECT_EQ(state.CenterFrequency, 1420000000);
    EXPECT_FALSE(view.ShowMarker);
    EXPECT_EQ(explorer.Controls.Linearization, LinearizationCaption::Off);
    EXPECT_FALSE(explorer.Controls.LinearizationItalic);
    EXPECT_TRUE(explorer.Controls.LinearizationEnabled);
    EXPECT_FLOAT_EQ(explorer.LineReference[900], 50.0f);
    EXPECT_FLOAT_EQ(explorer.LineReference[901], 20.0f);

    // Frame 98: marker at the hydrogen line on the exact axis, overlays.
    view = explorer.ProcessFrame(frame);
    EXPECT_TRUE(view.ShowMarker);
    EXPECT_NEAR(view.MarkerBin, 21923.85365333, 1e-6);
    EXPECT_TRUE(explorer.Controls.ShiftOverlaysVisible);
    EXPECT_FALSE(explorer.Controls.ReferencingOverlayVisible);
    EXPECT_EQ(explorer.Controls.PeakBinText, "");
    EXPECT_EQ(explorer.Controls.PeakFrequencyText, "");
    // Frame 99: the read-outs follow again, on the exact axis with LO 0.
    explorer.ProcessFrame(frame);
    EXPECT_EQ(explorer.Controls.PeakBinText, "900");
    EXPECT_EQ(explorer.Controls.PeakFrequencyText, "1418.87"); // 1418.8 + 900 x 73.2421875 Hz

    // Linearization on: folding shown against the reference, negative
    // differences divided by 5, dB minimum -5; off: back.
    explorer.ChooseYMin(2);
    explorer.ToggleLinearization();
    EXPECT_EQ(explorer.LinearizationOn, 1);
    EXPECT_EQ(explorer.Controls.Linearization, LinearizationCaption::On);
    EXPECT_EQ(explorer.SpectrumYMin, -5);
    EXPECT_FALSE(explorer.Controls.HLineResetEnabled);
    SpectrumFrame lower = flatFrame(32768, 20);
    lower.Level[900] = 50 - 100 * 5; // the average at 900 drops by 5 dB
    view = explorer.ProcessFrame(lower);
    ASSERT_EQ(view.Traces.size(), 1u);
    EXPECT_NEAR(view.Traces[0][900], -5.0f / 5, 1e-3);
    EXPECT_NEAR(view.Traces[0][901], 0.0f, 1e-4);
    explorer.ToggleLinearization();
    EXPECT_EQ(explorer.LinearizationOn, 0);
    EXPECT_EQ(explorer.SpectrumYMin, 0);
    EXPECT_EQ(explorer.Controls.YMinIndex, 2);
    EXPECT_TRUE(explorer.Controls.HLineResetEnabled);
    explorer.ToggleLinearization();

    // Stop: entry mode, LO and frequency as they were before H-Line.
    host.calls.clear();
    explorer.Stop();
    EXPECT_EQ(host.count("restore"), 1);
    EXPECT_EQ(state.FrequencySliderMode, 0);
    EXPECT_EQ(state.CenterFrequency, 1296000000);
    EXPECT_EQ(host.slider, 1300);
    EXPECT_EQ(host.lo, "400");
    EXPECT_EQ(explorer.LinearizationOn, 0);
    EXPECT_EQ(explorer.HLineMode, 0);
    EXPECT_FALSE(explorer.Controls.SpeedReadoutVisible);
    EXPECT_FALSE(explorer.Controls.ShiftOverlaysVisible);

    // START afterwards begins without any of it.
    explorer.Start();
    EXPECT_EQ(explorer.Controls.Linearization, LinearizationCaption::Off);
    EXPECT_FALSE(explorer.Controls.LinearizationItalic);
    EXPECT_FALSE(explorer.Controls.ReferencingOverlayVisible);
    EXPECT_EQ(explorer.LinearizationOn, 0);
}

// The slider already at the reference: the receiver is tuned all the same
// (the typed entry had it elsewhere).
TEST_F(BandExplorerTest, HLineRetunesWhenTheSliderStandsThere) {
    typedTuningWithLo();
    host.slider = 1418;
    explorer.Launch();
    explorer.StartHLine("1418", "98");
    EXPECT_EQ(state.CenterFrequency, 1418000000);
    EXPECT_EQ(explorer.SavedTuning.CenterFrequency, 1296000000);
}

TEST_F(BandExplorerTest, HLineResetTakesTheReferenceAgain) {
    explorer.Launch();
    explorer.StartHLine("1418", "5");
    for (int f = 0; f < 6; ++f) explorer.ProcessFrame(flatFrame(32768, 7));
    EXPECT_EQ(state.CenterFrequency, 1420000000);
    EXPECT_TRUE(explorer.Controls.LinearizationEnabled);
    explorer.ResetHLine("1417", "3");
    EXPECT_EQ(state.CenterFrequency, 1417000000);
    EXPECT_EQ(explorer.ReferenceFrames, 3);
    EXPECT_EQ(explorer.FoldCount, 1);
    EXPECT_EQ(explorer.FoldSum[3], 0.0f);
    EXPECT_EQ(explorer.LineReference[3], 0.0f);
    EXPECT_FALSE(explorer.Controls.LinearizationEnabled);
    EXPECT_EQ(explorer.Controls.Linearization, LinearizationCaption::Referencing);
    EXPECT_EQ(explorer.HLineMode, 1);
    explorer.ProcessFrame(flatFrame(32768, 7));
    explorer.ProcessFrame(flatFrame(32768, 7));
    EXPECT_EQ(state.CenterFrequency, 1420000000);
    // Stop still returns to the tuning from before the first H-Line.
    explorer.Stop();
    EXPECT_EQ(state.CenterFrequency, 1300000000);
}

// A frame count below 2 could never complete: it is taken as 2 (one frame).
TEST_F(BandExplorerTest, ReferenceOfFewerThanTwoFramesTakesOne) {
    explorer.Launch();
    for (const char* frames : {"1", "0", "-3"}) {
        explorer.Stop();
        explorer.Start();
        explorer.StartHLine("1418", frames);
        EXPECT_EQ(explorer.ReferenceFrames, 2) << frames;
        explorer.ProcessFrame(flatFrame(32768, 1));
        EXPECT_TRUE(explorer.Controls.LinearizationEnabled) << frames;
        EXPECT_EQ(state.CenterFrequency, 1420000000);
    }
}

TEST_F(BandExplorerTest, BadEntriesChangeNothing) {
    explorer.Launch();
    for (auto [mhz, frames, text] : {std::tuple{"14x8", "98", "'14x8' is not a valid integer value"},
                                     std::tuple{"1418", "", "'' is not a valid integer value"}}) {
        host.calls.clear();
        try {
            explorer.StartHLine(mhz, frames);
            FAIL() << "no conversion error";
        } catch (const platform::EConvertError& e) {
            EXPECT_STREQ(e.what(), text);
        }
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(explorer.HLineMode, 0);
        EXPECT_EQ(explorer.Controls.Linearization, LinearizationCaption::Off);
        EXPECT_EQ(explorer.SpectrumYMin, -10);
        EXPECT_TRUE(explorer.Controls.HLineEnabled);
    }
    explorer.StartHLine("1418", "98");
    host.calls.clear();
    EXPECT_THROW(explorer.ResetHLine("1418", "x"), platform::EConvertError);
    EXPECT_TRUE(host.calls.empty());
}

// Close runs its steps twice (the button, then the window's close): the
// tuning comes back once, and H-line and linearization end with it.
TEST_F(BandExplorerTest, CloseDuringHLine) {
    typedTuningWithLo();
    state.BandExplorerOpen = 1;
    explorer.Launch();
    explorer.StartHLine("1418", "2");
    explorer.ProcessFrame(flatFrame(32768, 1));
    explorer.ToggleLinearization();
    explorer.ChooseFftLength(0);
    host.calls.clear();
    host.enabled = 0;

    explorer.CloseRequest();
    explorer.Closed();
    explorer.Closed();
    EXPECT_EQ(host.count("restore"), 1);
    EXPECT_EQ(state.CenterFrequency, 1296000000);
    EXPECT_EQ(host.lo, "400");
    EXPECT_EQ(state.StopCapture, 1);
    EXPECT_EQ(state.StopFft, 1);
    EXPECT_EQ(state.BandExplorerOpen, 0);
    EXPECT_EQ(host.enabled, unsigned(MainBandExplorerButton | MainLoEdit | MainSampleRateCombo | MainMovingAverageCombo |
                                     MainTimeStampCombo | MainNoisePlotButton | MainStopNoisePlotButton));
    EXPECT_EQ(explorer.HLineMode, 0);
    EXPECT_EQ(explorer.LinearizationOn, 0);
    EXPECT_EQ(explorer.Controls.Linearization, LinearizationCaption::Off);
    EXPECT_TRUE(explorer.Controls.StartEnabled);
    EXPECT_EQ(explorer.FftLength, 32768);
    EXPECT_EQ(explorer.Controls.FftLengthIndex, 7);
    EXPECT_EQ(explorer.SpectrumYMin, -10);

    // Reopened: folding shows the plain average, not a difference.
    explorer.Launch();
    explorer.ShowFolding();
    const auto view = explorer.ProcessFrame(flatFrame(32768, 4));
    EXPECT_EQ(view.Traces[0][10], 4.0f);
}

TEST_F(BandExplorerTest, ChoicesSetTheirValues) {
    explorer.ChooseFftLength(0);
    explorer.ChooseFilterTaps(8);
    explorer.ChooseFilterCutoff(5);
    explorer.ChooseYMax(10);
    explorer.ChooseYMin(8);
    EXPECT_EQ(explorer.FftLength, 256);
    EXPECT_EQ(explorer.FilterTaps, 80);
    EXPECT_EQ(explorer.FilterCutoff, 10.0);
    EXPECT_EQ(explorer.SpectrumYMax, 5);
    EXPECT_EQ(explorer.SpectrumYMin, 30);
    EXPECT_EQ(explorer.SavedYMinIndex, 8);
    EXPECT_EQ(explorer.SavedYMin, 30);
    explorer.ChooseFftLength(9);  // no such item
    explorer.ChooseYMin(-1);
    EXPECT_EQ(explorer.FftLength, 256);
    EXPECT_EQ(explorer.SpectrumYMin, 30);
}

TEST_F(BandExplorerTest, FrameView) {
    state.SampleRate = 1000000;
    state.CenterFrequency = 100000000;
    explorer.ChooseFftLength(2);
    explorer.Launch();
    explorer.ChooseYMax(2);
    SpectrumFrame frame = flatFrame(1024, 12);
    frame.Level[0] = 99; // bin 0 is never taken from a frame
    const auto view = explorer.ProcessFrame(frame);
    EXPECT_EQ(view.BinCount, 1024);
    ASSERT_EQ(view.Traces.size(), 1u);
    EXPECT_EQ(view.Traces[0][0], 0.0f);
    EXPECT_EQ(view.Traces[0][1023], 12.0f);
    EXPECT_EQ(view.YMax, 80);
    EXPECT_EQ(view.YMin, -10);
    EXPECT_EQ(view.Caption, " Band width =    1 Mhz");
    EXPECT_EQ(view.Labels.Labels[3].Text, "100.4 Mhz");
    EXPECT_FALSE(view.ShowMarker);
    EXPECT_EQ(explorer.Controls.PeakBinText, "1");
    EXPECT_EQ(explorer.Controls.PeakFrequencyText, "99.50");
    const MouseReadout r = explorer.ReadMouse(512, 3.25);
    EXPECT_EQ(r.Frequency, "100");
    EXPECT_EQ(r.Level, "3.25");
}

// A run at 2.4 MS/s, 1300 MHz, LO 0; H-Line takes its reference
// at 1418 MHz and Stop returns the receiver to 1300 MHz while the chart keeps
// a frame taken at 1418 MHz. Every read-out beside a frame is that frame's;
// then a second run after Stop. Figures: 1.2 MHz below the centre plus
// bin x 2,400,000 / 32768 Hz, speed -(F - 1420.406) / 1420.406 x 299792.458.
TEST_F(BandExplorerTest, ReadoutsBelongToTheFrameShown) {
    SpectrumFrame frame = flatFrame(32768, 10);
    frame.Level[6993] = 50;
    for (int run = 1; run <= 2; ++run) {
        if (run == 1) explorer.Launch();
        else explorer.Start();
        // The chart is empty: nothing beside it.
        EXPECT_EQ(explorer.Controls.FrequencyMarks, "") << run;
        EXPECT_EQ(explorer.Controls.PeakFrequencyText, "") << run;
        EXPECT_EQ(explorer.ReadMouse(16384, 42.5).Frequency, "") << run;

        explorer.ProcessFrame(frame);
        EXPECT_EQ(explorer.Controls.PeakBinText, "6993");
        EXPECT_EQ(explorer.Controls.PeakFrequencyText, "1299.31");
        MouseReadout r = explorer.ReadMouse(16384, 42.5);
        EXPECT_EQ(r.Frequency, "1300");
        EXPECT_EQ(r.Speed, "25413.02");

        explorer.StartHLine("1418", "98");
        // The 1300 MHz frame is still shown, and its read-outs with it.
        EXPECT_EQ(explorer.Controls.PeakFrequencyText, "1299.31");
        EXPECT_EQ(explorer.Controls.Pointer.Speed, "25413.02");
        const BandExplorerView view = explorer.ProcessFrame(frame);
        const char* labels[] = {"1416.8 Mhz", "1417.5 Mhz", "1418.3 Mhz", "1419.0 Mhz"};
        for (int j = 0; j < 4; ++j) EXPECT_EQ(view.Labels.Labels[j].Text, labels[j]);
        EXPECT_EQ(explorer.Controls.FrequencyMarks, view.Labels.Row);
        // The 1300 MHz read-outs went with their frame; the peak is not given
        // while the reference is taken.
        EXPECT_EQ(explorer.Controls.PeakBinText, "");
        EXPECT_EQ(explorer.Controls.PeakFrequencyText, "");
        EXPECT_EQ(explorer.Controls.Pointer.Frequency, "");
        EXPECT_EQ(explorer.Controls.Pointer.Level, "");
        EXPECT_EQ(explorer.Controls.Pointer.Speed, "");

        explorer.Stop();
        EXPECT_EQ(state.CenterFrequency, 1300000000);
        // A frame handed on as the run stopped is not drawn and changes nothing.
        EXPECT_TRUE(explorer.ProcessFrame(frame).Traces.empty());
        EXPECT_EQ(explorer.Controls.PeakFrequencyText, "");
        EXPECT_EQ(explorer.Controls.FrequencyMarks, view.Labels.Row);
        // The pointer over the kept frame reads it at 1418 MHz.
        struct Point {
            double bin;
            const char *mhz, *speed;
        };
        for (const Point& p : {Point{16384, "1418", "507.81"}, Point{6993, "1417.31", "653.45"}}) {
            r = explorer.ReadMouse(p.bin, -3.5);
            EXPECT_EQ(r.Frequency, p.mhz) << run << " bin " << p.bin;
            EXPECT_EQ(r.Speed, p.speed) << run << " bin " << p.bin;
            EXPECT_EQ(r.Level, "-3.5");
            EXPECT_EQ(explorer.Controls.Pointer.Frequency, p.mhz);
        }
    }
}

// The pointer's read-outs stay beside a new frame only while its tuning and
// dB range are those they were read over.
TEST_F(BandExplorerTest, PointerReadoutGoesWithItsFrame) {
    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* mhz;
    };
    const Case cases[] = {
        {"nothing", [] {}, "1300"},
        {"re-tuned", [&] { host.TuneSlider(1420); }, ""},
        {"LO converter", [&] { host.lo = "400"; }, ""},
        {"dB range", [&] { explorer.ChooseYMax(3); }, ""},
    };
    for (const Case& c : cases) {
        host.TuneSlider(1300);
        host.lo = "0";
        explorer.Launch();
        explorer.ProcessFrame(flatFrame(32768, 10));
        ASSERT_EQ(explorer.ReadMouse(16384, 42.5).Frequency, "1300");
        c.apply();
        explorer.ProcessFrame(flatFrame(32768, 10));
        EXPECT_EQ(explorer.Controls.Pointer.Frequency, c.mhz) << c.change;
        EXPECT_EQ(explorer.Controls.Pointer.Level, *c.mhz ? "42.5" : "") << c.change;
        explorer.Stop();
    }
}
