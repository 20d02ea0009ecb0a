#include "MoonAge.h"

#include <cmath>

namespace station {

float moonAgeDays(int year, int month, int day) {
    // Julian day at 0 h (Meeus, Astronomical Algorithms, ch. 7), then the
    // phase from the new Moon of 2000-01-06 with a 29.53-day lunation.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const int a = year / 100;
    const int b = a / 4;
    const int c = 2 - a + b;
    const int e = static_cast<int>(std::trunc((year + 4716) * 365.25));
    const int f = static_cast<int>(std::trunc((month + 1) * 30.6001));
    const float jd = static_cast<float>(c + day + e + f - 1524.5);
    const float days = jd - 2451549.5f;
    const float lunations = days / 29.53f;
    float age = (lunations - std::trunc(lunations)) * 29.53f;
    if (age < 0) age += 29.53f; // dates before the reference new Moon
    return age;
}

} // namespace station
