// A hand-edited settings file "SarvenholtDB.txt": reading it must end in
// values or a conversion error, and "Save settings" after a start must write
// a file that reads back to the same file and keeps every location line.
// The values that the windows compute from it at start-up are computed too.
#include "FuzzCheck.h"

#include "platform/core/Errors.h"
#include "station/core/SettingsFile.h"
#include "station/core/SystemFrequency.h"
#include "station/mapping/HorizonGrid.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace station;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = splitLines(bytes);
    if (!hasValidHeader(lines)) return 0;
    StationSettings s;
    try {
        s = parseSettings(lines);
    } catch (const platform::EConvertError&) {
        return 0;
    }
    normaliseSettings(s);
    systemFrequencyMhz(s.LoFrequencyMhz, s.CenterFrequency);
    horizonSampleCount(s.HorizonAzMin, s.HorizonAzMax, s.HorizonElMin, s.HorizonElMax, s.HorizonStep);

    const auto locations = locationLinesOf(lines);
    const std::string saved = encodeSettings(s, locations);
    const auto savedLines = splitLines(saved);
    FUZZ_CHECK(hasValidHeader(savedLines));
    FUZZ_CHECK(savedLines.size() == static_cast<size_t>(SettingsValueLines) + 1 + locations.size());
    FUZZ_CHECK(locationLinesOf(savedLines) == locations);

    StationSettings again = parseSettings(savedLines); // a saved file always reads
    normaliseSettings(again);
    FUZZ_CHECK(encodeSettings(again, locationLinesOf(savedLines)) == saved);
    return 0;
}
