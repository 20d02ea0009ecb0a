#pragma once
// One noise horizon map as the horizon window owns it: the settings taken when
// MAP started it (limits, step, mode, accuracy, damping), its grid, where the
// run stands (row, column, direction) and the table of its readings, sized to
// the grid. The file is written from this value alone, so it describes the
// map that ran whatever the lists show at save time.
#include "platform/core/ChoiceList.h"
#include "platform/core/NoiseMapFile.h"

#include <QString>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace station::horizon {

struct HorizonSettings {
    double azimuthMinDeg = 0, azimuthMaxDeg = 359;
    double elevationMinDeg = 0, elevationMaxDeg = 90;
    double stepDeg = 1;
    bool onTheFly = false;
    double accuracyDeg = 1;
    int dampingMs = 100;
};

// The window's lists: damping (ms) and pointing accuracy (degrees).
const platform::ChoiceList<int>& dampingChoices();
const platform::ChoiceList<float>& accuracyChoices();

struct GridPoint {
    double azimuthDeg = 0;
    double elevationDeg = 0;
};

class HorizonMap {
public:
    HorizonMap() = default;
    // The map MAP would start, or the message that refuses it: limits the
    // wrong way round, or a step that does not divide both ranges.
    static std::variant<HorizonMap, QString> plan(const HorizonSettings& settings);

    const HorizonSettings& settings() const { return settings_; }
    int azimuthCount() const { return azimuthCount_; }   // A
    int elevationCount() const { return elevationCount_; } // E
    int sampleCount() const { return azimuthCount_ * elevationCount_; } // N
    bool empty() const { return sampleCount() == 0; }

    // Reading k (1..N) in serpentine order: even rows (from 0) run up in
    // azimuth, odd rows down.
    GridPoint point(int k) const;
    // The azimuths of a row in increasing order.
    double azimuthAt(int column) const { return settings_.azimuthMinDeg + column * settings_.stepDeg; }
    double elevationAt(int row) const { return settings_.elevationMinDeg + row * settings_.stepDeg; }

    // Readings taken so far (CurrentSample), and where the run stands: the
    // row and column (from 0) of the newest reading and the row's direction.
    int taken() const { return taken_; }
    int row() const { return taken_ == 0 ? 0 : (taken_ - 1) / azimuthCount_; }
    int column() const;
    bool forward() const { return row() % 2 == 0; }
    // Stores the next reading; false (nothing stored) once the grid is full.
    bool store(double readingDb);
    const std::vector<double>& readings() const { return readings_; } // N values, 0 where not reached

private:
    HorizonSettings settings_;
    int azimuthCount_ = 0, elevationCount_ = 0;
    int taken_ = 0;
    std::vector<double> readings_;
};

// The number of positions (limits and step in degrees) when the step divides
// the span into whole steps, else 0.
int positionsOf(double minDeg, double maxDeg, double stepDeg);

struct HorizonFileInputs {
    std::string label;       // "Location", as typed
    std::string startStamp;  // "mmddyy_hhnn" of MAP
    std::string endStamp;    // of the save
    std::string loText;      // the main window's LO field; 0 when no number
    int32_t centerFrequencyHz = 0; // tuning, without the LO
    int gainSliderPosition = 0;    // 0..100, dB = position / 2
    uint32_t sampleRateHz = 0;
};

platform::NoiseHorizonFileValues horizonFileValues(const HorizonMap& map, const HorizonFileInputs& inputs);

// Saves into `folder` and returns the file name written; throws
// platform::Exception with the text for the user: no map run yet, a label
// that would leave the folder or cannot stand in a file name or a file, a
// file that could not be written (an old file of the name then stays as it
// was).
std::string saveHorizonFile(const std::string& folder, const HorizonMap& map, const HorizonFileInputs& inputs);

} // namespace station::horizon
