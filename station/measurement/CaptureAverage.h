#pragma once
// A reading of several capture blocks as the noise maps take it: the capture
// buffer copied block after block (each copy under the buffer's semaphore)
// and the block means averaged in single precision. Every wait of a reading
// for the receiver is bounded and sees the reader's stop: a receiver read
// that hangs holds the buffer's semaphore for as long as it hangs.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace station {

struct StationState;
struct CaptureBlockTime;

struct CaptureAverage {
    float levelDb = 0;       // the mean of the block means
    float lastBlockDb = 0;   // the mean of the last block
    uint64_t blockCount = 0; // CaptureBlockCount after the last copy
    // When the samples were taken (platform::SteadyMicroseconds): from the
    // first sample of the first block copied to the last of the last. A
    // block of unknown time counts as taken at its copy.
    int64_t fromUs = 0, toUs = 0;
};

// How a reader waits for the receiver: its clock and pause (tests compress
// them), its stop, and how long the receiver may deliver no block before a
// reading gives up.
struct FreshBlockWait {
    std::function<int64_t()> nowUs;  // empty: platform::SteadyMicroseconds
    std::function<void()> pause;     // one short sleep; empty: 1 ms
    std::function<bool()> stop;
    long long boundMs = 3000;
};

// How long a copy waits for the buffer at a time before it looks again.
constexpr int CopySliceMs = 10;

// One reader's waits for the receiver's blocks. It keeps how long the block
// count has stood still (the receiver's silence), counted in the station's
// account of who held the blocks back (StationState::HoldBacks): time in
// which the whole station did not run, or the capture thread waited for a
// processor, is not the receiver's silence; the silence before and after it
// still counts, however seldom the reader looks. A wait gives up when the
// stop came or the silence reached the bound.
class ReceiverWait {
public:
    ReceiverWait(StationState& state, FreshBlockWait wait);

    StationState& state() { return state_; }
    // A look at the block count, between readings too, so that a reading
    // knows how long the receiver has been silent when it begins.
    void look();
    // A reading begins: noBlockMs() counts from here, the silence under way
    // included.
    void begin();
    // Until the capture buffer holds a block completed after `blockCount`.
    bool blockAfter(uint64_t blockCount);
    // The capture buffer (CaptureBufferBytes) into `destination` and its
    // block time into `time`, under its semaphore; left as they were when
    // the wait gave up.
    bool copy(uint8_t* destination, CaptureBlockTime& time);
    // The silence under way at the last look, ms.
    long long silentMs() const { return silentMs_; }
    // The longest silence since begin(), ms.
    long long noBlockMs() const { return longestMs_; }
    // The time left out of the silence under way, the station or its capture
    // thread held back, ms.
    long long heldBackMs() const { return heldBackMs_; }

private:
    // One look; false when the stop came or the silence reached the bound.
    bool goOn();

    StationState& state_;
    FreshBlockWait wait_;
    uint64_t lastCount_;
    int64_t silenceFromUs_;
    long long silentMs_ = 0, heldBackMs_ = 0, longestMs_ = 0;
};

// `copy` is the caller's own work buffer (resized as needed). `blocks` < 1
// reads one block. None when a copy's wait gave up.
std::optional<CaptureAverage> averageCaptureBlocks(ReceiverWait& wait, int blocks, std::vector<uint8_t>& copy);

} // namespace station
