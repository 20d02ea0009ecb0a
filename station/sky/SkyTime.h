#pragma once
// The sky clock: UTC as the calendar fields of the sky computations, the
// local sidereal time, and the texts of the main window's clock lines.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>

namespace station::sky {

class Astral;

// The calendar fields of a moment in UTC, whole seconds (the fraction of a
// second is dropped): month 0-11, years since 1900, as the record keeps them.
struct UtcClockFields {
    int32_t second = 0, minute = 0, hour = 0, day = 0, month0 = 0, yearsSince1900 = 0;
};
UtcClockFields utcClockFields(const QDateTime& utc);

// Fills the time of a record: the clock fields, Year, Month, Day and
// UniversalTime (hours).
void setRecordTime(Astral& record, const UtcClockFields& fields);

// Local sidereal time in hours [0, 24) from the Sun's mean longitude, as the
// trackers and the sky map take it (mean sidereal time, no nutation).
double localSiderealTimeHours(const QDateTime& utc, double longitudeDeg);

// "Tue Dec  5 09:03:07 2023\n": English weekday and month, the day padded
// to two characters, a line feed at the end.
QString clockText(const QDateTime& moment);

// Whether the zone is in daylight-saving time now, in standard time under a
// rule that switches, or has no daylight-saving rule at all.
enum class ZoneState { Unknown, Standard, Daylight };
ZoneState zoneState(const QTimeZone& zone, const QDateTime& utc);

// "Current Time Zone Name : <name> (Not DST)" or "... (DST)"; without a
// daylight-saving rule "PC 'Set time zone automatically' is disabled".
QString timeZoneText(const QTimeZone& zone, const QDateTime& utc);

// The three lines of the main window's clock.
struct SkyClockTexts {
    QString utc, local, zone;
};
SkyClockTexts skyClockTexts(const QDateTime& utc, const QTimeZone& zone);

} // namespace station::sky
