/*
 * Reads capture blocks with waits that always end. ReceiverWait measures how long the block count
 * has stood still, with the time the station held back left out. averageCaptureBlocks copies the
 * buffer through it block by block and averages the block means. Every wait loop goes through
 * goOn, which looks at the count, checks the stop, compares the silence with boundMs, and pauses
 * between tries.
 */
#include "CaptureAverage.h"

#include "platform/core/BusyDelay.h"
#include "station/core/StationState.h"
#include "station/measurement/NoiseReading.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace station {

namespace {
// A generation no copy ever has: copyCaptureBufferIfWritten always copies.
constexpr uint64_t AlwaysCopy = std::numeric_limits<uint64_t>::max();

// The real clock and pause where the reader gave none.
FreshBlockWait realWhereEmpty(FreshBlockWait wait) {
    // Empty functions are replaced here so that later calls never invoke an empty std::function.
    if (!wait.nowUs) wait.nowUs = [] { return platform::SteadyMicroseconds(); };
    if (!wait.pause) wait.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    return wait;
}
} // namespace

ReceiverWait::ReceiverWait(StationState& state, FreshBlockWait wait)
    : state_(state), wait_(realWhereEmpty(std::move(wait))), lastCount_(state.CaptureBlockCount.load()),
      silenceFromUs_(wait_.nowUs()) {}

// The silence restarts whenever the count has moved since the last look; silentMs keeps only the
// own share of that span, so held-back time does not bring a reading nearer its bound.
void ReceiverWait::look() {
    const int64_t now = wait_.nowUs();
    const uint64_t count = state_.CaptureBlockCount.load();
    if (count != lastCount_) {
        lastCount_ = count;
        silenceFromUs_ = now;
    }
    const platform::HoldBackAccount::Share share = state_.HoldBacks.during(silenceFromUs_, now);
    silentMs_ = share.ownUs() / 1000;
    heldBackMs_ = share.heldBackUs() / 1000;
    longestMs_ = std::max(longestMs_, silentMs_);
}

void ReceiverWait::begin() {
    look();
    // Setting the longest silence to the one under way lets a silence that began before this
    // reading still count.
    longestMs_ = silentMs_;
}

bool ReceiverWait::goOn() {
    look();
    if (wait_.stop && wait_.stop()) return false;
    return silentMs_ < wait_.boundMs;
}

bool ReceiverWait::blockAfter(uint64_t blockCount) {
    // Waits for a count strictly above blockCount, so a block finished before the call does not
    // satisfy it.
    while (state_.CaptureBlockCount.load() <= blockCount) {
        if (!goOn()) return false;
        wait_.pause();
    }
    look();
    return true;
}

bool ReceiverWait::copy(uint8_t* destination, CaptureBlockTime& time) {
    // Each attempt waits at most CopySliceMs for the semaphore, so a read that hangs while holding
    // it still lets the stop and bound be checked about every 10 ms plus one pause.
    while (!state_.copyCaptureBufferIfWritten(destination, AlwaysCopy, CopySliceMs, &time)) {
        if (!goOn()) return false;
        wait_.pause();
    }
    look();
    return true;
}

std::optional<CaptureAverage> averageCaptureBlocks(ReceiverWait& wait, int blocks, std::vector<uint8_t>& copy) {
    if (blocks < 1) blocks = 1;
    copy.resize(CaptureBufferBytes);
    CaptureAverage result;
    float total = 0.0f;
    for (int b = 0; b < blocks; ++b) {
        CaptureBlockTime time;
        if (!wait.copy(copy.data(), time)) return std::nullopt;
        // An end time of 0 means unknown: the block is dated at its copy with a span of 0.
        if (time.endUs == 0) time = {platform::SteadyMicroseconds(), 0};
        if (b == 0) result.fromUs = time.endUs - time.spanUs;
        result.toUs = time.endUs;
        result.lastBlockDb = BlockMeanDb(copy.data());
        total += result.lastBlockDb;
    }
    // blocks was raised to at least 1 above, so this never divides by zero.
    result.levelDb = total / static_cast<float>(blocks);
    result.blockCount = wait.state().CaptureBlockCount.load();
    return result;
}

} // namespace station
