#pragma once
// The contour view as plain maths: a field sampled on a lattice of pivots over
// a range, iso lines by marching squares, iso levels from low to high by a
// distance, and the colour maps. No widgets.
#include "viewer/core/NoiseMap.h"
#include "viewer/core/SurfaceView.h"

#include <QPointF>

#include <functional>
#include <vector>

namespace terrazoom {

// Values on a lattice of nx by ny pivots; pivot (i, j) stands at
// x = x0 + i dx, y = y0 + j dy.
struct PivotField {
    int nx = 0, ny = 0;
    double x0 = 0, y0 = 0, dx = 1, dy = 1;
    std::vector<double> values; // index j * nx + i
    double at(int i, int j) const { return values[static_cast<size_t>(j) * nx + i]; }
};

// Samples `z` at nx by ny pivots spread evenly over [xLow, xHigh] x [yLow, yHigh]
// (both ends included; at least 2 each).
PivotField samplePivots(const std::function<double(double, double)>& z, double xLow, double xHigh, double yLow,
                        double yHigh, int nx, int ny);

// The z value of the contour window at (x, y): the raw grid's value at row =
// x and column = y, both truncated toward zero; 0 outside the grid.
double contourZ(const MapGrid& raw, double x, double y);

// The z value of a pivot at (x, y) whose cell reaches halfX and halfY to each
// side: 0 when (x, y) itself lies outside the grid (as contourZ), else the
// highest in-grid reading met by the cell, a reading covering the unit square
// contourZ gives it. Along an axis where the cell is no wider than a reading
// (half <= 0.5) only the pivot's own reading counts, so pivots finer than the
// grid show what contourZ shows and a pivot coarser than the grid cannot step
// over a one-point peak.
double contourCellMax(const MapGrid& raw, double x, double y, double halfX, double halfY);

// Pivots spread as samplePivots spreads them, each given contourCellMax over
// half a pivot spacing to each side; where the pivots run past the grid, the
// cells of the outermost pivots inside reach to the grid's edge, so a peak on
// the border is never stepped over either. Along an axis where no pivot lies
// inside the grid (a grid thinner than a spacing, or a view zoomed far out),
// the two pivots either side of the grid take the readings their cells meet.
PivotField sampleCellMaxima(const MapGrid& raw, double xLow, double xHigh, double yLow, double yHigh, int nx, int ny);

struct IsoSegment {
    QPointF a, b; // in the field's x, y
};

// The iso line at `level` through the field, one segment per crossed cell
// (two for a saddle), each end placed by linear interpolation on its edge.
std::vector<IsoSegment> isoLine(const PivotField& field, double level);

// Levels low, low + distance, ... up to high; none when distance <= 0 or
// high < low; at most `limit` levels.
std::vector<double> isoLevels(double low, double high, double distance, int limit = 1000);

enum class ColourMap { None, Gray, Rainbow, Spectrum };

// The iso colour table of a colour map: its anchors and how many discrete
// levels it is cut into (0 = continuous).
struct ColourTable {
    std::vector<Rgb> anchors;
    int levels = 0;
};
ColourTable colourTable(ColourMap map);

// Colour at t in [0, 1] (clamped): interpolated between the anchors, and with
// discrete levels the colour of the level's centre.
Rgb tableColour(const ColourTable& table, double t);

} // namespace terrazoom
