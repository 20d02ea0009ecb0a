#pragma once
// What the settings file keeps of the station state, both ways. The values
// that widgets hold (slider positions, list choices, the main window's place,
// the live places of open windows, the data folder as shown) are set by the
// main window around these.
#include "station/core/SettingsFile.h"
#include "station/core/StationState.h"

namespace station {

// The state's kept fields, window places, rotator presets and LO converter
// from `settings`.
void applySettingsToState(const StationSettings& settings, StationState& state);

// The same fields of `state` back into settings; the widget-held values keep
// their no-file values.
StationSettings settingsFromState(const StationState& state);

// The values that hold without a settings file: StationSettings' own, which
// are the one place they are written. The location is not among them: the
// built-in location comes from setConstructionDefaults.
void applyNoFileValues(StationState& state);

} // namespace station
