#pragma once
// Rules of the plot window that need no widgets: the Y-scale choices and the
// zoom, the X range after a reset, the size presets, the chart caption of a
// measurement, the time markers and the elapsed time that the plot shows
// (date-time values as in platform/core/DateTime.h).
#include "platform/core/ChoiceList.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace station {

struct MeasurementSettings;

// The dB value of a Y-max or Y-min entry and whether that entry is checked
// against the other end of the range first; nothing for no entry.
struct YChoice {
    int32_t db = 0;
    bool checked = false;
};
// "45dB" .. "5dB" and "-5dB" .. "10dB", in list order.
const platform::ChoiceList<YChoice>& YMaxChoices();
const platform::ChoiceList<YChoice>& YMinChoices();
std::optional<YChoice> YMaxChoiceAt(int index);
std::optional<YChoice> YMinChoiceAt(int index);

// Range of the plot speed slider.
constexpr int32_t PlotSpeedMinPosition = 5;
constexpr int32_t PlotSpeedMaxPosition = 300;

// Full Y range of the plot, dB.
constexpr int32_t PlotYMinDb = -5;
constexpr int32_t PlotYMaxDb = 45;
// X span of the plot, readings.
constexpr int32_t PlotXSpan = 500;

// The Y range of a zoom press: centre + step - 5 .. centre - step + 5, so
// presses 0..4 give spans of 10, 8, 6, 4 and 2 dB and press 5 an empty range.
struct YRange {
    int32_t min = 0, max = 0;
};
YRange ZoomRange(int32_t centreDb, int32_t zoomStep);

// X range after "Reset": 500 readings ending at the larger of the start
// maximum and the newest reading.
struct XRange {
    int32_t min = 0, max = 0;
};
XRange XResetRange(int32_t xMaxStart, int32_t chartPointCount);

// Size presets of the plot window: client width and height and chart width
// at size levels 0, 1 and 2; nothing at any other level.
enum class PlotPreset { Big, Default, Medium };
struct PlotPresetSize {
    int width = 0, height = 0, chartWidth = 0;
};
std::optional<PlotPresetSize> PlotPresetSizeAt(PlotPreset preset, int level);
// "Big" only on screens at least this wide.
constexpr int BigPresetMinScreenWidth = 1920;

// "SARVEN HOLT  Freq=1420Mhz,  gain=24.5dB, MSPS=2.4": frequency with the LO
// in whole MHz, gain slider position / 2 and the sample rate in MS/s, each in
// its shortest form. Throws EConvertError when the LO text is no integer.
QString MeasurementChartCaption(const MeasurementSettings& settings);

// The system's long time text without a zone ("14:05:33"), and the date and
// time text of the plot's clock fields.
QString LongTimeText(const QTime& time);
QString DateTimeText(double dateTime);

// Elapsed time between two date-time values: the absolute difference rounded
// to the millisecond, within one day.
struct ElapsedParts {
    int hour = 0, min = 0, sec = 0;
};
ElapsedParts ElapsedBetween(double startTime, double currentTime);
// "hh:mm:ss", two digits each.
QString ElapsedText(const ElapsedParts& parts);

// The time-marker rule of one tick: with markers every `minutes` (0 = off),
// a marker is due when minutes x count equals the elapsed minute; it is drawn
// only when more than 10 points are plotted, but the count advances either
// way, and it returns to 0 once minutes x count reaches 60.
struct TimeMarkerStep {
    bool due = false;  // the count advanced
    bool draw = false; // text and arrow go on the chart
    int32_t count = 0; // the new count
};
TimeMarkerStep TimeMarkerStepFor(int32_t minutes, int32_t count, int32_t elapsedMin, int32_t chartPointCount);
// The marker's label: the first five characters of the long time text,
// stopping before its second ":" ("14:05:33" gives "14:05", "9:05:33" gives
// "9:05").
QString TimeMarkerLabel(const QString& longTimeText);

// The repaint of a tick: only when the chart has changed since its last
// picture, and at most once per LiveRepaintIntervalMs. At the fastest plot
// speed points come faster than a screen shows them and each picture costs
// about half a millisecond; a change not painted now is painted by a later
// tick (25 pictures a second).
constexpr int64_t LiveRepaintIntervalMs = 40;
bool LiveRepaintDue(bool pictureStale, int64_t nowMs, int64_t lastRepaintMs);

} // namespace station
