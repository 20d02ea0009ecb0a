#pragma once
// A noise map file as the viewer holds it once loaded: its values, the raw
// grid, for a noise scan the 41 x 41 grid resampled by natural cubic splines,
// the ranges of the surfaces, and the texts of the header table, the title
// and the message line. Grids are sized to the map. No widgets: the main
// window shows what is here, and the surface and contour views read it.
#include "platform/core/NoiseMapFile.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace terrazoom {

// A grid of values, column index first, both 1-based, sized when made. A read
// outside the grid gives 0 and a write outside it is ignored. Copies share
// their values until one of them is written, so the surfaces and the contour
// window hold a huge map once.
class MapGrid {
public:
    MapGrid() = default;
    MapGrid(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool empty() const { return !cells_ || cells_->empty(); }

    double operator()(int column, int row) const {
        return inside(column, row) ? (*cells_)[index(column, row)] : 0.0;
    }
    void set(int column, int row, double value) {
        if (!inside(column, row)) return;
        if (cells_.use_count() > 1) cells_ = std::make_shared<std::vector<double>>(*cells_);
        (*cells_)[index(column, row)] = value;
    }

private:
    bool inside(int column, int row) const { return column >= 1 && column <= columns_ && row >= 1 && row <= rows_; }
    size_t index(int column, int row) const {
        return static_cast<size_t>(column - 1) * static_cast<size_t>(rows_) + static_cast<size_t>(row - 1);
    }
    int columns_ = 0, rows_ = 0;
    std::shared_ptr<std::vector<double>> cells_;
};

constexpr int InterpolatedSide = 41;

// The 41 abscissae 1.0, 1.1, ... of the resampling, accumulated by adding 0.1
// in double precision, so the last lies a hair below 5.
std::vector<double> resampleAbscissae();

// A 5 x 5 scan grid resampled to 41 x 41: natural cubic splines along the
// azimuth (each row) and then along the elevation (each column of the first
// pass), evaluated at resampleAbscissae().
MapGrid resampleScan(const MapGrid& raw);

struct HeaderRow {
    QString item, value, unit;
};

struct ValueRange {
    double low = 0, high = 0;
};

struct LoadedMap {
    platform::NoiseMapKind kind = platform::NoiseMapKind::Scan;
    float kindValue = 0;
    int32_t ReadingCount = 0;   // N of a horizon file; 0 for a scan
    int32_t AzimuthCount = 0;   // 5 for a scan; A of a horizon file
    int32_t ElevationCount = 0; // 5 for a scan; E of a horizon file
    float converterOffsetMhz = 0;
    float modeValue = 0; // scan: azimuth-correction flag; horizon: mode code
    QString label, startText, stopText;
    float stepDeg = 0;
    float firstAzimuthDeg = 0;   // scan: centre azimuth; horizon: azimuth start
    float firstElevationDeg = 0; // scan: centre elevation; horizon: elevation start
    float azimuthStopDeg = 0, elevationStopDeg = 0;              // horizon only
    float maxNoiseAzimuthDeg = 0, maxNoiseElevationDeg = 0;      // scan only
    float maximumNoiseDb = 0, minimumNoiseDb = 0;                // scan only
    float frequencyMhz = 0, gainDb = 0, sampleRateMsps = 0;
    // Largest and smallest reading, starting from -100 and 100.
    float readingMaximum = 0, readingMinimum = 0;

    // Scan: column = azimuth index 1-5, row = elevation index 1-5.
    // Horizon: column = elevation row 1-E, row = azimuth index 1-A, every row
    // index standing for the same azimuth in each column (the serpentine order
    // undone).
    MapGrid raw;
    // Scan only: column k = azimuth, row j = elevation, 1-41.
    MapGrid interpolated;

    // Ranges of the surfaces. Scan: X azimuth and Y elevation, the centre
    // +/- 2 steps (the interpolated grid spans the same). Horizon: X the
    // elevation start to stop, Y the azimuth start to stop.
    ValueRange x, y;
    // The readings' range widened by 20 % of each end's magnitude.
    ValueRange z;

    QString title;                 // title box
    QString rawXCaption, rawYCaption;
    std::optional<QString> message; // message line; nothing leaves it as it was
    std::vector<HeaderRow> headerTable;

    bool isScan() const { return kind == platform::NoiseMapKind::Scan; }
};

// Message line of a scan by its azimuth-correction flag; nothing for a value
// other than 1 or 0.
std::optional<QString> scanModeMessage(float modeValue);

// The viewer's error message for a file that is not a readable noise map.
QString mapErrorMessage();

struct MapLoad {
    platform::NoiseMapStatus status = platform::NoiseMapStatus::Ok;
    // For the user: KindNotANumber the class library's conversion message
    // (with the line "the file is empty" after it for an empty file),
    // Malformed mapErrorMessage(). `detail` says what was wrong.
    QString error;
    std::string detail;
    LoadedMap map; // empty unless Ok
    bool ok() const { return status == platform::NoiseMapStatus::Ok; }
};

// Reads a noise map file's bytes whole; nothing of a refused file is kept.
MapLoad loadNoiseMap(std::string_view bytes);

} // namespace terrazoom
