/*
 * Implements the operations the shared station state offers its threads: a locked ring of recent
 * capture blocks, the guarded copy of the capture buffer, retuning, rotator reports and plot tick
 * flags. It also sets the construction-time defaults. setConstructionDefaults builds on
 * applyNoFileValues and then sets the station location, which that call leaves untouched.
 */
#include "StationState.h"

#include "station/core/SettingsState.h"

#include "platform/core/BusyDelay.h"

#include <cstring>

namespace station {

StationState::StationState() { fillSkySources(SkySources); }

void CaptureBlockHistory::add(const CaptureBlockRecord& record) {
    std::lock_guard lock(mutex_);
    // Once 512 blocks are in, the ring overwrites the oldest slot. For example, the 513th record
    // arrives with count_ at 512 and lands in slot 0.
    ring_[count_ % Kept] = record;
    ++count_;
}

std::optional<CaptureBlockRecord> CaptureBlockHistory::longestWait(int64_t afterUs, int64_t untilUs) const {
    std::optional<CaptureBlockRecord> longest;
    for (const CaptureBlockRecord& r : between(afterUs, untilUs))
        if (!longest || r.sinceUs > longest->sinceUs) longest = r;
    return longest;
}

std::vector<CaptureBlockRecord> CaptureBlockHistory::between(int64_t afterUs, int64_t untilUs) const {
    std::lock_guard lock(mutex_);
    const size_t kept = count_ < Kept ? count_ : Kept;
    std::vector<CaptureBlockRecord> found;
    // Walks from newest to oldest. With count_ at 515, k = 1 reads slot 514 % 512 = 2 and k = 512
    // reads slot 3. Because add receives blocks in return order, the first record at or before
    // afterUs ends the walk; newer records past untilUs are skipped but the walk continues.
    for (size_t k = 1; k <= kept; ++k) {
        const CaptureBlockRecord& r = ring_[(count_ - k) % Kept];
        if (r.endUs <= afterUs) break;
        if (r.endUs <= untilUs) found.push_back(r);
    }
    return found;
}

void StationState::lowerCaptureStop() {
    if (CaptureThreadsRunning.running() == 0) StopCapture = 0;
}

void StationState::publishRotatorAzimuth(float azimuthDeg, int64_t arrivedUs) {
    RotatorAzimuth = azimuthDeg;
    AzimuthReports.add({arrivedUs != 0 ? arrivedUs : platform::SteadyMicroseconds(), azimuthDeg});
}

void StationState::raiseTickFlags() {
    NewPointTick = 1;
    NewAverageTick = 1;
    TimeMarkerTick = 1;
}

bool StationState::retuneReceiver(int32_t frequencyHz, int32_t gainTenthsDb) {
    // Both exchanges run before the results are combined, so the gain is stored even when the
    // frequency has already changed. A || written over the calls themselves would short-circuit
    // and skip the gain.
    const bool frequencyChanged = CenterFrequency.exchange(frequencyHz) != frequencyHz;
    const bool gainChanged = TunerGain.exchange(gainTenthsDb) != gainTenthsDb;
    TuningFrequencyHz = frequencyHz;
    return (frequencyChanged || gainChanged) && NoisePlotRunning == 1;
}

std::optional<uint64_t> StationState::copyCaptureBufferIfWritten(uint8_t* destination, uint64_t generation,
                                                                 int32_t timeoutMs, CaptureBlockTime* time) {
    if (!CaptureBufferSemaphore.wait(timeoutMs)) return std::nullopt;
    const uint64_t now = CaptureBufferGeneration.load();
    // The whole array is copied regardless of CaptureBytesRead, so destination needs room for
    // CaptureBufferBytes bytes. When the generation matches, no bytes move but the block time is
    // still written and the same number returned. For example, passing 7 while the buffer is at 7
    // returns 7 and leaves the destination as it was.
    if (now != generation) std::memcpy(destination, CaptureBuffer.data(), CaptureBuffer.size());
    if (time) *time = CaptureBufferTime;
    CaptureBufferSemaphore.release();
    return now;
}

} // namespace station

namespace station {

void setConstructionDefaults(StationState& s) {
    // applyNoFileValues must come first; the location lines at the end fill in what it does not
    // cover.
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
