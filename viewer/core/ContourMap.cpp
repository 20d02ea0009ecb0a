#include "ContourMap.h"

#include <algorithm>
#include <cmath>

namespace terrazoom {

namespace {

// nx by ny pivots spread evenly over the range, both ends included; values 0.
PivotField pivotLattice(double xLow, double xHigh, double yLow, double yHigh, int nx, int ny) {
    PivotField f;
    f.nx = std::max(nx, 2);
    f.ny = std::max(ny, 2);
    f.x0 = xLow;
    f.y0 = yLow;
    f.dx = (xHigh - xLow) / (f.nx - 1);
    f.dy = (yHigh - yLow) / (f.ny - 1);
    f.values.assign(static_cast<size_t>(f.nx) * f.ny, 0.0);
    return f;
}

struct Span {
    int first = 0, last = -1; // readings first..last; empty when the pivot's own place is outside
};

// The readings 1..count met by a cell of `half` to each side of `at`,
// wherever `at` itself lies.
Span cellSpan(double at, double half, int count) {
    if (!(std::fabs(at) < 1e9) || !(std::fabs(half) < 1e9)) return {};
    // Reading k covers [k, k + 1); the cell is [at - half, at + half).
    const double first = std::max(1.0, std::floor(at - half));
    const double last = std::min(static_cast<double>(count), std::ceil(at + half) - 1);
    if (first > last) return {};
    return {static_cast<int>(first), static_cast<int>(last)};
}

// The readings 1..count that a pivot at `at` with a cell of `half` to each
// side takes along one axis.
Span readingSpan(double at, double half, int count) {
    if (!(std::fabs(at) < 1e9)) return {};
    const int own = static_cast<int>(std::trunc(at));
    if (own < 1 || own > count) return {};
    if (!(half > 0.5)) return {own, own};
    return cellSpan(at, half, count);
}

// The spans of n pivots at low, low + step, ... along one axis. Where the
// lattice runs past the grid, the cells of the outermost inside pivots reach
// to the grid's edge, so every reading lies in some inside pivot's cell.
// Where the grid is thinner than a spacing and falls between two pivots with
// none inside, the cells of those two take its readings: together they cover
// the gap, so the grid still shows, and every other pivot stays 0.
std::vector<Span> axisSpans(double low, double step, int n, double half, int count) {
    std::vector<Span> spans(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) spans[static_cast<size_t>(i)] = readingSpan(low + i * step, half, count);
    if (!(half > 0.5)) return spans; // finer than the grid: every reading has a pivot of its own
    const auto empty = [](const Span& s) { return s.first > s.last; };
    if (std::all_of(spans.begin(), spans.end(), empty)) {
        for (int i = 0; i + 1 < n; ++i) {
            const double at = low + i * step, next = low + (i + 1) * step;
            if (std::min(at, next) < 1 && std::max(at, next) >= count + 1) {
                spans[static_cast<size_t>(i)] = cellSpan(at, half, count);
                spans[static_cast<size_t>(i) + 1] = cellSpan(next, half, count);
                break;
            }
        }
        return spans;
    }
    for (int i = 0; i < n; ++i) {
        Span& s = spans[static_cast<size_t>(i)];
        if (empty(s)) continue;
        for (const int k : {i - 1, i + 1}) {
            if (k < 0 || k >= n || !empty(spans[static_cast<size_t>(k)])) continue;
            const double at = low + k * step;
            if (at < 1) s.first = 1;
            else if (at >= count + 1) s.last = count;
        }
    }
    return spans;
}

double highestIn(const MapGrid& raw, Span rows, Span columns) {
    if (rows.first > rows.last || columns.first > columns.last) return 0.0;
    double highest = raw(columns.first, rows.first);
    for (int c = columns.first; c <= columns.last; ++c)
        for (int r = rows.first; r <= rows.last; ++r) highest = std::max(highest, raw(c, r));
    return highest;
}

} // namespace

PivotField samplePivots(const std::function<double(double, double)>& z, double xLow, double xHigh, double yLow,
                        double yHigh, int nx, int ny) {
    PivotField f = pivotLattice(xLow, xHigh, yLow, yHigh, nx, ny);
    for (int j = 0; j < f.ny; ++j)
        for (int i = 0; i < f.nx; ++i) f.values[static_cast<size_t>(j) * f.nx + i] = z(f.x0 + i * f.dx, f.y0 + j * f.dy);
    return f;
}

double contourZ(const MapGrid& raw, double x, double y) {
    // Truncation toward zero; places beyond int range are outside any grid.
    if (!(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9)) return 0.0;
    return raw(static_cast<int>(std::trunc(y)), static_cast<int>(std::trunc(x)));
}

double contourCellMax(const MapGrid& raw, double x, double y, double halfX, double halfY) {
    return highestIn(raw, readingSpan(x, halfX, raw.rows()), readingSpan(y, halfY, raw.columns()));
}

PivotField sampleCellMaxima(const MapGrid& raw, double xLow, double xHigh, double yLow, double yHigh, int nx, int ny) {
    PivotField f = pivotLattice(xLow, xHigh, yLow, yHigh, nx, ny);
    const std::vector<Span> rows = axisSpans(f.x0, f.dx, f.nx, std::fabs(f.dx) / 2, raw.rows());
    const std::vector<Span> columns = axisSpans(f.y0, f.dy, f.ny, std::fabs(f.dy) / 2, raw.columns());
    for (int j = 0; j < f.ny; ++j)
        for (int i = 0; i < f.nx; ++i)
            f.values[static_cast<size_t>(j) * f.nx + i] =
                highestIn(raw, rows[static_cast<size_t>(i)], columns[static_cast<size_t>(j)]);
    return f;
}

std::vector<IsoSegment> isoLine(const PivotField& f, double level) {
    std::vector<IsoSegment> segments;
    auto point = [&](int i, int j) { return QPointF(f.x0 + i * f.dx, f.y0 + j * f.dy); };
    auto cut = [&](QPointF p, double vp, QPointF q, double vq) {
        const double t = (level - vp) / (vq - vp);
        return p + (q - p) * t;
    };
    for (int j = 0; j + 1 < f.ny; ++j) {
        for (int i = 0; i + 1 < f.nx; ++i) {
            // Corners counter-clockwise from the lower left.
            const double v[4] = {f.at(i, j), f.at(i + 1, j), f.at(i + 1, j + 1), f.at(i, j + 1)};
            const QPointF p[4] = {point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)};
            int mask = 0;
            for (int k = 0; k < 4; ++k)
                if (v[k] >= level) mask |= 1 << k;
            if (mask == 0 || mask == 15) continue;
            // Crossing points on edges 0-1, 1-2, 2-3, 3-0.
            QPointF e[4];
            bool crossed[4];
            for (int k = 0; k < 4; ++k) {
                const int n = (k + 1) % 4;
                crossed[k] = ((mask >> k) & 1) != ((mask >> n) & 1);
                if (crossed[k]) e[k] = cut(p[k], v[k], p[n], v[n]);
            }
            int edges[4], count = 0;
            for (int k = 0; k < 4; ++k)
                if (crossed[k]) edges[count++] = k;
            if (count == 2) {
                segments.push_back({e[edges[0]], e[edges[1]]});
            } else {
                // Saddle: the centre's value decides which corners join.
                const double centre = (v[0] + v[1] + v[2] + v[3]) / 4.0;
                const bool lowerLeftHigh = (mask & 1) != 0;
                if ((centre >= level) == lowerLeftHigh) {
                    segments.push_back({e[0], e[1]});
                    segments.push_back({e[2], e[3]});
                } else {
                    segments.push_back({e[3], e[0]});
                    segments.push_back({e[1], e[2]});
                }
            }
        }
    }
    return segments;
}

std::vector<double> isoLevels(double low, double high, double distance, int limit) {
    std::vector<double> levels;
    if (!(distance > 0) || high < low) return levels;
    for (int k = 0; k < limit; ++k) {
        const double level = low + k * distance;
        if (level > high + 1e-9 * std::max(1.0, std::fabs(high))) break;
        levels.push_back(level);
    }
    return levels;
}

ColourTable colourTable(ColourMap map) {
    static const std::vector<Rgb> rainbow{{32, 0, 64},    {96, 0, 128},  {0, 18, 239},  {0, 110, 245},
                                          {0, 244, 255},  {24, 255, 0},  {255, 246, 0}, {255, 193, 0},
                                          {255, 19, 0},   {141, 0, 0},   {64, 0, 0}};
    switch (map) {
    case ColourMap::Gray:
        return {{{0, 0, 0}, {255, 255, 255}}, 15};
    case ColourMap::Rainbow:
        return {rainbow, 10};
    case ColourMap::Spectrum:
        return {rainbow, 0};
    case ColourMap::None:
        break;
    }
    return {{{0, 0, 255}, {255, 0, 0}}, 0};
}

Rgb tableColour(const ColourTable& table, double t) {
    if (table.anchors.empty()) return {};
    t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    if (table.levels > 0) {
        const int level = std::min(table.levels - 1, static_cast<int>(t * table.levels));
        t = table.levels > 1 ? static_cast<double>(level) / (table.levels - 1) : 0.0;
    }
    const int segments = static_cast<int>(table.anchors.size()) - 1;
    if (segments <= 0) return table.anchors.front();
    const double s = t * segments;
    const int k = std::min(segments - 1, static_cast<int>(s));
    const double u = s - k;
    const Rgb& a = table.anchors[static_cast<size_t>(k)];
    const Rgb& b = table.anchors[static_cast<size_t>(k) + 1];
    auto mix = [u](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * u)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

} // namespace terrazoom
