#pragma once
// The main window's choice lists: sample rate, moving-average length and
// time stamps, with the values each entry selects.
#include "platform/core/ChoiceList.h"

#include <cstdint>

namespace station {

// samples/s: "2.4 MSPS", "1.0 MSPS", "0.3 MSPS".
const platform::ChoiceList<uint32_t>& SampleRateChoices();
// Readings averaged: "10" shows 11, "50" 51, ... "400" 401.
const platform::ChoiceList<int32_t>& MovingAverageChoices();

// A time stamp every `minutes` (0: none). Time stamps need the slower half of
// the plot-speed range, so the speed slider ends at `plotSpeedMax`.
struct TimeStampChoice {
    int32_t minutes = 0;
    int32_t plotSpeedMax = 300;
};
// "OFF", "1min", "2min", "4min", "10min".
const platform::ChoiceList<TimeStampChoice>& TimeStampChoices();
// The plot-speed end for a time-stamp entry; nothing chosen counts as "OFF".
int32_t PlotSpeedMaxFor(int timeStampIndex);

} // namespace station
