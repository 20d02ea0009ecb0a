// The sky model: the record's own steps and worked values, then positions
// against PyEphem (data/make_sky_reference.py) and against an independent
// transcription of its own steps (data/make_sky_exact.py).
#include "station/sky/Astral.h"
#include "station/sky/SkyPositions.h"
#include "station/sky/SkyTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace station::sky;

namespace {

QDateTime utcAt(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

Astral recordAt(int y, int mo, int d, int h, int mi, int s) { return recordFor(utcAt(y, mo, d, h, mi, s), {50, 7}); }

// Angle between two directions given as azimuth and elevation, degrees.
double separationDeg(double az1, double el1, double az2, double el2) {
    const double r = M_PI / 180;
    const double c = std::sin(el1 * r) * std::sin(el2 * r) + std::cos(el1 * r) * std::cos(el2 * r) * std::cos((az1 - az2) * r);
    return std::acos(std::clamp(c, -1.0, 1.0)) / r;
}

double hoursApart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 24.0);
    return std::min(d, 24 - d);
}

double degreesApart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

// The data lines of a reference table (blank and '#' lines left out); none
// when the table cannot be read.
std::vector<std::string> tableRows(const std::string& path) {
    std::vector<std::string> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') rows.push_back(line);
    return rows;
}

// A table's ISO 8601 stamp as a moment in UTC; invalid when malformed.
QDateTime utcOfStamp(const std::string& stamp) {
    QDateTime utc = QDateTime::fromString(QString::fromStdString(stamp), Qt::ISODate);
    utc.setTimeZone(QTimeZone::utc());
    return utc;
}

} // namespace

TEST(SkyTime, ClockFieldsAndDayNumber) {
    const UtcClockFields f = utcClockFields(QDateTime(QDate(2024, 2, 29), QTime(21, 17, 42, 900), QTimeZone(3600)));
    EXPECT_EQ(f.yearsSince1900, 124);
    EXPECT_EQ(f.month0, 1);
    EXPECT_EQ(f.day, 29);
    EXPECT_EQ(f.hour, 20); // the moment in UTC
    EXPECT_EQ(f.minute, 17);
    EXPECT_EQ(f.second, 42); // the fraction of a second is dropped

    EXPECT_EQ(recordAt(2000, 1, 1, 0, 0, 0).DayNumber(), 1.0);
    EXPECT_EQ(recordAt(1999, 12, 31, 0, 0, 0).DayNumber(), 0.0);
    const Astral r = recordAt(2000, 1, 1, 18, 0, 0);
    EXPECT_EQ(r.UniversalTime, 18.0);
    EXPECT_EQ(r.DayNumber(), 1.75);
    // Across the leap day and the turn of February, one day apart each.
    EXPECT_EQ(recordAt(2024, 2, 29, 0, 0, 0).DayNumber() - recordAt(2024, 2, 28, 0, 0, 0).DayNumber(), 1.0);
    EXPECT_EQ(recordAt(2024, 3, 1, 0, 0, 0).DayNumber() - recordAt(2024, 2, 29, 0, 0, 0).DayNumber(), 1.0);
    EXPECT_EQ(recordAt(2023, 3, 1, 0, 0, 0).DayNumber() - recordAt(2023, 2, 28, 0, 0, 0).DayNumber(), 1.0);
    EXPECT_EQ(recordAt(1987, 3, 15, 0, 0, 0).DayNumber(), -4674.0);
}

TEST(SkyTime, SiderealTimeStaysWithinADay) {
    for (double lon : {-180.0, -179.99, 0.0, 179.99, 180.0})
        for (int hour : {0, 23}) {
            const double lst = localSiderealTimeHours(utcAt(2024, 2, 29, hour, 0, 0), lon);
            EXPECT_GE(lst, 0.0) << lon << " " << hour;
            EXPECT_LT(lst, 24.0) << lon << " " << hour;
        }
}

TEST(SkyTime, ClockLines) {
    EXPECT_EQ(clockText(QDateTime(QDate(2023, 12, 5), QTime(9, 3, 7), QTimeZone::utc())),
              "Tue Dec  5 09:03:07 2023\n");
    EXPECT_EQ(clockText(QDateTime(QDate(1999, 2, 28), QTime(23, 59, 59), QTimeZone::utc())),
              "Sun Feb 28 23:59:59 1999\n");

    // Daylight time an hour ahead of standard time an hour ahead of UTC:
    // the local line is two hours after the UTC line.
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const SkyClockTexts summer = skyClockTexts(utcAt(2024, 7, 1, 10, 0, 5), berlin);
    EXPECT_EQ(summer.utc, "Mon Jul  1 10:00:05 2024\n");
    EXPECT_EQ(summer.local, "Mon Jul  1 12:00:05 2024\n");
    EXPECT_TRUE(summer.zone.startsWith("Current Time Zone Name : "));
    EXPECT_TRUE(summer.zone.endsWith(" (DST)"));
    const SkyClockTexts winter = skyClockTexts(utcAt(2024, 1, 15, 23, 30, 0), berlin);
    EXPECT_EQ(winter.local, "Tue Jan 16 00:30:00 2024\n");
    EXPECT_TRUE(winter.zone.endsWith(" (Not DST)"));

    // Right after the change back to standard time the UTC line is still
    // the clock's own UTC.
    const SkyClockTexts afterChange = skyClockTexts(utcAt(2024, 10, 27, 1, 30, 0), berlin);
    EXPECT_EQ(afterChange.utc, "Sun Oct 27 01:30:00 2024\n");
    EXPECT_EQ(afterChange.local, "Sun Oct 27 02:30:00 2024\n");

    // No daylight-saving rule: a fixed offset, UTC, a zone that gave it up.
    for (const QTimeZone& zone : {QTimeZone(3600), QTimeZone::utc(), QTimeZone("Asia/Tokyo")}) {
        const SkyClockTexts t = skyClockTexts(utcAt(2024, 7, 1, 10, 0, 5), zone);
        EXPECT_EQ(t.zone, "PC 'Set time zone automatically' is disabled") << zone.id().toStdString();
        EXPECT_EQ(t.utc, "Mon Jul  1 10:00:05 2024\n");
    }
    // The southern summer is daylight time.
    EXPECT_TRUE(timeZoneText(QTimeZone("Australia/Sydney"), utcAt(2024, 1, 10, 0, 0, 0)).endsWith(" (DST)"));
    EXPECT_TRUE(timeZoneText(QTimeZone("Australia/Sydney"), utcAt(2024, 7, 10, 0, 0, 0)).endsWith(" (Not DST)"));
}

TEST(SkyText, RightAscensionIsTruncatedInSinglePrecision) {
    EXPECT_EQ(raTextFromDeg(82.5), "05:30:00");
    EXPECT_EQ(raTextFromDeg(180), "12:00:00");
    EXPECT_EQ(raTextFromDeg((12 + 59.0 / 60 + 59.99 / 3600) * 15), "12:59:59");
    EXPECT_EQ(raTextFromDeg(83.63333), "05:34:31");
    EXPECT_EQ(raTextFromDeg((5 + 34.0 / 60 + 32.0 / 3600) * 15), "05:34:31");
    EXPECT_EQ(raTextFromDeg(-10), "23:20:00");
    EXPECT_EQ(raTextFromDeg(0), "00:00:00");
}

TEST(SkyText, AnglesHaveTwoDecimals) {
    EXPECT_EQ(angleText(5.3), "5.30");
    EXPECT_EQ(angleText(-3.456), "-3.46");
    EXPECT_EQ(angleText(359.999), "360.00");
    EXPECT_EQ(angleText(0.125), "0.13");
}

TEST(Rotation, AzimuthBehindTheOriginTakesTheSecondBranch) {
    // Points whose azimuth lies between 90 and 270 degrees give X <= 0; the
    // result is atan2(Y, X) in [0, 2 pi).
    const double phi = 50 / 57.2957795130823;
    for (double haDeg : {-100.0, -60.0, 0.5, 45.0, 170.0})
        for (double decDeg : {-40.0, 0.0, 30.0}) {
            Astral r;
            double lon = 0, lat = 0;
            r.RotateSpherical(M_PI, M_PI / 2 - phi, 0, phi, haDeg / 57.2957795130823, decDeg / 57.2957795130823, lon,
                              lat);
            double expected = std::atan2(r.Y, r.X);
            if (expected < 0) expected += 2 * M_PI;
            EXPECT_NEAR(lon, expected, 1e-12) << haDeg << " " << decDeg;
            EXPECT_GE(lon, 0);
            EXPECT_LT(lon, 2 * M_PI);
            // The sine of the elevation is the one the steps formed.
            EXPECT_NEAR(std::sin(lat), r.S, 1e-12);
        }
}

TEST(Rotation, ExactlyNorthStaysZeroForTheMoonAndIsAFullTurnForFixedSources) {
    // With the origin at longitude 0 and the point on the pole meridian the
    // steps give T = 0.
    RotationWork w{};
    double lon = -1, lat = 0;
    rotateSphericalSteps(0, 0.5, 0, 0.5, 0, 0.8, M_PI, 6.283185307179586, false, lon, lat, w);
    EXPECT_EQ(w.Y, 0.0);
    EXPECT_GT(w.X, 0.0);
    EXPECT_EQ(lon, 0.0);
    rotateSphericalSteps(0, 0.5, 0, 0.5, 0, 0.8, 3.14159265, 6.2831853, true, lon, lat, w);
    EXPECT_EQ(lon, 6.2831853);
    EXPECT_EQ(angleText(lon * 57.2957795130823), "360.00");
}

TEST(Rotation, ZenithNadirAndPolesAreDefined) {
    struct Case {
        double haDeg, decDeg, latDeg, azDeg, elDeg;
    };
    const Case cases[] = {
        {0, 50, 50, 180, 90},        // zenith
        {180, -50, 50, 180, -90},    // nadir
        {0, -33.5, -33.5, 180, 90},  // southern zenith
        {37, 20, 90, 180, 20},       // North Pole: elevation is the declination
        {-120, 20, -90, 180, -20},   // South Pole
        {0, 0, 0, 180, 90},          // equator, source on the celestial equator
    };
    for (const Case& c : cases) {
        const AzEl p = azElFromHourAngle(c.haDeg, c.decDeg, c.latDeg);
        EXPECT_FALSE(std::isnan(p.azDeg) || std::isnan(p.elDeg)) << c.haDeg << " " << c.decDeg << " " << c.latDeg;
        EXPECT_NEAR(p.azDeg, c.azDeg, 1e-5) << c.haDeg << " " << c.decDeg << " " << c.latDeg;
        EXPECT_NEAR(p.elDeg, c.elDeg, 1e-5) << c.haDeg << " " << c.decDeg << " " << c.latDeg;
    }
    // The Sun and the Moon from a pole and from the zero meridian on the
    // equator: numbers, not NaN.
    for (Site site : {Site{90, 0}, Site{-90, 45}, Site{0, 0}}) {
        const SunPosition sun = sunPosition(utcAt(2024, 3, 20, 12, 0, 0), site);
        const MoonPosition moon = moonPosition(utcAt(2024, 3, 20, 12, 0, 0), site);
        for (double v : {sun.azDeg, sun.elDeg, moon.azDeg, moon.elDeg, moon.topoDecDeg})
            EXPECT_FALSE(std::isnan(v)) << site.latitudeDeg << " " << site.longitudeDeg;
    }
}

TEST(Rotation, FixedSourceHourAngleIsNotReduced) {
    // 23 h of sidereal time and 1 h of right ascension: 330 degrees, as -30.
    for (auto [ha, same] : {std::pair{330.0, -30.0}, std::pair{(2 - 19.991) * 15, 90.135}}) {
        const AzEl a = azElFromHourAngle(ha, 40.73, 50.52);
        const AzEl b = azElFromHourAngle(same, 40.73, 50.52);
        EXPECT_NEAR(a.azDeg, b.azDeg, 1e-5);
        EXPECT_NEAR(a.elDeg, b.elDeg, 1e-5);
    }
    EXPECT_DOUBLE_EQ((2 - 19.991) * 15, -269.865);
}

TEST(SkyModel, ZeroCoordinatesAreNudged) {
    EXPECT_EQ(nudgedCoordinateDeg(0), 1e-7);
    EXPECT_EQ(nudgedCoordinateDeg(-0.0), 1e-7);
    EXPECT_EQ(nudgedCoordinateDeg(1e-9), 1e-9);
    EXPECT_EQ(nudgedCoordinateDeg(-12.5), -12.5);
}

TEST(SkyModel, MoonRaAndDecAreGeocentric) {
    // From a station the Moon is displaced by up to its parallax (about a
    // degree); the geocentric values do not depend on the station.
    const QDateTime t = utcAt(2026, 12, 13, 17, 46, 30);
    const MoonPosition a = moonPosition(t, {50.5, 6.9});
    const MoonPosition b = moonPosition(t, {-33.9, 151.2});
    EXPECT_EQ(a.raDeg, b.raDeg);
    EXPECT_EQ(a.decDeg, b.decDeg);
    EXPECT_EQ(a.distanceKm, b.distanceKm);
    EXPECT_GT(std::fabs(a.topoDecDeg - a.decDeg), 0.1);
    EXPECT_LT(std::fabs(a.topoDecDeg - a.decDeg), 1.1);
}

// Against PyEphem (apparent places, no refraction). The station's model has
// no nutation, aberration or delta T and uses Schlyter's short series; these
// are the tolerances it reaches (worst seen over the table in brackets):
namespace tolerance {
// Sun direction and place [0.009, 0.013]: aberration 0.006, nutation up to
// 0.005, one refinement of Kepler's equation.
constexpr double SunDeg = 0.02;
constexpr double SunRaDecDeg = 0.02;
// Moon direction and geocentric place [0.043, 0.037]: the 12-term longitude
// and 5-term latitude series leave about 2 arc minutes.
constexpr double MoonDeg = 0.15;
constexpr double MoonRaDecDeg = 0.15;
// Moon distance [153 km]: the 11-term series omits terms of up to about
// 0.015 Earth radii (100 km) each.
constexpr double MoonKm = 300;
// Sidereal time [2.2 s]: mean time from the Sun's mean longitude against
// apparent time (the equation of the equinoxes is up to 1.2 s).
constexpr double SiderealHours = 5.0 / 3600;
} // namespace tolerance

TEST(SkyModel, AgreesWithPyEphem) {
    const std::vector<std::string> lines = tableRows(SKY_DATA_DIR "/sky_reference.txt");
    ASSERT_FALSE(lines.empty()) << "sky_reference.txt";
    int rows = 0;
    double worstSun = 0, worstMoon = 0, worstKm = 0, worstLst = 0, worstMoonRaDec = 0, worstSunRaDec = 0;
    for (const std::string& line : lines) {
        std::istringstream row(line);
        std::string stamp;
        double lat, lon, sunAz, sunEl, moonAz, moonEl, moonKm, lst, moonRa, moonDec, sunRa, sunDec;
        row >> stamp >> lat >> lon >> sunAz >> sunEl >> moonAz >> moonEl >> moonKm >> lst >> moonRa >> moonDec >>
            sunRa >> sunDec;
        ASSERT_TRUE(row) << line;
        const QDateTime utc = utcOfStamp(stamp);
        ASSERT_TRUE(utc.isValid()) << stamp;
        const Site site{lat, lon};
        const SunPosition sun = sunPosition(utc, site);
        const MoonPosition moon = moonPosition(utc, site);
        const double sunSep = separationDeg(sun.azDeg, sun.elDeg, sunAz, sunEl);
        const double moonSep = separationDeg(moon.azDeg, moon.elDeg, moonAz, moonEl);
        const double moonRaDec = std::max(degreesApart(moon.raDeg, moonRa) * std::cos(moonDec * M_PI / 180),
                                          std::fabs(moon.decDeg - moonDec));
        const double sunRaDec = std::max(degreesApart(sun.raDeg, sunRa) * std::cos(sunDec * M_PI / 180),
                                         std::fabs(sun.decDeg - sunDec));
        const double lstDiff = hoursApart(localSiderealTimeHours(utc, lon), lst);
        EXPECT_LT(sunSep, tolerance::SunDeg) << line;
        EXPECT_LT(moonSep, tolerance::MoonDeg) << line;
        EXPECT_LT(std::fabs(moon.distanceKm - moonKm), tolerance::MoonKm) << line;
        EXPECT_LT(lstDiff, tolerance::SiderealHours) << line;
        EXPECT_LT(moonRaDec, tolerance::MoonRaDecDeg) << line;
        EXPECT_LT(sunRaDec, tolerance::SunRaDecDeg) << line;
        // The sidereal time that the Sun and Moon steps use is the same one.
        EXPECT_NEAR(sun.siderealHours, localSiderealTimeHours(utc, lon), 1e-9);
        EXPECT_EQ(moon.siderealHours, localSiderealTimeHours(utc, lon));
        worstSun = std::max(worstSun, sunSep);
        worstMoon = std::max(worstMoon, moonSep);
        worstKm = std::max(worstKm, std::fabs(moon.distanceKm - moonKm));
        worstLst = std::max(worstLst, lstDiff * 3600);
        worstMoonRaDec = std::max(worstMoonRaDec, moonRaDec);
        worstSunRaDec = std::max(worstSunRaDec, sunRaDec);
        ++rows;
    }
    EXPECT_GE(rows, 50);
    std::printf("worst: Sun %.4f deg, Moon %.4f deg, Moon distance %.1f km, sidereal %.2f s, "
                "Moon RA/Dec %.4f deg, Sun RA/Dec %.4f deg\n",
                worstSun, worstMoon, worstKm, worstLst, worstMoonRaDec, worstSunRaDec);
}

// Against an independent transcription of the model's own steps
// (data/make_sky_exact.py): the same double-precision arithmetic, so only
// rounding may differ and a single wrong term shows. Angles and hours
// absolute, the Moon's distance relative to itself.
TEST(SkyModel, GivesItsOwnStepsExactly) {
    constexpr double Tolerance = 1e-9;
    const std::vector<std::string> lines = tableRows(SKY_DATA_DIR "/sky_exact.txt");
    ASSERT_FALSE(lines.empty()) << "sky_exact.txt";
    int rows = 0;
    double worst = 0;
    for (const std::string& line : lines) {
        std::istringstream row(line);
        std::string stamp;
        double lat, lon;
        row >> stamp >> lat >> lon;
        double v[19];
        for (double& x : v) row >> x;
        ASSERT_TRUE(row) << line;
        const QDateTime utc = utcOfStamp(stamp);
        ASSERT_TRUE(utc.isValid()) << stamp;
        const Site site{lat, lon};
        const SunPosition sun = sunPosition(utc, site);
        const MoonPosition moon = moonPosition(utc, site);
        const AzEl cygnus = fixedSourceAzEl(utc, site, 19.991, 40.73);
        const AzEl sagittarius = fixedSourceAzEl(utc, site, 17.768, -28.85);
        struct Check {
            const char* name;
            double got, want;
            bool relative = false;
        };
        const Check checks[] = {
            {"sidereal time", moon.siderealHours, v[0]},
            {"Sun RA", sun.raDeg, v[1]},
            {"Sun Dec", sun.decDeg, v[2]},
            {"Sun hour angle", sun.hourAngleDeg, v[3]},
            {"Sun sidereal time", sun.siderealHours, v[4]},
            {"Sun az", sun.azDeg, v[5]},
            {"Sun el", sun.elDeg, v[6]},
            {"Moon RA", moon.raDeg, v[7]},
            {"Moon Dec", moon.decDeg, v[8]},
            {"Moon topocentric RA", moon.topoRaDeg, v[9]},
            {"Moon topocentric Dec", moon.topoDecDeg, v[10]},
            {"Moon hour angle", moon.hourAngleDeg, v[11]},
            {"Moon distance", moon.distanceKm, v[12], true},
            {"Moon az", moon.azDeg, v[13]},
            {"Moon el", moon.elDeg, v[14]},
            {"Cygnus A az", cygnus.azDeg, v[15]},
            {"Cygnus A el", cygnus.elDeg, v[16]},
            {"Sagittarius A az", sagittarius.azDeg, v[17]},
            {"Sagittarius A el", sagittarius.elDeg, v[18]},
        };
        for (const Check& c : checks) {
            const double diff = std::fabs(c.got - c.want) / (c.relative ? c.want : 1);
            EXPECT_LE(diff, Tolerance) << c.name << " at " << stamp << " " << lat << " " << lon;
            worst = std::max(worst, diff);
        }
        // The Moon's sidereal time is the one every tracker takes, for the
        // nudged longitude.
        EXPECT_EQ(moon.siderealHours, localSiderealTimeHours(utc, nudgedCoordinateDeg(lon))) << stamp;
        ++rows;
    }
    EXPECT_EQ(rows, 30);
    std::printf("worst difference: %.2g\n", worst);
}
