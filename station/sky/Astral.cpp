/*
 * Computes the Moon's and the Sun's positions for a station from the calendar fields,
 * UniversalTime and the station coordinates, which must be set before any Compute call. DayNumber
 * feeds each step. ComputeMoon runs mean orbital elements, a Kepler solution and perturbation
 * series, turns ecliptic into equatorial and then topocentric coordinates, and passes them through
 * rotateSphericalSteps to get azimuth and elevation. ComputeSun takes a shorter route with its own
 * horizon rotation. ComputeMoon, ComputeSun and ComputeSiderealTime all overwrite SiderealTime,
 * and the rotation's intermediate values are copied into the object's S, C, P, K, M, N, X, Y and T
 * fields.
 */
#include "Astral.h"

#include <algorithm>
#include <cmath>

namespace station::sky {

namespace {
// A first frame's pole axis this close to the second frame's pole: cos d is
// only the rounding left of pi/2, and the longitude has no meaning there.
constexpr double PoleCosine = 1e-12;
} // namespace

// Rad is degrees per radian, so the degree-based formulas below divide by it before calling sin
// and cos.
Astral::Astral() : Rad(57.2957795130823), TwoPi(6.283185307179586), Pi(3.141592653589793) {}

double Astral::DayNumber() const {
    // The integer divisions truncate, and (Month + 9) / 12 is 0 for months 1 and 2 and 1 for
    // months 3 to 12. The result is a whole day count, and the fraction of the day comes from
    // UniversalTime; UniversalTime 18 adds 0.75.
    const int32_t d0 = 367 * Year - (7 * (Year + (Month + 9) / 12)) / 4 + (275 * Month) / 9 + Day - 730530;
    return d0 + UniversalTime / 24.0;
}

// Outputs are in the units of halfTurn and fullTurn. The sine of the new latitude comes from S,
// and the longitude comes from the half-angle tangent built out of Y and X. Every intermediate
// value is left in w so that callers can keep it.
void rotateSphericalSteps(double a, double b, double c, double d, double e, double f, double halfTurn,
                          double fullTurn, bool addTurnAtZero, double& longitude, double& latitude,
                          RotationWork& w) {
    w.sinB = std::sin(b);
    w.cosB = std::cos(b);
    w.sinD = std::sin(d);
    w.cosD = std::cos(d);
    w.sinF = std::sin(f);
    w.cosF = std::cos(f);
    w.S = std::cos(c - e) * (w.cosD * w.cosF) + w.sinD * w.sinF;
    w.S = std::clamp(w.S, -1.0, 1.0); // rounding near the pole must not reach sqrt of a negative
    w.C = std::sqrt(1 - w.S * w.S);
    // C is exactly 0 only when the clamped S is ±1; the latitude is then a quarter turn with the
    // sign of S.
    if (w.C == 0) {
        // Zenith or nadir: every azimuth is the same point.
        latitude = std::copysign(halfTurn / 2, w.S);
        longitude = halfTurn;
        w.P = w.K = w.M = w.N = w.Y = w.X = w.T = 0;
        return;
    }
    // C is positive here, so atan keeps the latitude strictly inside ± a quarter turn.
    latitude = std::atan(w.S / w.C);
    if (std::fabs(w.cosD) < PoleCosine) {
        // Station at a pole: the elevation is the latitude of the point; no
        // azimuth exists, a half turn is given.
        longitude = halfTurn;
        w.P = w.K = w.M = w.N = w.Y = w.X = w.T = 0;
        return;
    }
    w.P = std::sin(c - e) * w.cosF / w.C;
    w.K = (w.sinF - w.S * w.sinD) / (w.C * w.cosD);
    w.M = w.sinB / w.cosD;
    w.N = std::sin(c - a) * w.cosB;
    w.Y = w.P * w.M - w.K * w.N;
    w.X = w.K * w.M + w.P * w.N;
    w.T = 0;
    // If X and Y are the cosine and sine of one angle, then Y/(1+X) and (1-X)/Y are both the
    // tangent of half that angle. The second form avoids 1+X near zero. For example, X=0 and Y=1
    // give T=1 and a longitude of 2·atan(1), which is a quarter turn.
    if (w.X <= 0) {
        if (w.Y == 0) {
            // Due opposite the origin: tan of a quarter turn.
            longitude = halfTurn;
            return;
        }
        w.T = (1 - w.X) / w.Y;
    } else {
        w.T = w.Y / (1 + w.X);
    }
    longitude = 2 * std::atan(w.T);
    // 2·atan lies in (-half turn, half turn), so a negative result is moved up by a full turn. For
    // example, -π/2 becomes 3π/2. A zero result stays 0 unless addTurnAtZero is set.
    if (longitude < 0 || (addTurnAtZero && longitude == 0)) longitude += fullTurn;
}

void Astral::ComputeSiderealTime() {
    const double d = DayNumber();
    // Adding 3600000, which is 10000 whole turns, keeps the fmod argument positive for day numbers
    // before day 0.
    const double Ms = std::fmod(0.9856002585 * d + 356.047 + 3600000, 360);
    const double ws = 4.70935E-5 * d + 282.9404;
    const double Ls = std::fmod(Ms + ws + 720, 360);
    const double gmst0 = (Ls + 180) / 15; // hours at 0h UT
    // The extra 48 hours keeps the sum positive for western longitudes, so the result lies in [0,
    // 24). For example, Ls 90 gives gmst0 18; with UT 6 and longitude 30 the sum is 18+6+2+48 =
    // 74, which becomes 2 hours.
    SiderealTime = std::fmod(gmst0 + UniversalTime + StationLongitude / 15 + 48, 24);
}

void Astral::RotateSpherical(double a, double b, double c, double d, double e, double f, double& longitude,
                             double& latitude) {
    // The angles are in radians. The intermediate values are copied into members after the
    // rotation.
    RotationWork w{};
    rotateSphericalSteps(a, b, c, d, e, f, 3.141592653589793, 6.283185307179586, false, longitude, latitude, w);
    SinB = w.sinB, CosB = w.cosB, SinD = w.sinD, CosD = w.cosD, SinF = w.sinF, CosF = w.cosF;
    S = w.S, C = w.C, P = w.P, K = w.K, M = w.M, N = w.N, Y = w.Y, X = w.X, T = w.T;
}

// p and q must each hold at least three elements.
double Astral::DotProduct(const double* p, const double* q) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += p[i] * q[i];
    return sum;
}

void Astral::ComputeMoon() {
    const double d = DayNumber();
    auto sind = [this](double deg) { return std::sin(deg / Rad); };
    auto cosd = [this](double deg) { return std::cos(deg / Rad); };

    // Orbital elements of the Moon.
    const double Nm = 125.1228 - 0.0529538083 * d;
    const double i = 5.1454;
    const double w = std::fmod(0.1643573223 * d + 318.0634 + 360000, 360);
    const double a = 60.2666;
    const double e = 0.0549;
    const double Mm = std::fmod(13.0649929509 * d + 115.3654 + 360000, 360);
    const double ecl = 23.4393 - 3.563E-7 * d;

    // Eccentric anomaly, two refinements.
    double E = Mm + e * Rad * sind(Mm) * (1 + e * cosd(Mm));
    for (int k = 0; k < 2; ++k) E = E - (E - e * Rad * sind(E) - Mm) / (1 - e * cosd(E));

    double xv = a * (cosd(E) - e);
    double yv = a * std::sqrt(1 - e * e) * sind(E);
    // The true anomaly is wrapped into [0, 360).
    const double v = std::fmod(std::atan2(yv, xv) * Rad + 720, 360);
    double r = std::sqrt(xv * xv + yv * yv);

    const double u = v + w;
    double xh = r * (cosd(Nm) * cosd(u) - sind(Nm) * sind(u) * cosd(i));
    double yh = r * (sind(Nm) * cosd(u) + cosd(Nm) * sind(u) * cosd(i));
    double zh = r * sind(u) * sind(i);

    double lon = std::fmod(std::atan2(yh, xh) * Rad + 720, 360);
    double lat = std::atan2(zh, std::sqrt(xh * xh + yh * yh)) * Rad;

    // Sun and lunar arguments.
    const double Ms = std::fmod(0.9856002585 * d + 356.047 + 3600000, 360);
    const double ws = 4.70935E-5 * d + 282.9404;
    const double Ls = std::fmod(Ms + ws + 720, 360);
    const double Lm = std::fmod(Mm + w + Nm + 720, 360);
    const double D = std::fmod(Lm - Ls + 360, 360);
    const double F = std::fmod(Lm - Nm + 360, 360);

    // Perturbations, added in this order.
    lon = lon + -1.274 * sind(Mm - 2 * D);
    lon = lon + 0.658 * sind(2 * D);
    lon = lon + -0.186 * sind(Ms);
    lon = lon + -0.059 * sind(2 * Mm - 2 * D);
    lon = lon + -0.057 * sind(Mm - 2 * D + Ms);
    lon = lon + 0.053 * sind(Mm + 2 * D);
    lon = lon + 0.046 * sind(2 * D - Ms);
    lon = lon + 0.041 * sind(Mm - Ms);
    lon = lon + -0.035 * sind(D);
    lon = lon + -0.031 * sind(Mm + Ms);
    lon = lon + -0.015 * sind(2 * F - 2 * D);
    lon = lon + 0.011 * sind(Mm - 4 * D);
    lat = lat + -0.173 * sind(F - 2 * D);
    lat = lat + -0.055 * sind(Mm - F - 2 * D);
    lat = lat + -0.046 * sind(Mm + F - 2 * D);
    lat = lat + 0.033 * sind(F + 2 * D);
    lat = lat + 0.017 * sind(2 * Mm + F);
    r = 60.36298;
    r = r - 3.27746 * cosd(Mm);
    r = r - 0.57994 * cosd(Mm - 2 * D);
    r = r - 0.46357 * cosd(2 * D);
    r = r - 0.08904 * cosd(2 * Mm);
    r = r + 0.03865 * cosd(2 * Mm - 2 * D);
    r = r - 0.03237 * cosd(2 * D - Ms);
    r = r - 0.02688 * cosd(Mm + 2 * D);
    r = r - 0.02358 * cosd(Mm - 2 * D + Ms);
    r = r - 0.0203 * cosd(Mm - Ms);
    r = r + 0.01719 * cosd(D);
    r = r + 0.01671 * cosd(Mm + Ms);
    DistanceKm = r * 6378.14;

    xh = r * cosd(lon) * cosd(lat);
    yh = r * sind(lon) * cosd(lat);
    zh = r * sind(lat);
    const double xe = xh;
    // This step rotates about the x axis by the obliquity ecl to go from ecliptic to equatorial
    // axes.
    const double ye = yh * cosd(ecl) - zh * sind(ecl);
    const double ze = yh * sind(ecl) + zh * cosd(ecl);
    RightAscension = std::fmod(std::atan2(ye, xe) * Rad + 360, 360);
    Declination = std::atan2(ze, std::sqrt(xe * xe + ye * ye)) * Rad;

    // Topocentric correction.
    const double phi = StationLatitude;
    // The horizontal parallax follows from the distance in Earth radii; r = 60 gives asin(1/60) ≈
    // 0.955°.
    const double mpar = std::asin(1 / r) * Rad;
    // This is the geocentric latitude, and rho is the station's distance from the Earth's centre,
    // both used by the parallax terms.
    const double gclat = phi - 0.1924 * sind(2 * phi);
    const double rho = 0.99833 + 0.00167 * cosd(2 * phi);

    // This refreshes SiderealTime for the current DayNumber before the hour angle uses it.
    ComputeSiderealTime();

    const double HA = 15 * SiderealTime - RightAscension;
    const double g = std::atan(std::tan(gclat / Rad) / cosd(HA)) * Rad;
    TopoRightAscension = RightAscension - mpar * rho * cosd(gclat) * sind(HA) / cosd(Declination);
    TopoDeclination = Declination - mpar * rho * sind(gclat) * sind(g - Declination) / sind(g);
    HourAngle = 15 * SiderealTime - TopoRightAscension;
    // The hour angle is wrapped into [-180, 180] degrees.
    if (HourAngle > 180) HourAngle = HourAngle - 360;
    if (HourAngle < -180) HourAngle = HourAngle + 360;

    // Pi and HalfPi are rebuilt from TwoPi because they are members that other code may have
    // changed.
    Pi = 0.5 * TwoPi;
    HalfPi = 0.5 * Pi;
    RotationWork work{};
    // The hour angle and topocentric declination go in as radians, with the station's colatitude
    // and latitude as b and d. The results land in AzimuthRad in [0, 2π) and in ElevationRad.
    rotateSphericalSteps(Pi, HalfPi - phi / Rad, 0, phi / Rad, HourAngle * TwoPi / 360, TopoDeclination / Rad, Pi,
                         6.283185307179586, false, AzimuthRad, ElevationRad, work);
    SinB = work.sinB, CosB = work.cosB, SinD = work.sinD, CosD = work.cosD, SinF = work.sinF, CosF = work.cosF;
    S = work.S, C = work.C, P = work.P, K = work.K, M = work.M, N = work.N, Y = work.Y, X = work.X, T = work.T;
    Azimuth = AzimuthRad * Rad;
    Elevation = ElevationRad * Rad;
}

void Astral::ComputeSun() {
    constexpr double R = 57.2957795; // this computation's own degrees per radian
    const double d = DayNumber();

    const double ecl = 23.4393 - 3.563E-7 * d;
    const double w = 282.9404 + 4.70935E-5 * d;
    const double e = 0.016709 - 1.151E-9 * d;
    const double Ms = std::fmod(0.9856002585 * d + 356.047 + 360000, 360);
    const double L = std::fmod(w + Ms + 720, 360);

    const double E0 = Ms + e * R * std::sin(Ms / R) * (1 + e * std::cos(Ms / R));
    // A single Newton step refines E, in degrees.
    const double E = E0 - (E0 - e * R * std::sin(E0 / R) - Ms) / (1 - e * std::cos(E0 / R));

    const double xv = std::cos(E / R) - e;
    const double yv = std::sqrt(1 - e * e) * std::sin(E / R);
    const double v = std::atan2(yv, xv) * R;
    const double r = std::sqrt(xv * xv + yv * yv);

    const double lonsun = std::fmod(v + w + 720, 360);
    const double xs = r * std::cos(lonsun / R);
    const double ys = r * std::sin(lonsun / R);
    const double xe = xs;
    const double ye = ys * std::cos(ecl / R);
    const double ze = ys * std::sin(ecl / R);
    // atan2 leaves this right ascension in (-180, 180] degrees; unlike the Moon's, it is not
    // wrapped to [0, 360).
    SunRightAscension = std::atan2(ye, xe) * R;
    SunDeclination = std::atan2(ze, std::sqrt(xe * xe + ye * ye)) * R;

    const double gmst0 = (L + 180) / 15;
    // This overwrites the SiderealTime that ComputeMoon or ComputeSiderealTime left behind.
    SiderealTime = std::fmod(gmst0 + UniversalTime + StationLongitude / 15 + 48, 24);
    SunHourAngle = 15 * SiderealTime - SunRightAscension;

    const double x = std::cos(SunHourAngle / R) * std::cos(SunDeclination / R);
    const double y = std::sin(SunHourAngle / R) * std::cos(SunDeclination / R);
    const double z = std::sin(SunDeclination / R);
    const double phi = StationLatitude / R;
    // The equatorial vector is rotated about the y axis by the station latitude to reach horizon
    // axes.
    const double xhor = x * std::sin(phi) - z * std::cos(phi);
    const double yhor = y;
    const double zhor = x * std::cos(phi) + z * std::sin(phi);
    // The angle is turned by 180 degrees, and the +360 with fmod keeps the azimuth in [0, 360).
    Azimuth = std::fmod(std::atan2(yhor, xhor) * R + 180 + 360, 360);
    // The clamp keeps asin inside its domain when rounding pushes zhor past ±1.
    Elevation = std::asin(std::clamp(zhor, -1.0, 1.0)) * R;
}

} // namespace station::sky
