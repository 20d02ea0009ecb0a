#pragma once
// The daily solar radio flux list of the NOAA space-weather service
// ("rad.txt", kept locally as "SunFlowNoaa.txt"): a strict, bounded parser
// that takes the whole list or refuses it, the choice of the observatory
// column with the fewest missing readings, and the Sun's expected noise rise
// at the receiving frequency.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace station {

inline constexpr const char* SunFluxCopyName = "SunFlowNoaa.txt";
// Far above a real list (a few kilobytes); a larger file is not a flux list.
inline constexpr size_t SolarFluxListMaxBytes = 64 * 1024;

inline constexpr int SolarFluxRows = 9;
inline constexpr int SolarFluxColumns = 7;
// The list's frequency rows, always in this order.
inline constexpr std::array<double, SolarFluxRows> SolarFluxFrequenciesMhz = {245,  410,  610,  1415, 2695,
                                                                             2800, 4995, 8800, 15400};

struct SolarFluxList {
    std::string gridHeading;                 // first 20 characters of line 27
    std::array<std::string, 10> observatories; // heading slices of line 11
    std::array<std::string, 10> times;         // heading slices of line 12
    std::array<std::string, SolarFluxRows> rowLabels; // positions 1 to 10 of lines 28 to 36
    // The reading fields as the list writes them (10 characters each) and
    // their values in solar flux units (1e-22 W m^-2 Hz^-1); negative = missing.
    std::array<std::array<std::string, SolarFluxColumns>, SolarFluxRows> fieldTexts;
    std::array<std::array<float, SolarFluxColumns>, SolarFluxRows> fluxSfu{};
};

struct SolarFluxParse {
    std::optional<SolarFluxList> list;
    std::string error; // why the list was refused, for the user
};

// Lines end with LF or CR LF. Lines 1 to 10 and 13 to 26 are skipped; the
// list must have at least 36 lines, line 11 at most 199 characters and the
// other lines used at most 99, every reading field a number; otherwise the
// whole list is refused.
SolarFluxParse parseSolarFluxList(std::string_view bytes);

// The column (0 to 6) with the fewest negative readings; ties go to the lowest
// column and a list missing every reading gives 0.
int bestSolarFluxSet(const SolarFluxList& list);

enum class SunNoiseOutcome {
    Computed,
    NoReadings,   // every best-set reading is -1: the observatories did not report yet
    TooFewPoints, // fewer than two usable readings: nothing to interpolate
    NoFlux,       // the straight continuation falls to 0 or below at this frequency
};

struct SunNoise {
    int bestSet = 0;
    // Integer part (toward zero) of each row's best-set reading, shown in the grid.
    std::array<int, SolarFluxRows> bestSetWhole{};
    int pointCount = 0;       // rows whose integer part is above 0
    bool fewReadings = false; // fewer than 5 points: the result is doubtful
    SunNoiseOutcome outcome = SunNoiseOutcome::Computed;
    double fluxSfu = 0;
    double fluxJy = 0;
    double yFactorDb = 0;
};

// The best set's readings interpolated to the receiving frequency by a
// natural cubic spline (straight beyond the end points), in Jy, and the
// Y-factor for that flux.
SunNoise computeSunNoise(const SolarFluxList& list, double rxFrequencyMhz, double effectiveApertureM2,
                         double systemNoiseTempK);

} // namespace station
