#pragma once
// Where the Sun, the Moon and the fixed radio sources stand for a station at
// a UTC moment. Each call fills a fresh Astral record from its arguments; none
// reads the clock. Angles in degrees, azimuth from north through east.
#include <QDateTime>
#include <QString>

namespace station::sky {

class Astral;

struct Site {
    double latitudeDeg = 0;  // north positive
    double longitudeDeg = 0; // east positive
};

// A coordinate of exactly 0 becomes 1e-7 (the Moon's topocentric step
// divides by a sine that vanishes on the equator); any other stays.
double nudgedCoordinateDeg(double deg);

// A record with the time of `utc` (whole seconds) and the site, each
// coordinate nudged as above.
Astral recordFor(const QDateTime& utc, const Site& site);

struct AzEl {
    double azDeg = 0;
    double elDeg = 0;
};

struct SunPosition {
    double raDeg = 0;        // -180 to 180, mean equinox of date
    double decDeg = 0;
    double hourAngleDeg = 0; // not reduced
    double siderealHours = 0;
    double azDeg = 0;
    double elDeg = 0;
};
// Schlyter's mean elements of the Sun; no nutation, aberration or refraction.
SunPosition sunPosition(const QDateTime& utc, const Site& site);

struct MoonPosition {
    double raDeg = 0;      // geocentric, [0, 360)
    double decDeg = 0;     // geocentric
    double topoRaDeg = 0;  // seen from the site
    double topoDecDeg = 0;
    double hourAngleDeg = 0; // topocentric, [-180, 180]
    double siderealHours = 0;
    double distanceKm = 0; // geocentric
    double azDeg = 0;
    double elDeg = 0;
};
// Schlyter's Moon: mean elements with 12 longitude, 5 latitude and 11
// distance terms, then a topocentric correction; no refraction.
MoonPosition moonPosition(const QDateTime& utc, const Site& site);

// Hour angle (not reduced) and declination to azimuth and elevation for a
// station latitude, with the constants of the fixed-source trackers and the
// sky map (pi as 3.14159265); an azimuth of exactly 0 comes out as 360.
AzEl azElFromHourAngle(double hourAngleDeg, double decDeg, double latitudeDeg);

// A fixed source of right ascension `raHours` and declination `decDeg`.
AzEl fixedSourceAzEl(const QDateTime& utc, const Site& site, double raHours, double decDeg);

// "hh:mm:ss" of a right ascension in degrees, each part truncated in single
// precision; a negative value is taken a turn higher.
QString raTextFromDeg(double raDeg);

// An azimuth or elevation as the trackers show it: "#0.00".
QString angleText(double deg);

} // namespace station::sky
