#pragma once
// Expected flux densities of the Moon and of the bright radio sources at the
// receiving frequency: a Moon model driven by its age and distance, and
// published flux tables of six sources interpolated by a natural cubic spline.
#include <span>

namespace station {

// Phase factor of the Moon's surface temperature, 0 at new Moon and 1 at full
// Moon: the natural cubic spline through (0, 0), (14.75, 1), (29.5, 0),
// taken at the age less 3 days (the surface warms late) and 0 outside.
double moonPhaseFactor(double moonAgeDays);

// Surface temperature in K: 190 + 50 p below a wavelength of 0.03 m, else
// 237.6 + 4.8 p. The wavelength is the calculator's single-precision value.
double moonTemperatureK(float waveLengthM, double moonAgeDays);

// Flux density in Jy of a disc at temperature T: T / lambda^2 x 2760 x Omega,
// Omega = (1730 km / distance)^2 x 3.14. Throws platform::EConvertError when
// the distance is not above 0 (the Moon tracker has not run yet).
double moonFluxJy(double moonTemperatureK, float waveLengthM, double moonDistanceKm);

enum class RadioSource { CygnusA, TaurusA, CassiopeiaA, SagittariusA, C3C273, VirgoA };

struct FluxPoint {
    double frequencyMhz;
    double fluxJy;
};

// The source's flux table, frequencies increasing.
std::span<const FluxPoint> sourceFluxTable(RadioSource source);

// The table's spline at the frequency; 0 outside the table's range.
double sourceFluxJy(RadioSource source, double frequencyMhz);

} // namespace station
