/*
 * Rules of the meter that need no window: the two-decimal read-out text, a fixed list of scale
 * entries with their dB, and how a saved size level becomes size steps at creation.
 */
#include "NoiseMeter.h"

#include "platform/core/NumberFormat.h"

#include <array>

namespace station {

std::string MeterReadout(float db) { return platform::FormatFloat("00.00", db); }

const platform::ChoiceList<int32_t>& MeterScaleChoices() {
    // Built once, on first call, in list order.
    static const platform::ChoiceList<int32_t> list = [] {
        platform::ChoiceList<int32_t> out;
        for (int32_t db : {40, 35, 30, 25, 20, 15, 10, 5, 2, 1}) out.push_back({"Scale " + std::to_string(db) + "dB", db});
        return out;
    }();
    return list;
}

int32_t MeterScaleDbAt(int index) { return platform::choiceValue(MeterScaleChoices(), index).value_or(0); }

int32_t MeterCreationSteps(int32_t level) {
    // For example, -2 gives -2, 5 gives 4 and -7 gives 0.
    if (level >= -3 && level <= -1) return level;
    int32_t steps = 0;
    for (int32_t above : {0, 1, 2, 3})
        if (level > above) ++steps;
    return steps;
}

} // namespace station
