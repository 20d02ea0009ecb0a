/*
 * Moves values between the settings record and the shared station state, in both directions, using
 * one list of field pairs per group. Each list function walks its pairs in a fixed order and hands
 * every settings field, together with its state field, to a copy callable. intoState and
 * intoSettings both wrap assignField but take each pair in opposite roles, so the same lists copy
 * settings into state or state into settings. assignField reads atomic sources through load() and
 * stores into atomic targets, converting the value type on the way. Rotator presets are copied by
 * hand outside the lists, and so is the data folder when settings are built.
 */
#include "SettingsState.h"

namespace station {

namespace {

// Copies a settings value into a state field or back, across the atomic and
// single-precision fields of the state.
template <typename T>
auto plainValue(const T& v) {
    // The requires-expression picks the branch at compile time: any type with load(), such as the
    // state's std::atomic fields, is read through it. The result is therefore always a plain value
    // and never the atomic itself, which could not be copied out.
    if constexpr (requires { v.load(); }) return v.load();
    else return v;
}

// Converts as well as copies. For an atomic target the value is cast to the type its load()
// returns and then stored; for a plain target it is cast to the target type. For example, a double
// value headed for an AtomicSingle field is stored as a float, and on the way back that float is
// cast to the settings field's type.
template <typename To, typename From>
void assignField(To& to, const From& from) {
    if constexpr (requires { to.load(); })
        to.store(static_cast<decltype(to.load())>(plainValue(from)));
    else
        to = static_cast<To>(plainValue(from));
}

// The station location, kept under one name in the settings and the state;
// `copy` is called with each settings field and its state field.
template <typename Settings, typename State, typename Copy>
void locationFields(Settings& s, State& st, Copy copy) {
    // Both the decimal degrees and the degree, minute, second and hemisphere parts are copied.
    // Nothing here derives one form from the other, so they agree only as far as they already did
    // at the source.
    copy(s.LocationName, st.LocationName);
    copy(s.Latitude, st.Latitude);
    copy(s.Longitude, st.Longitude);
    copy(s.LatitudeDeg, st.LatitudeDeg);
    copy(s.LatitudeMin, st.LatitudeMin);
    copy(s.LatitudeSec, st.LatitudeSec);
    copy(s.LatitudeHemisphere, st.LatitudeHemisphere);
    copy(s.LongitudeDeg, st.LongitudeDeg);
    copy(s.LongitudeMin, st.LongitudeMin);
    copy(s.LongitudeSec, st.LongitudeSec);
    copy(s.LongitudeHemisphere, st.LongitudeHemisphere);
    copy(s.QraLocator, st.QraLocator);
}

// The other values kept under one name, whose settings defaults are the
// values without a file.
template <typename Settings, typename State, typename Copy>
void valueFields(Settings& s, State& st, Copy copy) {
    // Every field named here must exist under the same name in both StationSettings and
    // StationState, with types that convert by static_cast. A field added to one side only makes
    // this template fail to compile rather than being skipped.
    copy(s.SampleRate, st.SampleRate);
    copy(s.CenterFrequency, st.CenterFrequency);
    copy(s.MovingAverageLength, st.MovingAverageLength);
    copy(s.PlotSpeedPosition, st.PlotSpeedPosition);
    copy(s.YMaxIndex, st.YMaxIndex);
    copy(s.YMinIndex, st.YMinIndex);
    copy(s.MeterScaleIndex, st.MeterScaleIndex);
    copy(s.ScanAzMinIndex, st.ScanAzMinIndex);
    copy(s.ScanAzMaxIndex, st.ScanAzMaxIndex);
    copy(s.ScanElMinIndex, st.ScanElMinIndex);
    copy(s.ScanElMaxIndex, st.ScanElMaxIndex);
    copy(s.HorizonAzMin, st.HorizonAzMin);
    copy(s.HorizonAzMinIndex, st.HorizonAzMinIndex);
    copy(s.HorizonAzMax, st.HorizonAzMax);
    copy(s.HorizonAzMaxIndex, st.HorizonAzMaxIndex);
    copy(s.HorizonElMin, st.HorizonElMin);
    copy(s.HorizonElMinIndex, st.HorizonElMinIndex);
    copy(s.HorizonElMax, st.HorizonElMax);
    copy(s.HorizonElMaxIndex, st.HorizonElMaxIndex);
    copy(s.HorizonDampingMs, st.HorizonDampingMs);
    copy(s.HorizonDampingIndex, st.HorizonDampingIndex);
    copy(s.HorizonStep, st.HorizonStep);
    copy(s.HorizonAccuracyIndex, st.HorizonAccuracyIndex);
    copy(s.HorizonAccuracy, st.HorizonAccuracy);
    copy(s.ScanAccuracyIndex, st.ScanAccuracyIndex);
    copy(s.ScanAccuracy, st.ScanAccuracy);
    copy(s.ScanDampingIndex, st.ScanDampingIndex);
    copy(s.ScanDampingMs, st.ScanDampingMs);
    copy(s.ScanStepIndex, st.ScanStepIndex);
    copy(s.ScanStep, st.ScanStep);
    copy(s.MainWindowSizeSteps, st.MainWindowSizeSteps);
    copy(s.MeterWindowSizeSteps, st.MeterWindowSizeSteps);
    copy(s.PlotWindowSizeSteps, st.PlotWindowSizeSteps);
    copy(s.ScanWindowSizeSteps, st.ScanWindowSizeSteps);
    copy(s.BandExplorerWindowSizeSteps, st.BandExplorerWindowSizeSteps);
    copy(s.LocationWindowSizeSteps, st.LocationWindowSizeSteps);
    copy(s.SkyExplorerWindowSizeSteps, st.SkyExplorerWindowSizeSteps);
    copy(s.NoiseHorizonWindowSizeSteps, st.NoiseHorizonWindowSizeSteps);
    copy(s.SpareSizeSteps, st.SpareSizeSteps);
    copy(s.NoisePredictionWindowSizeSteps, st.NoisePredictionWindowSizeSteps);
    copy(s.DishDiameter, st.DishDiameter);
    copy(s.DishEfficiency, st.DishEfficiency);
    copy(s.RxFrequency, st.RxFrequency);
    copy(s.LossBeforeLna, st.LossBeforeLna);
    copy(s.LnaNoiseFigure, st.LnaNoiseFigure);
    copy(s.LnaGain, st.LnaGain);
    copy(s.LossAfterLna, st.LossAfterLna);
    copy(s.ReceiverNoiseFigure, st.ReceiverNoiseFigure);
    copy(s.TSky, st.TSky);
    copy(s.TSpillover, st.TSpillover);
    copy(s.Bandwidth, st.Bandwidth);
}

// Location first, then the other values. applyNoFileValues uses valueFields on its own, which is
// why the location sits in a list of its own.
template <typename Settings, typename State, typename Copy>
void keptFields(Settings& s, State& st, Copy copy) {
    locationFields(s, st, copy);
    valueFields(s, st, copy);
}

// Window places kept in the state while the windows are closed.
template <typename Settings, typename State, typename Copy>
void placeFields(Settings& s, State& st, Copy copy) {
    // Not part of keptFields, so applyNoFileValues leaves the window places and the LO frequency
    // as they are.
    copy(s.PlotWindowTopPx, st.PlotWindowTopPx);
    copy(s.PlotWindowLeftPx, st.PlotWindowLeftPx);
    copy(s.ScanWindowTopPx, st.ScanWindowTopPx);
    copy(s.ScanWindowLeftPx, st.ScanWindowLeftPx);
    copy(s.RevisionHistoryWindowTopPx, st.RevisionHistoryWindowTopPx);
    copy(s.RevisionHistoryWindowLeftPx, st.RevisionHistoryWindowLeftPx);
    copy(s.BandExplorerWindowTopPx, st.BandExplorerWindowTopPx);
    copy(s.BandExplorerWindowLeftPx, st.BandExplorerWindowLeftPx);
    copy(s.MeterWindowTopPx, st.MeterWindowTopPx);
    copy(s.MeterWindowLeftPx, st.MeterWindowLeftPx);
    copy(s.LocationWindowTopPx, st.LocationWindowTopPx);
    copy(s.LocationWindowLeftPx, st.LocationWindowLeftPx);
    copy(s.SkyExplorerWindowTopPx, st.SkyExplorerWindowTopPx);
    copy(s.SkyExplorerWindowLeftPx, st.SkyExplorerWindowLeftPx);
    copy(s.NoiseHorizonWindowTopPx, st.NoiseHorizonWindowTopPx);
    copy(s.NoiseHorizonWindowLeftPx, st.NoiseHorizonWindowLeftPx);
    copy(s.ReceiveChainWindowTopPx, st.ReceiveChainWindowTopPx);
    copy(s.ReceiveChainWindowLeftPx, st.ReceiveChainWindowLeftPx);
    copy(s.NoisePredictionWindowTopPx, st.NoisePredictionWindowTopPx);
    copy(s.NoisePredictionWindowLeftPx, st.NoisePredictionWindowLeftPx);
    copy(s.LoFrequencyMhz, st.LoFrequencyMhz);
}

// The parameter order is the whole difference. The lists call copy(settings field, state field),
// so intoState reads the settings field and writes the state, while intoSettings writes the
// settings field from the state. Swapping either lambda's parameters would reverse every copy made
// through it.
const auto intoState = [](const auto& from, auto& to) { assignField(to, from); };
const auto intoSettings = [](auto& to, const auto& from) { assignField(to, from); };

} // namespace

// Reads s.Presets at every index of the state's RotatorPresets, so Presets must have at least that
// many entries. Preset angles are narrowed to float. The data folder is not taken from the
// settings here.
void applySettingsToState(const StationSettings& s, StationState& st) {
    keptFields(s, st, intoState);
    placeFields(s, st, intoState);
    for (size_t i = 0; i < st.RotatorPresets.size(); ++i) {
        st.RotatorPresets[i].Name = s.Presets[i].Name;
        st.RotatorPresets[i].Enabled = s.Presets[i].Enabled;
        st.RotatorPresets[i].Azimuth = static_cast<float>(s.Presets[i].Azimuth);
        st.RotatorPresets[i].Elevation = static_cast<float>(s.Presets[i].Elevation);
    }
}

// Starts from a default-constructed StationSettings, so every settings field not written below
// keeps its default. The state argument is const, so the list templates deduce a const State and
// only read from it.
StationSettings settingsFromState(const StationState& st) {
    StationSettings s;
    keptFields(s, st, intoSettings);
    placeFields(s, st, intoSettings);
    for (size_t i = 0; i < st.RotatorPresets.size(); ++i) {
        s.Presets[i].Name = st.RotatorPresets[i].Name;
        s.Presets[i].Enabled = st.RotatorPresets[i].Enabled;
        s.Presets[i].Azimuth = st.RotatorPresets[i].Azimuth;
        s.Presets[i].Elevation = st.RotatorPresets[i].Elevation;
    }
    // DataDir travels only in this direction; applySettingsToState leaves the state's folder
    // alone.
    s.DataDir = st.DataDir;
    return s;
}

// A default-constructed StationSettings carries the no-file values. Only valueFields is applied,
// so the state's location, window places, LO frequency and presets are untouched.
void applyNoFileValues(StationState& st) {
    const StationSettings defaults;
    valueFields(defaults, st, intoState);
}

} // namespace station
