#pragma once
// A reading of several capture blocks as the noise maps take it: the capture
// buffer copied block after block (each copy under the buffer's semaphore)
// and the block means averaged in single precision.
#include <cstdint>
#include <functional>
#include <vector>

namespace station {

struct StationState;

struct CaptureAverage {
    float levelDb = 0;       // the mean of the block means
    float lastBlockDb = 0;   // the mean of the last block
    uint64_t blockCount = 0; // CaptureBlockCount after the last copy
    // When the samples were taken (platform::SteadyMicroseconds): from the
    // first sample of the first block copied to the last of the last. A
    // block of unknown time counts as taken at its copy.
    int64_t fromUs = 0, toUs = 0;
};

// `copy` is the caller's own work buffer (resized as needed). `blocks` < 1
// reads one block.
CaptureAverage averageCaptureBlocks(StationState& state, int blocks, std::vector<uint8_t>& copy);

// Waits until CaptureBlockCount has passed `blockCount`, that is until the
// capture buffer holds a block completed after the count was taken. The
// caller's clock and pause keep its own time (tests compress it). False
// when `boundMs` passed first or `stop` said so.
struct FreshBlockWait {
    std::function<long long()> nowMs;
    std::function<void()> pause; // one short sleep
    std::function<bool()> stop;
    long long boundMs = 3000;
};
bool waitForBlockAfter(StationState& state, uint64_t blockCount, const FreshBlockWait& wait);

} // namespace station
