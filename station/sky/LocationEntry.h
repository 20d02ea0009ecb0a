#pragma once
// The three ways the location window takes a station position: degrees,
// minutes and seconds with hemisphere letters, a Maidenhead locator, or
// decimal degrees. Each way checks what was typed and gives the complete
// position, or the message that refuses it; nothing is applied in between.
#include "LocationRecords.h"

#include <string>

namespace station {

struct DmsAngle {
    double Deg = 0, Min = 0, Sec = 0; // magnitudes; seconds may carry a fraction
};

// D + M/60 + S/3600 plus 0.000001 (so that 45 30 0 never shows as 45.4999),
// the lift going no further than `limitDeg`; negated for south and west.
double dmsToDegrees(const DmsAngle& angle, bool negative, double limitDeg);

// Degrees and minutes truncated toward zero, seconds with their fraction,
// as magnitudes; `negative` tells the hemisphere.
struct DmsSplit {
    DmsAngle angle;
    bool negative = false;
};
DmsSplit degreesToDms(double degrees);

// The texts of an angle's degree, minute and second fields, never in
// exponent form: seconds rounded to four decimals (a smaller rest reads 0),
// seconds that round to 60 carried into the minute and 60 minutes into the
// degree.
struct DmsTexts {
    std::string Deg, Min, Sec;
};
// The fields the station's angle fills when the window opens: no trailing
// zeros ("43", "5", "31.92").
DmsTexts enteredDmsTexts(const DmsAngle& angle);
// The calculated fields of a decimal entry: "00", "00" and "00.0000".
DmsTexts calculatedDmsTexts(const DmsAngle& angle);

enum class DmsPart { Degrees, Minutes, Seconds };

// Check of one typed field: degrees above 90 (180 for longitude) or below
// -90 (-180), minutes or seconds above 60 or below 0. Empty when it is fine.
std::string dmsFieldRefusal(DmsPart part, double value, bool longitude);

struct LocationEntry {
    LocationRecord location; // the whole station location, name kept
    std::string refusal;     // empty when accepted
};

// Degrees/minutes/seconds: every field in range and the whole angle within
// 90 (180); the locator is computed from the position.
LocationEntry dmsLocationEntry(const LocationRecord& station, const DmsAngle& latitude, bool south,
                               const DmsAngle& longitude, bool west);

// Decimal degrees within -90..90 and -180..180; degrees, minutes, seconds,
// letters and the locator are derived from them.
LocationEntry decimalLocationEntry(const LocationRecord& station, double latitudeDeg, double longitudeDeg);

// A valid 4-, 6- or 8-character locator: the position it stands for, with
// degrees, minutes, seconds and letters derived, and the locator as typed.
LocationEntry locatorLocationEntry(const LocationRecord& station, const std::string& locator);

inline constexpr const char* InvalidLocatorMessage =
    "ERROR: Please enter a QRA locator of 4, 6 or 8 characters, as JO30, JO30KM or JO30KM65";

} // namespace station
