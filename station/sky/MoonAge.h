#pragma once
// Age of the Moon on a calendar date.

namespace station {

// Age of the Moon in days (0 to 29.53) for a calendar date: Julian day at
// 0 h, days since the new Moon of Julian day 2451549.5 (2000-01-06), modulo
// the 29.53-day lunation, computed in single precision.
float moonAgeDays(int year, int month, int day);

} // namespace station
