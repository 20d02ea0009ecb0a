#pragma once
// Rules of the noise readings meter that need no window: its scale choices
// and its size levels.
#include "platform/core/ChoiceList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace station {

// A reading, hold or deviation as the plot and meter windows show it: dB
// with two decimals ("00.00").
std::string MeterReadout(float db);

// "Scale 40dB" .. "Scale 1dB" with their dB, in list order.
const platform::ChoiceList<int32_t>& MeterScaleChoices();
// Half the span, in dB, of scale entry `index` (the range is -dB .. +dB);
// 0 when `index` is no entry of the list.
int32_t MeterScaleDbAt(int index);

// Size levels: a positive level is that many 75/100 steps smaller than
// designed, a negative one larger. When the window is created, levels -3 to
// -1 enlarge it that many steps, positive levels shrink it one step for each
// of level > 0, > 1, > 2 and > 3 (at most four), and any other level leaves
// it as designed.
int32_t MeterCreationSteps(int32_t level);
// "+" acts while the level is not exactly -3, "-" while it is below 3.
inline bool MeterCanEnlarge(int32_t level) { return level != -3; }
inline bool MeterCanShrink(int32_t level) { return level < 3; }

} // namespace station
