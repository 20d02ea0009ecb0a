/*
 * Keeps the last 256 reports in a ring indexed by count_ modulo Kept, behind one mutex shared by
 * writer and readers. Each query walks back from the newest report, so it relies on reports being
 * added in arrival order. positionAt takes the results of lastAtOrBefore and firstAtOrAfter and
 * interpolates the azimuth between them.
 */
#include "PositionHistory.h"

namespace station {

void PositionHistory::add(const PositionReport& report) {
    std::lock_guard lock(mutex_);
    // Once 256 reports are in, each add overwrites the oldest: the 257th goes to slot 0.
    ring_[count_ % Kept] = report;
    ++count_;
}

std::optional<PositionReport> PositionHistory::lastAtOrBefore(int64_t us) const {
    std::lock_guard lock(mutex_);
    const size_t kept = count_ < Kept ? count_ : Kept;
    for (size_t k = 1; k <= kept; ++k) {
        // k = 1 is the newest report, slot (count_ - 1) % Kept.
        const PositionReport& r = ring_[(count_ - k) % Kept];
        if (r.atUs <= us) return r;
    }
    return std::nullopt;
}

std::optional<PositionReport> PositionHistory::firstAtOrAfter(int64_t us) const {
    std::lock_guard lock(mutex_);
    const size_t kept = count_ < Kept ? count_ : Kept;
    std::optional<PositionReport> found;
    for (size_t k = 1; k <= kept; ++k) {
        const PositionReport& r = ring_[(count_ - k) % Kept];
        // Dates fall going back, so the first older report ends the walk; found then holds the
        // oldest report still at or after us.
        if (r.atUs < us) break;
        found = r;
    }
    return found;
}

std::vector<PositionReport> PositionHistory::newestFirst() const {
    std::lock_guard lock(mutex_);
    const size_t kept = count_ < Kept ? count_ : Kept;
    std::vector<PositionReport> out;
    out.reserve(kept);
    for (size_t k = 1; k <= kept; ++k) out.push_back(ring_[(count_ - k) % Kept]);
    return out;
}

std::optional<float> positionAt(int64_t us, const std::optional<PositionReport>& before,
                                const std::optional<PositionReport>& after) {
    if (!before || !after) return before ? std::optional<float>(before->azimuthDeg) : after ? std::optional<float>(after->azimuthDeg) : std::nullopt;
    // Equal or reversed dates would divide by zero or invert, so the later report is taken as is.
    if (after->atUs <= before->atUs) return after->azimuthDeg;
    const double f = static_cast<double>(us - before->atUs) / static_cast<double>(after->atUs - before->atUs);
    // Example: before at 0 us and 10°, after at 100 us and 20°, us = 25 gives f = 0.25 and 12.5°.
    const double clamped = f < 0 ? 0 : f > 1 ? 1 : f;
    return static_cast<float>(before->azimuthDeg + clamped * (after->azimuthDeg - before->azimuthDeg));
}

} // namespace station
