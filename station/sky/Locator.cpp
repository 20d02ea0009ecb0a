#include "Locator.h"

#include <cmath>

namespace station {

namespace {

// Degrees per character, in character order (longitude, latitude per pair).
// The last four are 5, 2.5, 0.5 and 0.25 minutes of arc written to 16
// decimals, and used with these decimal values.
constexpr double Step[8] = {20, 10, 2, 1, 0.0833333333333333, 0.0416666666666667, 0.0083333333333333,
                            0.0041666666666667};
constexpr char First[8] = {'A', 'A', '0', '0', 'A', 'A', '0', '0'};
constexpr int Count[8] = {18, 18, 10, 10, 24, 24, 10, 10};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::string LatLonToLocator(double latitudeDeg, double longitudeDeg) {
    std::string locator = "AA00AA00";
    double remainder[2] = {longitudeDeg + 180, latitudeDeg + 90};
    for (int i = 0; i < 8; ++i) {
        double& r = remainder[i % 2];
        const double q = std::trunc(r / Step[i]);
        // The top edge (and decimal steps a hair short of the exact fractions)
        // can give one past the last character: it stays in the last cell.
        int n = std::isfinite(q) ? static_cast<int>(std::fmax(0.0, std::fmin(q, Count[i] - 1.0))) : 0;
        locator[static_cast<size_t>(i)] = static_cast<char>(First[i] + n);
        r -= n * Step[i];
    }
    return locator;
}

bool LocatorToLatLon(std::string locator, double& latitudeDeg, double& longitudeDeg) {
    for (char& c : locator) c = upper(c);
    if (locator.size() == 4) locator += "IL";
    if (locator.size() != 6 && locator.size() != 8) return false;
    for (size_t i = 0; i < locator.size(); ++i) {
        const int n = locator[i] - First[i];
        if (n < 0 || n >= Count[i]) return false;
    }
    auto digit = [&locator](size_t i) { return static_cast<double>(locator[i] - First[i]); };
    double longitude = digit(0) * Step[0] - 180 + digit(2) * Step[2] + digit(4) * Step[4];
    double latitude = digit(1) * Step[1] - 90 + digit(3) * Step[3] + digit(5) * Step[5];
    if (locator.size() == 8) {
        longitude += digit(6) * Step[6] + Step[6] / 2;
        latitude += digit(7) * Step[7] + Step[7] / 2;
    } else {
        longitude += 5 * Step[6];
        latitude += 5 * Step[7];
    }
    latitudeDeg = latitude;
    longitudeDeg = longitude;
    return true;
}

} // namespace station
