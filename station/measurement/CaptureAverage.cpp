#include "CaptureAverage.h"

#include "station/core/StationState.h"
#include "station/measurement/NoiseReading.h"

namespace station {

CaptureAverage averageCaptureBlocks(StationState& state, int blocks, std::vector<uint8_t>& copy) {
    if (blocks < 1) blocks = 1;
    copy.resize(CaptureBufferBytes);
    CaptureAverage result;
    float total = 0.0f;
    for (int b = 0; b < blocks; ++b) {
        state.copyCaptureBuffer(copy.data());
        result.lastBlockDb = BlockMeanDb(copy.data());
        total += result.lastBlockDb;
    }
    result.levelDb = total / static_cast<float>(blocks);
    result.blockCount = state.CaptureBlockCount.load();
    return result;
}

} // namespace station
