/*
 * Builds and writes the noise scan file. scanFileValues copies the scan results and receiver
 * settings into the file's value record, moving readings from spiral order into raster order.
 * saveScanFile parses the LO text, checks the file name and encodes the values once as a trial
 * before writing, so each check that fails throws before the file is touched.
 */
#include "ScanFile.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "station/measurement/MeasurementFiles.h"

#include <QDir>

namespace station::scan {

platform::NoiseScanFileValues scanFileValues(const ScanResult& result, const ScanFileInputs& inputs, double loMhz) {
    platform::NoiseScanFileValues v;
    v.loConverterMhz = loMhz;
    v.azimuthCorrectionOn = inputs.azimuthCorrection;
    // Each spiral point's two step multipliers select its raster slot, so the file order does not
    // depend on the order of measurement.
    for (size_t i = 0; i < Spiral.size(); ++i)
        v.readingsDb[static_cast<size_t>(platform::scanRasterIndex(Spiral[i].azimuth, Spiral[i].elevation))] =
            result.readingsDb[i];
    v.label = inputs.label;
    v.startStamp = inputs.startStamp;
    v.endStamp = inputs.endStamp;
    v.stepDeg = inputs.stepDeg;
    v.centreAzimuthDeg = result.centreAzimuthDeg;
    v.centreElevationDeg = result.centreElevationDeg;
    v.maxNoiseAzimuthDeg = result.maxNoiseAzimuthDeg;
    v.maxNoiseElevationDeg = result.maxNoiseElevationDeg;
    v.maxNoiseDb = result.maxNoiseDb;
    v.minNoiseDb = result.minNoiseDb;
    // Integer division drops the fraction: 145,800,000 Hz becomes 145 MHz.
    v.receiverFrequencyMhz = inputs.centerFrequencyHz / 1000000;
    // Half a dB per slider step: position 37 gives 18.5 dB.
    v.gainDb = inputs.gainSliderPosition / 2.0;
    v.sampleRateMsps = inputs.sampleRateHz / 1000000.0;
    return v;
}

std::string saveScanFile(const std::string& folder, const ScanResult& result, const ScanFileInputs& inputs) {
    // Every check comes before the file is touched.
    const double loMhz = platform::StrToFloat(inputs.loText);
    const std::string name = platform::noiseMapFileName(inputs.label, inputs.startStamp);
    if (auto problem = saveNameProblem(QString::fromLocal8Bit(name.c_str())))
        throw SaveNameError(problem->toStdString());
    const platform::NoiseScanFileValues values = scanFileValues(result, inputs, loMhz);
    try {
        // A trial encode whose output is discarded. Only its invalid_argument matters, and it is
        // turned into a SaveNameError for the user.
        platform::encodeNoiseScanFile(values);
    } catch (const std::invalid_argument&) {
        throw SaveNameError("ERROR : the object name cannot be written into the scan file.");
    }
    platform::writeNoiseScanFile(QDir(QString::fromStdString(folder)).filePath(QString::fromLocal8Bit(name.c_str())).toStdString(),
                                 values);
    return name;
}

} // namespace station::scan
