#include "CaptureAverage.h"

#include "platform/core/BusyDelay.h"
#include "station/core/StationState.h"
#include "station/measurement/NoiseReading.h"

namespace station {

CaptureAverage averageCaptureBlocks(StationState& state, int blocks, std::vector<uint8_t>& copy) {
    if (blocks < 1) blocks = 1;
    copy.resize(CaptureBufferBytes);
    CaptureAverage result;
    float total = 0.0f;
    for (int b = 0; b < blocks; ++b) {
        CaptureBlockTime time = state.copyCaptureBuffer(copy.data());
        if (time.endUs == 0) time = {platform::SteadyMicroseconds(), 0};
        if (b == 0) result.fromUs = time.endUs - time.spanUs;
        result.toUs = time.endUs;
        result.lastBlockDb = BlockMeanDb(copy.data());
        total += result.lastBlockDb;
    }
    result.levelDb = total / static_cast<float>(blocks);
    result.blockCount = state.CaptureBlockCount.load();
    return result;
}

bool waitForBlockAfter(StationState& state, uint64_t blockCount, const FreshBlockWait& wait) {
    const long long until = wait.nowMs() + wait.boundMs;
    while (state.CaptureBlockCount.load() <= blockCount) {
        if (wait.stop && wait.stop()) return false;
        if (wait.nowMs() >= until) return false;
        wait.pause();
    }
    return true;
}

} // namespace station
