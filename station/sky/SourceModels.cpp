/*
 * Holds the flux tables of six radio sources and a flux model of the Moon. Three sources share one
 * frequency table, whose columns a compile-time template splits into FluxPoint arrays.
 * sourceFluxTable picks a table, and sourceFluxJy copies it into two vectors and evaluates a
 * natural cubic spline only inside its frequency range. For the Moon, moonPhaseFactor feeds
 * moonTemperatureK, whose result the caller passes to moonFluxJy.
 */
#include "SourceModels.h"

#include "platform/core/Errors.h"
#include "platform/core/NaturalCubicSpline.h"

#include <array>
#include <vector>

namespace station {

namespace {

// Flux densities of Cygnus A, Taurus A and Virgo A at shared frequencies.
struct SharedRow {
    double mhz, cygnus, taurus, virgo;
};
constexpr SharedRow SharedTable[] = {
    {300, 6375, 1311, 736},  {400, 4948, 1221, 583},  {500, 4065, 1156, 486},  {900, 2422, 1000, 301},
    {1000, 2207, 974, 276},  {1100, 2029, 951, 256},  {1200, 1880, 931, 238},  {1300, 1752, 913, 223},
    {1400, 1641, 896, 210},  {1900, 1187, 831, 164},  {2000, 1116, 821, 157},  {2500, 856, 777, 131},
    {5000, 375, 654, 75},    {5500, 335, 639, 69},    {6000, 302, 626, 64},    {9000, 186, 566, 46},
    {9500, 175, 558, 44},    {10000, 164, 551, 42},   {10500, 155, 545, 41},   {11000, 147, 539, 39},
    {21000, 68, 459, 23},    {22000, 64, 454, 22},    {40000, 32, 392, 14},    {85000, 13, 325, 7},
};

// The pointer-to-member parameter selects one column, so each source array is built at compile
// time from the same rows.
template <double SharedRow::*Column>
constexpr std::array<FluxPoint, std::size(SharedTable)> column() {
    std::array<FluxPoint, std::size(SharedTable)> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = {SharedTable[i].mhz, SharedTable[i].*Column};
    return out;
}

constexpr auto CygnusA = column<&SharedRow::cygnus>();
constexpr auto TaurusA = column<&SharedRow::taurus>();
constexpr auto VirgoA = column<&SharedRow::virgo>();

constexpr FluxPoint CassiopeiaA[] = {
    {400, 3896},  {500, 3301},  {900, 2133},   {1100, 2197},  {1200, 2059},  {1300, 1941},  {1405, 1863},
    {1420, 1676}, {1900, 1485}, {2000, 1459},  {2500, 1237},  {5000, 773},   {5500, 720},   {6000, 675},
    {9000, 460},  {9500, 432},  {11000, 427},  {21000, 199},  {22000, 188},  {40000, 93},   {85000, 39},
};

constexpr FluxPoint SagittariusA[] = {
    {330, 330}, {620, 440}, {1010, 470}, {1600, 592}, {3100, 702}, {9000, 932}, {14000, 1075}, {21100, 1164},
};

constexpr FluxPoint Source3C273[] = {
    {15, 451.4}, {22, 316.1}, {40, 204.7}, {100, 138.2}, {200, 81.9},
    {400, 59.8}, {800, 48.9}, {1500, 40.8}, {2000, 35},   {8000, 31},
};

// The spline's value inside the points' range, 0 outside.
double splineInside(std::span<const double> xs, std::span<const double> ys, double x) {
    const platform::NaturalCubicSpline spline(xs, ys);
    return spline.covers(x) ? spline(x) : 0.0;
}

} // namespace

double moonPhaseFactor(double moonAgeDays) {
    // Age 17.75 is taken at 14.75, giving 1. Age 2 is taken at -1, outside the range, giving 0.
    // Any age above 32.5 also gives 0.
    static constexpr double Ages[] = {0, 14.75, 29.5};
    static constexpr double Factors[] = {0, 1, 0};
    // 3 days: the surface temperature follows the phase with a delay.
    return splineInside(Ages, Factors, moonAgeDays - 3);
}

double moonTemperatureK(float waveLengthM, double moonAgeDays) {
    const double p = moonPhaseFactor(moonAgeDays);
    // The single-precision wavelength against the double 0.03: 10 GHz lies below it.
    if (waveLengthM < 0.03) return 190 + 50 * p;
    return 237.6 + 4.8 * p;
}

double moonFluxJy(double moonTemperatureK, float waveLengthM, double moonDistanceKm) {
    // The negated tests also reject NaN.
    if (!(moonDistanceKm > 0)) throw platform::EConvertError("The Moon's distance is not known yet.");
    if (!(waveLengthM > 0)) throw platform::EConvertError("The wavelength must be greater than 0.");
    // Solid angle of the Moon's disc, radius 1730 km.
    const double ratio = 1730 / moonDistanceKm;
    const double omega = ratio * ratio * 3.14;
    const double lambda = waveLengthM;
    // At 384400 km omega is about 6.36e-5. At 0.21 m and 242.4 K this gives 242.4 / 0.0441 x 2760
    // x 6.36e-5, about 965 Jy.
    return moonTemperatureK / (lambda * lambda) * 2760 * omega;
}

std::span<const FluxPoint> sourceFluxTable(RadioSource source) {
    switch (source) {
    case RadioSource::CygnusA: return CygnusA;
    case RadioSource::TaurusA: return TaurusA;
    case RadioSource::CassiopeiaA: return CassiopeiaA;
    case RadioSource::SagittariusA: return SagittariusA;
    case RadioSource::C3C273: return Source3C273;
    case RadioSource::VirgoA: return VirgoA;
    }
    return {};
}

double sourceFluxJy(RadioSource source, double frequencyMhz) {
    const std::span<const FluxPoint> table = sourceFluxTable(source);
    std::vector<double> xs, ys;
    // The reserves let the copy loop fill each vector without reallocating.
    xs.reserve(table.size());
    ys.reserve(table.size());
    for (const FluxPoint& p : table) {
        xs.push_back(p.frequencyMhz);
        ys.push_back(p.fluxJy);
    }
    return splineInside(xs, ys, frequencyMhz);
}

} // namespace station
