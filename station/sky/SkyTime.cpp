/*
 * Turns a UTC moment into the calendar fields an Astral record keeps, takes local sidereal time
 * from a record filled with them, and builds the three clock lines. skyClockTexts formats UTC and
 * local time in a fixed English layout. It adds a zone line chosen by zoneState, which depends on
 * whether the zone's daylight-saving rule is still in use. Every function works only from its
 * arguments.
 */
#include "SkyTime.h"

#include "station/sky/Astral.h"

#include <cstdlib>

namespace station::sky {

UtcClockFields utcClockFields(const QDateTime& utc) {
    // Converted first so that a local or zoned QDateTime still yields UTC fields.
    const QDateTime t = utc.toUTC();
    const QDate date = t.date();
    const QTime time = t.time();
    // The month is shifted to 0-11 and the year to years since 1900. Milliseconds are dropped.
    return {time.second(), time.minute(), time.hour(), date.day(), date.month() - 1, date.year() - 1900};
}

void setRecordTime(Astral& r, const UtcClockFields& f) {
    r.ClockSecond = f.second;
    r.ClockMinute = f.minute;
    r.ClockHour = f.hour;
    r.ClockDay = f.day;
    r.ClockMonth = f.month0;
    r.ClockYear = f.yearsSince1900;
    // 09:03:07 gives (7/60 + 3)/60 + 9 ≈ 9.0519 h.
    r.UniversalTime = (r.ClockSecond / 60.0 + r.ClockMinute) / 60.0 + r.ClockHour;
    // Year, Month and Day are restored to calendar values from the shifted clock fields.
    r.Year = r.ClockYear + 1900;
    r.Month = r.ClockMonth + 1;
    r.Day = r.ClockDay;
}

double localSiderealTimeHours(const QDateTime& utc, double longitudeDeg) {
    Astral r;
    setRecordTime(r, utcClockFields(utc));
    // The longitude is taken as given, without the zero nudge that recordFor applies.
    r.StationLongitude = longitudeDeg;
    r.ComputeSiderealTime();
    return r.SiderealTime;
}

QString clockText(const QDateTime& moment) {
    // Qt numbers weekdays from 1 for Monday to 7, hence the -1 index below.
    static const char* const Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The first arg call fills %1 and %2 together. The day is padded with a space and the year
    // with zeros to four digits.
    return QStringLiteral("%1 %2 %3 %4:%5:%6 %7\n")
        .arg(QLatin1String(Days[d.dayOfWeek() - 1]), QLatin1String(Months[d.month() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char(' '))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

ZoneState zoneState(const QTimeZone& zone, const QDateTime& utc) {
    // An invalid zone is Unknown, so its text becomes the "disabled" line.
    if (!zone.isValid()) return ZoneState::Unknown;
    if (zone.isDaylightTime(utc)) return ZoneState::Daylight;
    // Standard time counts only where the present rules switch to daylight
    // time within a year; zones that once kept it and no longer do have none.
    for (const QTimeZone::OffsetData& change : {zone.nextTransition(utc), zone.previousTransition(utc)}) {
        if (change.atUtc.isValid() && std::abs(change.atUtc.daysTo(utc)) <= 366 && change.daylightTimeOffset != 0)
            return ZoneState::Standard;
    }
    return ZoneState::Unknown;
}

QString timeZoneText(const QTimeZone& zone, const QDateTime& utc) {
    switch (zoneState(zone, utc)) {
    case ZoneState::Standard:
        return QStringLiteral("Current Time Zone Name : ") +
               zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName) + QStringLiteral(" (Not DST)");
    case ZoneState::Daylight:
        return QStringLiteral("Current Time Zone Name : ") +
               zone.displayName(QTimeZone::DaylightTime, QTimeZone::LongName) + QStringLiteral(" (DST)");
    case ZoneState::Unknown:
        break;
    }
    return QStringLiteral("PC 'Set time zone automatically' is disabled");
}

SkyClockTexts skyClockTexts(const QDateTime& utc, const QTimeZone& zone) {
    const QDateTime u = utc.toUTC();
    // Without a valid zone, the system's local time is used. The zone line is then the "disabled"
    // text, because zoneState rejects the invalid zone.
    const QDateTime local = zone.isValid() ? u.toTimeZone(zone) : u.toLocalTime();
    return {clockText(u), clockText(local), timeZoneText(zone, u)};
}

} // namespace station::sky
