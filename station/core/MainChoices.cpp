#include "MainChoices.h"

#include "station/core/SettingsFile.h"

namespace station {

const platform::ChoiceList<uint32_t>& SampleRateChoices() {
    static const platform::ChoiceList<uint32_t> list{
        {"2.4 MSPS", SampleRates[0]}, {"1.0 MSPS", SampleRates[1]}, {"0.3 MSPS", SampleRates[2]}};
    return list;
}

const platform::ChoiceList<int32_t>& MovingAverageChoices() {
    static const platform::ChoiceList<int32_t> list = [] {
        // The entry names the length less the reading in the middle.
        platform::ChoiceList<int32_t> out;
        for (int32_t length : MovingAverageLengths) out.push_back({std::to_string(length - 1), length});
        return out;
    }();
    return list;
}

const platform::ChoiceList<TimeStampChoice>& TimeStampChoices() {
    static const platform::ChoiceList<TimeStampChoice> list{
        {"OFF", {0, 300}}, {"1min", {1, 150}}, {"2min", {2, 150}}, {"4min", {4, 150}}, {"10min", {10, 150}}};
    return list;
}

int32_t PlotSpeedMaxFor(int timeStampIndex) {
    return platform::choiceValue(TimeStampChoices(), timeStampIndex).value_or(TimeStampChoices()[0].value).plotSpeedMax;
}

} // namespace station
