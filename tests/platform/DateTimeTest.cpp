// Date-time values (days since 30 December 1899) and the clock service.
#include "platform/core/DateTime.h"
#include "platform/core/Services.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DateTime, ValuesCountDaysFromDecember1899) {
    EXPECT_EQ(DateTimeFromQt(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // Two whole days from 30 December to 1 January, plus half a day for noon, give 2.5.
    EXPECT_EQ(DateTimeFromQt(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_EQ(DateTimeFromQt(QDateTime(QDate(2024, 6, 13), QTime(0, 0))), 45456.0);
    // Six hours before the epoch is a quarter day back, so the value is negative: -0.25.
    EXPECT_EQ(DateTimeFromQt(QDateTime(QDate(1899, 12, 29), QTime(18, 0))), -0.25);
    const QDateTime t(QDate(2024, 6, 13), QTime(14, 5, 33, 250));
    // The round trip must keep the milliseconds too, or the equality fails.
    EXPECT_EQ(QtFromDateTime(DateTimeFromQt(t)), t);
    // Before the epoch the fraction still counts forward within its day.
    EXPECT_EQ(QtFromDateTime(-0.25), QDateTime(QDate(1899, 12, 29), QTime(18, 0)));
}

TEST(DateTime, FixedClockGivesUtcAndLocalMoments) {
    const QDateTime utc(QDate(2024, 7, 1), QTime(10, 0, 5), QTimeZone::utc());
    // An offset of 7200 seconds puts local time two hours ahead of UTC, so 10:00:05 UTC reads
    // 12:00:05 locally.
    auto fixed = std::make_shared<FixedClock>(utc, QTimeZone(7200));
    Services s;
    s.clock = fixed;
    auto scope = std::make_unique<ScopedServices>(s);
    EXPECT_EQ(wallClock().utcNow(), utc);
    EXPECT_EQ(localNow().time(), QTime(12, 0, 5));
    EXPECT_EQ(DateTimeNow(), DateTimeFromQt(QDateTime(QDate(2024, 7, 1), QTime(12, 0, 5))));
    // The services hold this same clock object, so advancing it after installing it moves what
    // later calls return by one hour.
    fixed->advanceSeconds(3600);
    EXPECT_EQ(localNow().time(), QTime(13, 0, 5));
    // Ending the scope before the last check restores the services it replaced; otherwise
    // wallClock would still give the fixed moment.
    scope.reset();
    // The system clock is back.
    EXPECT_LE(std::abs(wallClock().utcNow().secsTo(QDateTime::currentDateTimeUtc())), 1);
}
