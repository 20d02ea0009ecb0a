#pragma once
// Date-time values as the class library keeps them (days since 30 December
// 1899, the time of day as the fraction), and the clock the station reads:
// the system clock in the programs, a fixed clock where a test controls time.
#include <QDateTime>
#include <QTimeZone>

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {

// The calendar fields of `dateTime` as they read (no zone is applied).
double DateTimeFromQt(const QDateTime& dateTime);
// Back to calendar fields, rounded to the millisecond; the result carries no
// zone (local time).
QDateTime QtFromDateTime(double dateTime);

class Clock {
public:
    virtual ~Clock() = default;
    // The present moment in UTC, straight from the clock (no zone undone).
    virtual QDateTime utcNow() = 0;
    // The computer's time zone.
    virtual QTimeZone timeZone() = 0;
};

// The clock in use: the environment's (Services.h), else the system clock.
Clock& wallClock();

// The present moment in the clock's time zone.
QDateTime localNow();
// The present local moment as a date-time value.
double DateTimeNow();

// QDateTime::currentDateTimeUtc and QTimeZone::systemTimeZone. The system
// zone is looked up at most once a second: the lookup reads the zone files,
// and a live measurement asks for the local time at every plot tick.
class SystemClock final : public Clock {
public:
    QDateTime utcNow() override;
    QTimeZone timeZone() override;

private:
    std::mutex mutex_;
    QTimeZone zone_;
    int64_t zoneLookedUpMs_ = 0;
    bool zoneKnown_ = false;
};

// For tests: stands at a given moment in a given zone until moved.
class FixedClock final : public Clock {
public:
    FixedClock(QDateTime utc, QTimeZone zone) : utc_(std::move(utc)), zone_(std::move(zone)) {}
    QDateTime utcNow() override { return utc_; }
    QTimeZone timeZone() override { return zone_; }
    void set(const QDateTime& utc) { utc_ = utc.toUTC(); }
    void advanceSeconds(int seconds) { utc_ = utc_.addSecs(seconds); }
    void setZone(const QTimeZone& zone) { zone_ = zone; }

private:
    QDateTime utc_;
    QTimeZone zone_;
};

} // namespace platform
