/*
 * Turns what the location window takes into a complete LocationRecord or a refusal message. It
 * takes degree, minute and second fields with hemisphere flags, decimal degrees, or a locator. It
 * also converts between decimal degrees and degree/minute/second magnitudes for display. Each
 * entry function works on a copy of the station's record, so the name survives. On a refusal it
 * returns the untouched station record. The decimal and locator entries derive the DMS fields
 * through degreesToDms. The DMS entry keeps the typed fields and derives decimal degrees with a
 * small lift.
 */
#include "LocationEntry.h"

#include "Locator.h"

#include "platform/core/NumberFormat.h"

#include <cmath>

namespace station {

namespace {

// A zero latitude gives "N" and a zero longitude "E", since only values below 0 count as negative.
void setDerivedDms(LocationRecord& r) {
    const DmsSplit lat = degreesToDms(r.Latitude);
    r.LatitudeDeg = lat.angle.Deg;
    r.LatitudeMin = lat.angle.Min;
    r.LatitudeSec = lat.angle.Sec;
    r.LatitudeHemisphere = lat.negative ? "S" : "N";
    const DmsSplit lon = degreesToDms(r.Longitude);
    r.LongitudeDeg = lon.angle.Deg;
    r.LongitudeMin = lon.angle.Min;
    r.LongitudeSec = lon.angle.Sec;
    r.LongitudeHemisphere = lon.negative ? "W" : "E";
}

LocationEntry refused(const LocationRecord& station, std::string why) { return {station, std::move(why)}; }

} // namespace

double dmsToDegrees(const DmsAngle& a, bool negative, double limitDeg) {
    const double magnitude = a.Deg + a.Min / 60 + a.Sec / 3600;
    // For example, 45 30 0 gives 45.5 + 0.000001 = 45.500001. For 90 0 0 the lift is capped at the
    // limit, giving exactly 90, so the range check that follows does not refuse a pole. A
    // magnitude already above the limit is lifted without a cap and stays above it.
    const double lifted = magnitude <= limitDeg ? std::fmin(magnitude + 0.000001, limitDeg) : magnitude + 0.000001;
    return negative ? -lifted : lifted;
}

DmsSplit degreesToDms(double degrees) {
    DmsSplit s;
    // For -12.5: Deg = -12, Min = trunc(-0.5 * 60) = -30 and Sec = 0. The signs are then dropped,
    // giving 12 30 0 with negative set.
    s.angle.Deg = std::trunc(degrees);
    s.angle.Min = std::trunc((degrees - s.angle.Deg) * 60);
    s.angle.Sec = ((degrees - s.angle.Deg) * 60 - s.angle.Min) * 60;
    s.negative = degrees < 0;
    if (s.negative) {
        s.angle.Deg = -s.angle.Deg;
        s.angle.Min = -s.angle.Min;
        s.angle.Sec = -s.angle.Sec;
    }
    // trunc(-0.5) is -0: a magnitude shows without a sign.
    s.angle.Deg += 0.0;
    s.angle.Min += 0.0;
    s.angle.Sec += 0.0;
    return s;
}

namespace {

// The angle as its fields show it. The seconds are rounded as their text
// rounds them, so that the carry and the text agree: 59.99999 shows as the
// next minute, never as "60.0000".
DmsAngle shownDms(DmsAngle a) {
    // A non-finite value of seconds is returned unchanged, since it can be neither rounded nor
    // carried.
    if (!std::isfinite(a.Sec)) return a;
    a.Sec = platform::StrToFloat(platform::FormatFloat("0.0000", a.Sec));
    if (a.Sec >= 60) {
        a.Sec -= 60;
        a.Min += 1;
    }
    // This is checked after the seconds carry, so 59 min 59.99999 s becomes 0 min 0 s of the next
    // degree. Degrees are never wrapped, so 89 59 59.99999 shows as 90 0 0.
    if (a.Min >= 60) {
        a.Min -= 60;
        a.Deg += 1;
    }
    return a;
}

} // namespace

DmsTexts enteredDmsTexts(const DmsAngle& angle) {
    const DmsAngle a = shownDms(angle);
    return {platform::FormatFloat("0.####", a.Deg), platform::FormatFloat("0.####", a.Min),
            platform::FormatFloat("0.####", a.Sec)};
}

DmsTexts calculatedDmsTexts(const DmsAngle& angle) {
    const DmsAngle a = shownDms(angle);
    return {platform::FormatFloat("00", a.Deg), platform::FormatFloat("00", a.Min), platform::FormatFloat("00.0000", a.Sec)};
}

std::string dmsFieldRefusal(DmsPart part, double value, bool longitude) {
    if (part == DmsPart::Degrees) {
        const double limit = longitude ? 180 : 90;
        // The comparisons are negated so that a NaN value fails the first test and is refused as
        // above the limit.
        if (!(value <= limit)) return longitude ? "Must be <= 180" : "Must be <= 90";
        if (!(value >= -limit)) return longitude ? "Must be >= -180" : "Must be >= -90";
        return {};
    }
    if (!(value <= 60)) return "Must be <=60";
    if (!(value >= 0)) return "Must be >= 0";
    return {};
}

LocationEntry dmsLocationEntry(const LocationRecord& station, const DmsAngle& latitude, bool south,
                               const DmsAngle& longitude, bool west) {
    // Fields are checked latitude first, then degrees, minutes and seconds, and the first refusal
    // is returned with the station unchanged.
    for (const auto& [angle, isLongitude] : {std::pair{latitude, false}, std::pair{longitude, true}}) {
        for (const auto& [part, value] : {std::pair{DmsPart::Degrees, angle.Deg}, std::pair{DmsPart::Minutes, angle.Min},
                                          std::pair{DmsPart::Seconds, angle.Sec}})
            if (std::string why = dmsFieldRefusal(part, value, isLongitude); !why.empty()) return refused(station, why);
    }
    LocationRecord r = station;
    r.Latitude = dmsToDegrees(latitude, south, 90);
    r.Longitude = dmsToDegrees(longitude, west, 180);
    // Each field may be in range while the whole angle is not (90 30 0).
    if (std::string why = positionRefusal(r.Latitude, r.Longitude); !why.empty()) return refused(station, why);
    // The stored fields are the typed ones, not a new split of the lifted decimal value.
    r.LatitudeDeg = latitude.Deg;
    r.LatitudeMin = latitude.Min;
    r.LatitudeSec = latitude.Sec;
    r.LatitudeHemisphere = south ? "S" : "N";
    r.LongitudeDeg = longitude.Deg;
    r.LongitudeMin = longitude.Min;
    r.LongitudeSec = longitude.Sec;
    r.LongitudeHemisphere = west ? "W" : "E";
    r.QraLocator = LatLonToLocator(r.Latitude, r.Longitude);
    return {r, {}};
}

LocationEntry decimalLocationEntry(const LocationRecord& station, double latitudeDeg, double longitudeDeg) {
    // The check comes before anything is copied, and the negated comparisons in positionRefusal
    // refuse NaN.
    if (std::string why = positionRefusal(latitudeDeg, longitudeDeg); !why.empty()) return refused(station, why);
    LocationRecord r = station;
    r.Latitude = latitudeDeg;
    r.Longitude = longitudeDeg;
    setDerivedDms(r);
    r.QraLocator = LatLonToLocator(latitudeDeg, longitudeDeg);
    return {r, {}};
}

LocationEntry locatorLocationEntry(const LocationRecord& station, const std::string& locator) {
    LocationRecord r = station;
    // LocatorToLatLon writes into the copy, and on failure the original station is returned, so
    // any partial writes are dropped.
    if (!LocatorToLatLon(locator, r.Latitude, r.Longitude)) return refused(station, InvalidLocatorMessage);
    setDerivedDms(r);
    // The locator is stored as typed, not derived again from the decoded position.
    r.QraLocator = locator;
    return {r, {}};
}

} // namespace station
