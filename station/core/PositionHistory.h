#pragma once
// The rotator's recent azimuth reports, each dated by its arrival, so that a
// reading can be judged by where the rotator was while its samples were
// taken rather than by the report that happens to come after it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace station {

struct PositionReport {
    int64_t atUs = 0;      // arrival, platform::SteadyMicroseconds
    float azimuthDeg = 0;
};

class PositionHistory {
public:
    // Reports come in the order they arrived.
    void add(const PositionReport& report);
    // The newest report dated at or before `us`, and the oldest dated at or
    // after it; empty when there is none (or it has been forgotten).
    std::optional<PositionReport> lastAtOrBefore(int64_t us) const;
    std::optional<PositionReport> firstAtOrAfter(int64_t us) const;
    // Every report kept, the newest first.
    std::vector<PositionReport> newestFirst() const;

private:
    static constexpr size_t Kept = 256; // 19 s of reports every 75 ms
    mutable std::mutex mutex_;
    std::array<PositionReport, Kept> ring_{};
    size_t count_ = 0; // reports added so far
};

// Where the rotator stood at `us`, on the straight line between the reports
// either side of it (a rotator turns one way at a steady speed along a row);
// the one report there is when the other is missing.
std::optional<float> positionAt(int64_t us, const std::optional<PositionReport>& before,
                                const std::optional<PositionReport>& after);

} // namespace station
