/*
 * Builds a fresh Astral record for each call from a UTC moment and a site, runs one of its
 * computations and copies the results out. fixedSourceAzEl takes a catalogue position through the
 * record's sidereal time and then azElFromHourAngle. raTextFromDeg and angleText format results
 * for display.
 */
#include "SkyPositions.h"

#include "platform/core/NumberFormat.h"
#include "station/sky/Astral.h"
#include "station/sky/SkyTime.h"

#include <cmath>

namespace station::sky {

// Only an exact zero is changed; -0.0 compares equal to 0, so it is nudged too.
double nudgedCoordinateDeg(double deg) { return deg == 0 ? deg + 1e-7 : deg; }

Astral recordFor(const QDateTime& utc, const Site& site) {
    Astral r;
    r.StationLongitude = nudgedCoordinateDeg(site.longitudeDeg);
    r.StationLatitude = nudgedCoordinateDeg(site.latitudeDeg);
    setRecordTime(r, utcClockFields(utc));
    return r;
}

SunPosition sunPosition(const QDateTime& utc, const Site& site) {
    Astral r = recordFor(utc, site);
    r.ComputeSun();
    return {r.SunRightAscension, r.SunDeclination, r.SunHourAngle, r.SiderealTime, r.Azimuth, r.Elevation};
}

MoonPosition moonPosition(const QDateTime& utc, const Site& site) {
    Astral r = recordFor(utc, site);
    r.ComputeMoon();
    return {r.RightAscension, r.Declination,  r.TopoRightAscension, r.TopoDeclination, r.HourAngle,
            r.SiderealTime,   r.DistanceKm,   r.Azimuth,            r.Elevation};
}

AzEl azElFromHourAngle(double hourAngleDeg, double decDeg, double latitudeDeg) {
    const double rad = Astral().Rad;
    const double phi = latitudeDeg / rad;
    const double delta = decDeg / rad;
    // Converted with a literal pi rather than Rad, unlike phi and delta.
    const double h = hourAngleDeg * 3.14159265 / 180;
    double longitude = 0, latitude = 0;
    RotationWork work{};
    rotateSphericalSteps(3.14159265, 1.570796325 - phi, 0, phi, h, delta, 3.14159265, 6.2831853, true, longitude,
                         latitude, work);
    return {longitude * rad, latitude * rad};
}

AzEl fixedSourceAzEl(const QDateTime& utc, const Site& site, double raHours, double decDeg) {
    Astral r = recordFor(utc, site);
    r.ComputeSiderealTime();
    // Hour angle is (sidereal time - RA) hours times 15 degrees per hour. Sidereal time 20 h and
    // RA 19.991 h give 0.135°.
    const double hourAngleDeg = (r.SiderealTime - raHours) * 15;
    // Uses the record's nudged latitude, not site.latitudeDeg directly.
    return azElFromHourAngle(hourAngleDeg, decDeg, r.StationLatitude);
}

QString raTextFromDeg(double raDeg) {
    // One turn is added once, so a value below -360 stays negative.
    if (raDeg < 0) raDeg = raDeg + 360;
    // Multiplying by 1/15 turns degrees into hours: 90° gives 6 h.
    const float h = static_cast<float>(raDeg * 0.06666666666666667);
    const int hours = static_cast<int>(std::trunc(h));
    const float m = (h - static_cast<float>(hours)) * 60.0f;
    const int minutes = static_cast<int>(std::trunc(m));
    const float s = (m - static_cast<float>(minutes)) * 60.0f;
    const int seconds = static_cast<int>(std::trunc(s));
    auto two = [](int v) {
        QString t = QString::number(v);
        // Pads only single-character parts; this matches twoDigits in the map code for
        // non-negative values.
        return t.size() < 2 ? QStringLiteral("0") + t : t;
    };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

QString angleText(double deg) { return QString::fromStdString(platform::FormatFloat("#0.00", deg)); }

} // namespace station::sky
