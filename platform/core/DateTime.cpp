#include "DateTime.h"

#include "BusyDelay.h"
#include "Services.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {
constexpr int64_t MsPerDay = 86400000;
const QDate DateTimeEpoch(1899, 12, 30);

} // namespace

double DateTimeFromQt(const QDateTime& dateTime) {
    return static_cast<double>(DateTimeEpoch.daysTo(dateTime.date())) +
           static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / MsPerDay;
}

QDateTime QtFromDateTime(double dateTime) {
    const int64_t ms = std::llround(dateTime * MsPerDay);
    int64_t days = ms / MsPerDay;
    int64_t rest = ms % MsPerDay;
    if (rest < 0) {
        rest += MsPerDay;
        days -= 1;
    }
    return QDateTime(DateTimeEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

Clock& wallClock() {
    // The environment keeps its clock alive until it is replaced.
    if (Clock* c = services().clock.get()) return *c;
    static SystemClock system;
    return system;
}

QDateTime localNow() {
    Clock& c = wallClock();
    const QTimeZone zone = c.timeZone();
    const QDateTime utc = c.utcNow();
    return zone.isValid() ? utc.toTimeZone(zone) : utc.toLocalTime();
}

double DateTimeNow() {
    // The calendar fields of the local moment, without its zone (read from
    // the moment itself: a zone-less copy would cost a mktime, and with it a
    // look at the zone file, on every call).
    return DateTimeFromQt(localNow());
}

QDateTime SystemClock::utcNow() { return QDateTime::currentDateTimeUtc(); }

QTimeZone SystemClock::timeZone() {
    const int64_t now = MillisecondClock();
    std::lock_guard lock(mutex_);
    if (!zoneKnown_ || now - zoneLookedUpMs_ >= 1000 || now < zoneLookedUpMs_) {
        zone_ = QTimeZone::systemTimeZone();
        zoneLookedUpMs_ = now;
        zoneKnown_ = true;
    }
    return zone_;
}

} // namespace platform
