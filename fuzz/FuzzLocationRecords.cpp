// The locations section of a hand-edited settings file: each ten-line record
// decodes to a location or to a conversion error, and a location on the globe
// with whole degrees, minutes and seconds writes a record that decodes to the
// same location (the position to the record's 4 decimals).
#include "FuzzCheck.h"

#include "platform/core/Errors.h"
#include "station/core/SettingsFile.h"
#include "station/sky/LocationRecords.h"

#include <cmath>
#include <cstdint>
#include <string_view>

using namespace station;

namespace {

bool whole(double v) { return std::isfinite(v) && std::trunc(v) == v; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto section = splitLines(bytes);
    const auto list = locationListOf(section);
    FUZZ_CHECK(list.size() == (section.size() + LocationRecordLines - 1) / LocationRecordLines);
    for (size_t i = 0; i < list.size(); ++i) {
        LocationRecord r;
        try {
            r = decodeLocationRecord(section, i);
        } catch (const platform::EConvertError&) {
            continue;
        }
        FUZZ_CHECK(r.Name.size() <= LocationNameColumns);
        FUZZ_CHECK(list[i].compare(0, r.Name.size(), r.Name) == 0);
        if (!positionRefusal(r.Latitude, r.Longitude).empty()) continue;
        if (!whole(r.LatitudeDeg) || !whole(r.LatitudeMin) || !whole(r.LatitudeSec) || !whole(r.LongitudeDeg) ||
            !whole(r.LongitudeMin) || !whole(r.LongitudeSec))
            continue;
        const auto lines = encodeLocationRecord(r);
        FUZZ_CHECK(lines.size() == static_cast<size_t>(LocationRecordLines));
        const LocationRecord back = decodeLocationRecord(lines, 0); // a written record always reads
        FUZZ_CHECK(back.Name == paddedLocationName(r.Name));
        FUZZ_CHECK(std::fabs(back.Latitude - r.Latitude) <= 0.00005 + 1e-9);
        FUZZ_CHECK(std::fabs(back.Longitude - r.Longitude) <= 0.00005 + 1e-9);
        FUZZ_CHECK(back.LatitudeDeg == r.LatitudeDeg && back.LatitudeMin == r.LatitudeMin &&
                   back.LatitudeSec == r.LatitudeSec && back.LongitudeDeg == r.LongitudeDeg &&
                   back.LongitudeMin == r.LongitudeMin && back.LongitudeSec == r.LongitudeSec);
        FUZZ_CHECK(back.LatitudeHemisphere == r.LatitudeHemisphere && back.LongitudeHemisphere == r.LongitudeHemisphere);
        FUZZ_CHECK(back.QraLocator == r.QraLocator);
        FUZZ_CHECK(encodeLocationRecord(back) == lines);
    }
    return 0;
}
