#include "StationState.h"

#include "station/core/SettingsState.h"

#include <cmath>
#include <cstring>

namespace station {

StationState::StationState() { fillSkySources(SkySources); }

void StationState::copyCaptureBuffer(uint8_t* destination) {
    CaptureBufferSemaphore.wait();
    std::memcpy(destination, CaptureBuffer.data(), CaptureBuffer.size());
    CaptureBufferSemaphore.release();
}

void fillSkySources(std::array<SkySource, 8>& s) {
    // Entry 0 holds declination and right ascension in swapped order.
    s[0] = {QStringLiteral("19:59:28"), 40.73, 19.991};                            // Cygnus A
    s[1] = {QStringLiteral("05:34:32"), 5.575, 22.016};                            // Taurus A
    s[2] = {QStringLiteral("12:30:49"), 12.5137, 12.3831};                         // Virgo A
    s[3] = {QStringLiteral("23:23:25"), 23.39, 58.83};                             // Cassiopeia A
    s[4] = {QStringLiteral("17:45:12"), 17.768, -28.85};                           // Sagittarius A
    s[5] = {QStringLiteral("12:29:06"), 12.485, 2.0524};                           // 3C273
    s[6] = {QStringLiteral("23:09:04"), 23.151346666666665, 48.7066};              // FRB 20220912A
    s[7] = {QStringLiteral("05:08:03"), 5.134305553333333, 26.0605556};            // FRB 20201124A
}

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

namespace station {

void setConstructionDefaults(StationState& s) {
    applyNoFileValues(s);
    s.NoisePredictionEnabled = 0;
    s.SkyExplorerUnopened = 1;
    s.FirstPlot = 1;
    s.SunTickCount = 1;
    s.MoonTickCount = 1;
    s.NoisePlotRunning = 0;
    s.PiValue = 3.14;
    s.Boltzmann = 1.38e-23;
    s.RtPointIndex = 1000;
    fillSkySources(s.SkySources);
    for (auto& p : s.RotatorPresets) p = RotatorPreset{};
    s.TimeStampMinutes = 0;
    s.PlotSpeedMax = 300;
    s.ChartPointCount = 0;
    for (Flag* f : {&s.StopCapture, &s.AbortScan, &s.StopPlot, &s.StopTimeMarker, &s.StopFft, &s.StopHorizon,
                    &s.StopHorizonSpare})
        *f = 0;
    s.RT_array.Clear();
    s.MA_array.Clear();
    s.LatitudeDeg = DefaultLocation::LatitudeDeg;
    s.LatitudeMin = DefaultLocation::LatitudeMin;
    s.LatitudeSec = DefaultLocation::LatitudeSec;
    s.LatitudeHemisphere = "N";
    s.LongitudeDeg = DefaultLocation::LongitudeDeg;
    s.LongitudeMin = DefaultLocation::LongitudeMin;
    s.LongitudeSec = DefaultLocation::LongitudeSec;
    s.LongitudeHemisphere = "E";
    s.QraLocator = DefaultLocation::QraLocator;
    s.Latitude = DefaultLocation::Latitude;
    s.Longitude = DefaultLocation::Longitude;
    s.LocationName = "Default";
}

} // namespace station
