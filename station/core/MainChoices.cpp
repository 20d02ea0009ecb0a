#include "MainChoices.h"

#include "station/core/SettingsFile.h"

#include <iterator>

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
    // The minutes are the settings file's list; with time stamps the speed
    // slider keeps to its slower half.
    static const platform::ChoiceList<TimeStampChoice> list = [] {
        const char* texts[] = {"OFF", "1min", "2min", "4min", "10min"};
        static_assert(std::size(texts) == TimeStampChoiceMinutes.size());
        platform::ChoiceList<TimeStampChoice> out;
        for (size_t i = 0; i < TimeStampChoiceMinutes.size(); ++i) {
            const int32_t minutes = TimeStampChoiceMinutes[i];
            out.push_back({texts[i], {minutes, minutes == 0 ? 300 : 150}});
        }
        return out;
    }();
    return list;
}

int32_t PlotSpeedMaxFor(int timeStampIndex) {
    return platform::choiceValue(TimeStampChoices(), timeStampIndex).value_or(TimeStampChoices()[0].value).plotSpeedMax;
}

} // namespace station
