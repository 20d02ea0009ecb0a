// The daily solar flux list downloaded from the space-weather service: it is
// taken whole or refused, and what is taken is bounded by the list's layout.
// The Sun's noise rise is computed from it as the noise window does.
#include "FuzzCheck.h"

#include "station/sky/SolarFlux.h"

#include <cmath>
#include <cstdint>
#include <string_view>

using namespace station;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SolarFluxParse parse = parseSolarFluxList(bytes);
    FUZZ_CHECK(parse.list.has_value() == parse.error.empty());
    if (!parse.list) return 0;
    const SolarFluxList& list = *parse.list;
    FUZZ_CHECK(size <= SolarFluxListMaxBytes);
    FUZZ_CHECK(list.gridHeading.size() <= 20);
    for (const auto& t : list.observatories) FUZZ_CHECK(t.size() <= 11);
    for (const auto& t : list.times) FUZZ_CHECK(t.size() <= 11);
    for (const auto& t : list.rowLabels) FUZZ_CHECK(t.size() <= 10);
    for (int row = 0; row < SolarFluxRows; ++row)
        for (int col = 0; col < SolarFluxColumns; ++col) {
            FUZZ_CHECK(!list.fieldTexts[size_t(row)][size_t(col)].empty());
            FUZZ_CHECK(list.fieldTexts[size_t(row)][size_t(col)].size() <= 10);
            FUZZ_CHECK(std::isfinite(list.fluxSfu[size_t(row)][size_t(col)]));
        }

    const int best = bestSolarFluxSet(list);
    FUZZ_CHECK(best >= 0 && best < SolarFluxColumns);
    for (double mhz : {10.0, 1420.0, 30000.0}) {
        const SunNoise sun = computeSunNoise(list, mhz, 3.0, 100.0);
        FUZZ_CHECK(sun.bestSet == best);
        FUZZ_CHECK(sun.pointCount >= 0 && sun.pointCount <= SolarFluxRows);
        if (sun.outcome == SunNoiseOutcome::Computed) FUZZ_CHECK(sun.fluxSfu > 0);
    }
    return 0;
}
