// A Maidenhead locator typed or loaded from a location record: a position
// comes out only for a valid locator, it lies on the globe, and the locator
// of that position is the same cell again.
#include "FuzzCheck.h"

#include "station/sky/Locator.h"

#include <cmath>
#include <cstdint>
#include <string>

using namespace station;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    double lat = 1234, lon = 5678;
    if (!LocatorToLatLon(text, lat, lon)) {
        FUZZ_CHECK(lat == 1234 && lon == 5678); // untouched
        return 0;
    }
    FUZZ_CHECK(size == 4 || size == 6 || size == 8);
    FUZZ_CHECK(std::isfinite(lat) && std::isfinite(lon));
    FUZZ_CHECK(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180);

    std::string cell = text;
    for (char& c : cell) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (cell.size() == 4) cell += "IL";
    const std::string locator = LatLonToLocator(lat, lon);
    FUZZ_CHECK(locator.size() == 8);
    FUZZ_CHECK(locator.compare(0, cell.size(), cell) == 0);
    double lat2 = 0, lon2 = 0;
    FUZZ_CHECK(LocatorToLatLon(locator, lat2, lon2));
    FUZZ_CHECK(LatLonToLocator(lat2, lon2) == locator);
    return 0;
}
