#pragma once
// The fixed radio sources of the station's catalogue and the trackers that
// follow them.
#include <QString>

#include <array>

namespace station {

// One fixed radio source.
struct SkySource {
    QString RaText;     // right ascension "hh:mm:ss"
    double RaHours = 0; // right ascension, hours
    double Dec = 0;     // declination, degrees, north positive
};

constexpr int SkySourceCount = 8;

// Cygnus A, Taurus A, Virgo A, Cassiopeia A, Sagittarius A, 3C273,
// FRB 20220912A, FRB 20201124A.
void fillSkySources(std::array<SkySource, SkySourceCount>& sources);

namespace sky {

// One fixed-source tracker: the sky explorer's target index it answers to,
// the name it shows and its entry in the catalogue.
struct FixedSourceTracker {
    int targetIndex;
    const char* name;
    int sourceIndex;
};

// The trackers of timers 6 to 13, in timer order.
inline constexpr std::array<FixedSourceTracker, 8> FixedSourceTrackers{{
    {2, "Cygnus A", 0},
    {3, "Taurus A", 1},
    {4, "Cassiopeia A", 3},
    {5, "Sagittarius A", 4},
    {6, "Virgo A", 2},
    {7, "3C273", 5},
    {8, "FRB 20220912A", 6},
    {9, "FRB 20201124A", 7},
}};

} // namespace sky
} // namespace station
