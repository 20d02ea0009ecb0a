#pragma once
// A reading of several capture blocks as the noise maps take it: the capture
// buffer copied block after block (each copy under the buffer's semaphore)
// and the block means averaged in single precision.
#include <cstdint>
#include <vector>

namespace station {

struct StationState;

struct CaptureAverage {
    float levelDb = 0;       // the mean of the block means
    float lastBlockDb = 0;   // the mean of the last block
    uint64_t blockCount = 0; // CaptureBlockCount after the last copy
};

// `copy` is the caller's own work buffer (resized as needed). `blocks` < 1
// reads one block.
CaptureAverage averageCaptureBlocks(StationState& state, int blocks, std::vector<uint8_t>& copy);

} // namespace station
