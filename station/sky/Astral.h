#pragma once
// The working record of one sky-position computation: constants, the station,
// the UTC date and time as calendar fields, the sidereal time and the
// results. Each computation fills a fresh record, computes, reads the results
// and drops it. Angles in degrees unless a name says radians; times of day in
// decimal hours. The Moon theory and the time steps follow Paul Schlyter's
// "How to compute planetary positions" (mean elements, day 0 = 1999-12-31 0h UT).
#include <cstdint>

namespace station::sky {

class Astral {
public:
    Astral();

    // Results
    double Elevation = 0;  // degrees above the horizon
    double Azimuth = 0;    // degrees from north through east
    double DistanceKm = 0; // the Moon's geocentric distance

    // Work values of RotateSpherical, in the order the steps make them.
    double SinB = 0, CosB = 0, SinD = 0, CosD = 0, SinF = 0, CosF = 0;
    double S = 0, C = 0, P = 0, K = 0, M = 0, N = 0, Y = 0, X = 0, T = 0;

    double Rad = 0;   // degrees per radian
    double TwoPi = 0; // radians

    double RightAscension = 0;     // Moon, geocentric, degrees in [0, 360)
    double Declination = 0;        // Moon, geocentric, degrees
    double SiderealTime = 0;       // local, hours in [0, 24)
    double HourAngle = 0;          // Moon, degrees in [-180, 180]
    double TopoRightAscension = 0; // Moon, degrees
    double TopoDeclination = 0;    // Moon, degrees
    double HalfPi = 0;
    double Pi = 0;
    double AzimuthRad = 0;   // Moon, [0, 2 pi)
    double ElevationRad = 0; // Moon

    double StationLatitude = 0;  // degrees, north positive
    double StationLongitude = 0; // degrees, east positive

    // UTC as calendar fields: seconds, minutes, hours, day of the month 1-31,
    // month 0-11, years since 1900.
    int32_t ClockSecond = 0, ClockMinute = 0, ClockHour = 0, ClockDay = 0, ClockMonth = 0, ClockYear = 0;
    int32_t Year = 0;           // ClockYear + 1900
    int32_t Month = 0;          // 1-12
    double UniversalTime = 0;   // hours
    int32_t Day = 0;            // ClockDay

    // Working values of the Sun, degrees.
    double SunRightAscension = 0, SunDeclination = 0, SunHourAngle = 0;

    // Fractional days from 1999-12-31 0h UT of Year, Month, Day and
    // UniversalTime (integer divisions truncate; valid 1901 to 2099).
    double DayNumber() const;

    // Local sidereal time from the Sun's mean longitude: the first steps of
    // ComputeMoon, for callers that want SiderealTime alone.
    void ComputeSiderealTime();

    // The Moon for the station: sidereal time, geocentric and topocentric
    // position, distance, hour angle, azimuth and elevation.
    void ComputeMoon();

    // The Sun for the station, in the Sun tracker's own steps: writes
    // SunRightAscension (-180 to 180), SunDeclination, SiderealTime,
    // SunHourAngle (not reduced), Azimuth and Elevation.
    void ComputeSun();

    // Longitude e and latitude f of a first frame (radians) to longitude and
    // latitude of a second frame whose pole lies at (c, d) and whose origin of
    // longitudes lies at (a, b) of the first. Longitude in [0, 2 pi).
    void RotateSpherical(double a, double b, double c, double d, double e, double f, double& longitude,
                         double& latitude);

    static double DotProduct(const double* p, const double* q);
};

// The rotation steps of RotateSpherical with a given half turn and full turn;
// the longitude gets the full turn added when it is below 0, or also when it
// is exactly 0 with `addTurnAtZero`. The sine of the new latitude is clamped
// to [-1, 1]; at its pole (zenith or nadir, C = 0) and for a first-frame pole
// that is the second frame's pole axis (a station at a pole) the latitude is
// +-90 degrees or asin(S) and the longitude a half turn, never NaN.
struct RotationWork {
    double sinB, cosB, sinD, cosD, sinF, cosF, S, C, P, K, M, N, Y, X, T;
};
void rotateSphericalSteps(double a, double b, double c, double d, double e, double f, double halfTurn,
                          double fullTurn, bool addTurnAtZero, double& longitude, double& latitude, RotationWork& w);

} // namespace station::sky
