#include "NoiseMeter.h"

#include <array>

namespace station {

namespace {
constexpr std::array<int32_t, 10> ScaleDb{40, 35, 30, 25, 20, 15, 10, 5, 2, 1};
} // namespace

std::vector<std::string> MeterScaleTexts() {
    std::vector<std::string> out;
    for (int32_t db : ScaleDb) out.push_back("Scale " + std::to_string(db) + "dB");
    return out;
}

int32_t MeterScaleDbAt(int index) {
    if (index < 0 || index >= static_cast<int>(ScaleDb.size())) return 0;
    return ScaleDb[static_cast<size_t>(index)];
}

int32_t MeterCreationSteps(int32_t level) {
    if (level >= -3 && level <= -1) return level;
    int32_t steps = 0;
    for (int32_t above : {0, 1, 2, 3})
        if (level > above) ++steps;
    return steps;
}

} // namespace station
