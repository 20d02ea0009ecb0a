#pragma once
// The noise scan file of the last scan: its values from the scan's results and
// the receiver settings, its name from the label and the start stamp, and the
// save itself, which refuses what it cannot write whole.
#include "platform/core/NoiseMapFile.h"
#include "station/mapping/ScanRun.h"

#include <QString>

#include <string>

namespace station::scan {

struct ScanFileInputs {
    std::string label;        // "Enter object name", as typed
    std::string startStamp;   // "mmddyy_hhnn" of GO
    std::string endStamp;     // of the worker's end
    std::string loText;       // the main window's LO field
    bool azimuthCorrection = false;
    double stepDeg = 0;
    int32_t centerFrequencyHz = 0; // tuning, without the LO
    int gainSliderPosition = 0;    // 0..100, dB = position / 2
    uint32_t sampleRateHz = 0;
};

// The file's values; readings go from spiral order into raster order.
platform::NoiseScanFileValues scanFileValues(const ScanResult& result, const ScanFileInputs& inputs, double loMhz);

// Saves into `folder`. Returns the file name written, or throws
// platform::Exception with the text for the user: an LO field that is not a
// number (before anything is written), a label that would leave the folder,
// a file that could not be written (the old one then stays as it was).
std::string saveScanFile(const std::string& folder, const ScanResult& result, const ScanFileInputs& inputs);

} // namespace station::scan
