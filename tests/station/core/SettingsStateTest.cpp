#include "station/core/SettingsFile.h"
#include "station/core/SettingsState.h"
#include "station/core/StationState.h"

#include <gtest/gtest.h>

using namespace station;

namespace {

// The file text of `s`, the widget-held values taken from `widgets`: what
// the state cannot carry is compared through the file's own text.
std::string fileOf(StationSettings s, const StationSettings& widgets) {
    s.GainPosition = widgets.GainPosition;
    s.FrequencyPosition = widgets.FrequencyPosition;
    s.SampleRateIndex = widgets.SampleRateIndex;
    s.MovingAverageIndex = widgets.MovingAverageIndex;
    s.TimeStampIndex = widgets.TimeStampIndex;
    s.MainTop = widgets.MainTop;
    s.MainLeft = widgets.MainLeft;
    return encodeSettings(s, {});
}

} // namespace

// Every value the state keeps goes in and comes back unchanged; values are
// away from the defaults and exact in single precision, so a field that is
// dropped, swapped with another or narrowed shows.
TEST(SettingsState, EveryKeptValueMakesTheRoundTrip) {
    StationSettings in;
    in.LocationName = "Elsewhere";
    in.Latitude = 45.5;
    in.Longitude = -7.25;
    in.LatitudeDeg = 45;
    in.LatitudeMin = 30;
    in.LatitudeSec = 1.5;
    in.LatitudeHemisphere = "N";
    in.LongitudeDeg = 7;
    in.LongitudeMin = 15;
    in.LongitudeSec = 2.5;
    in.LongitudeHemisphere = "W";
    in.QraLocator = "IN95AM";
    in.SampleRate = 1000000;
    in.CenterFrequency = 1420000000;
    in.MovingAverageLength = 201;
    in.PlotSpeedPosition = 120;
    in.YMaxIndex = 3;
    in.YMinIndex = 2;
    in.MeterScaleIndex = 5;
    int32_t n = 11;
    for (int32_t* f : {&in.PlotWindowTopPx, &in.PlotWindowLeftPx, &in.ScanWindowTopPx, &in.ScanWindowLeftPx, &in.RevisionHistoryWindowTopPx, &in.RevisionHistoryWindowLeftPx,
                       &in.BandExplorerWindowTopPx, &in.BandExplorerWindowLeftPx, &in.MeterWindowTopPx, &in.MeterWindowLeftPx, &in.LocationWindowTopPx, &in.LocationWindowLeftPx,
                       &in.SkyExplorerWindowTopPx, &in.SkyExplorerWindowLeftPx, &in.NoiseHorizonWindowTopPx, &in.NoiseHorizonWindowLeftPx, &in.ReceiveChainWindowTopPx, &in.ReceiveChainWindowLeftPx,
                       &in.NoisePredictionWindowTopPx, &in.NoisePredictionWindowLeftPx})
        *f = n++;
    in.Presets[1] = {"Zenith", 1, 180.5, 89.5};
    in.ScanAzMinIndex = 1;
    in.ScanAzMaxIndex = 30;
    in.ScanElMinIndex = 2;
    in.ScanElMaxIndex = 7;
    in.HorizonAzMin = 10;
    in.HorizonAzMinIndex = 1;
    in.HorizonAzMax = 300;
    in.HorizonAzMaxIndex = 30;
    in.HorizonElMin = 5;
    in.HorizonElMinIndex = 1;
    in.HorizonElMax = 80;
    in.HorizonElMaxIndex = 8;
    in.HorizonDampingMs = 250;
    in.HorizonDampingIndex = 2;
    in.HorizonStep = 5;
    in.HorizonAccuracyIndex = 1;
    in.HorizonAccuracy = 0.5;
    in.ScanAccuracyIndex = 2;
    in.ScanAccuracy = 0.25;
    in.ScanDampingIndex = 1;
    in.ScanDampingMs = 300;
    in.ScanStepIndex = 4;
    in.ScanStep = 2.5;
    in.LoFrequencyMhz = 116;
    in.MainWindowSizeSteps = 1;
    in.MeterWindowSizeSteps = -2;
    in.PlotWindowSizeSteps = 2;
    in.ScanWindowSizeSteps = 3;
    in.BandExplorerWindowSizeSteps = 4;
    in.LocationWindowSizeSteps = 1;
    in.SkyExplorerWindowSizeSteps = 2;
    in.NoiseHorizonWindowSizeSteps = 3;
    in.SpareSizeSteps = 1;
    in.NoisePredictionWindowSizeSteps = 2;
    in.DishDiameter = 3.5;
    in.DishEfficiency = 55;
    in.RxFrequency = 1420;
    in.LossBeforeLna = 0.25;
    in.LnaNoiseFigure = 0.5;
    in.LnaGain = 30;
    in.LossAfterLna = 1.5;
    in.ReceiverNoiseFigure = 6;
    in.TSky = 8;
    in.TSpillover = 20;
    in.Bandwidth = 2000;
    in.DataDir = "/data/noise";

    StationState state;
    applySettingsToState(in, state);
    state.DataDir = in.DataDir; // bound by the window, which checks the folder
    EXPECT_EQ(fileOf(settingsFromState(state), in), fileOf(in, in));
}

// Without a file the state holds the settings' own defaults: one place.
TEST(SettingsState, NoFileValuesAreTheSettingsDefaults) {
    StationState state;
    applyNoFileValues(state);
    const StationSettings defaults;
    EXPECT_EQ(fileOf(settingsFromState(state), defaults), fileOf(defaults, defaults));
    EXPECT_EQ(state.SampleRate.load(), 2400000u); // a value that once lived in two places
}
