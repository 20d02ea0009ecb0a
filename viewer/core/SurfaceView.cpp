#include "SurfaceView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace terrazoom {

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

int blend(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

Rgb blend(const Rgb& a, const Rgb& b, double t) {
    return {blend(a.r, b.r, t), blend(a.g, b.g, t), blend(a.b, b.b, t)};
}

// Grid index to the unit box: the first place at -1, the last at +1.
double unitCoordinate(int index, int count) {
    if (count <= 1) return 0.0;
    return -1.0 + 2.0 * (index - 1) / (count - 1);
}

} // namespace

SurfaceProjection::SurfaceProjection(const SurfaceView& view, QSizeF viewport) {
    sinZ_ = std::sin(view.angleZDeg * DegToRad);
    cosZ_ = std::cos(view.angleZDeg * DegToRad);
    const double elevation = view.angleXDeg / 2.0 * DegToRad;
    sinE_ = std::sin(elevation);
    cosE_ = std::cos(elevation);
    sx_ = view.scaleX;
    sy_ = view.scaleY;
    sz_ = view.scaleZ;
    // The unit cube's diagonal (2 sqrt 3) spans the smaller side at magnification 1.
    pixelsPerUnit_ = view.magnification * std::min(viewport.width(), viewport.height()) / (2.0 * std::sqrt(3.0));
    centre_ = QPointF(viewport.width() / 2.0, viewport.height() / 2.0);
}

ViewPoint SurfaceProjection::toView(double x, double y, double z) const {
    x *= sx_;
    y *= sy_;
    z *= sz_;
    const double xr = x * cosZ_ - y * sinZ_;
    const double yr = x * sinZ_ + y * cosZ_;
    return {xr, z * cosE_ + yr * sinE_, z * sinE_ - yr * cosE_};
}

QPointF SurfaceProjection::toScreen(const ViewPoint& p) const {
    return {centre_.x() + p.x * pixelsPerUnit_, centre_.y() - p.up * pixelsPerUnit_};
}

std::vector<SurfaceQuad> projectSurface(const MapGrid& grid, ValueRange zRange, const SurfaceView& view,
                                        QSizeF viewport) {
    std::vector<SurfaceQuad> quads;
    const int columns = grid.columns(), rows = grid.rows();
    if (columns < 1 || rows < 1) return quads;
    const SurfaceProjection projection(view, viewport);
    const double zSpan = zRange.high - zRange.low;
    auto unitZ = [&](double v) { return zSpan != 0 ? -1.0 + 2.0 * (v - zRange.low) / zSpan : 0.0; };

    // Every grid point projected once: its place on screen and its depth.
    // A grid of one column or row is widened to a ribbon of two.
    const int pc = std::max(columns, 2), pr = std::max(rows, 2);
    const size_t pointCount = static_cast<size_t>(pc) * static_cast<size_t>(pr);
    std::vector<QPointF> screen(pointCount);
    std::vector<double> depth(pointCount), value(pointCount);
    for (int c = 1; c <= pc; ++c) {
        const int gc = std::min(c, columns);
        const double x = unitCoordinate(gc, columns);
        for (int r = 1; r <= pr; ++r) {
            const int gr = std::min(r, rows);
            const size_t k = static_cast<size_t>(c - 1) * pr + (r - 1);
            value[k] = grid(gc, gr);
            const ViewPoint v = projection.toView(x, unitCoordinate(gr, rows), unitZ(value[k]));
            screen[k] = projection.toScreen(v);
            depth[k] = v.depth;
        }
    }

    // Cell (c, r) has its corners at points k, k + pr, k + pr + 1, k + 1.
    const size_t n = static_cast<size_t>(pc - 1) * static_cast<size_t>(pr - 1);
    std::vector<double> cellDepth(n);
    double nearest = -1e300, farthest = 1e300;
    for (int c = 1; c < pc; ++c)
        for (int r = 1; r < pr; ++r) {
            const size_t k = static_cast<size_t>(c - 1) * pr + (r - 1);
            const double d = (depth[k] + depth[k + pr] + depth[k + pr + 1] + depth[k + 1]) / 4.0;
            cellDepth[static_cast<size_t>(c - 1) * (pr - 1) + (r - 1)] = d;
            nearest = std::max(nearest, d);
            farthest = std::min(farthest, d);
        }

    // Counting sort on the depth, far to near, about one cell per bucket.
    const double span = nearest - farthest;
    std::vector<uint32_t> bucketOf(n);
    std::vector<uint32_t> start(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const double t = span > 0 ? (cellDepth[i] - farthest) / span : 0.0;
        bucketOf[i] = static_cast<uint32_t>(std::min<double>(static_cast<double>(n - 1), t * static_cast<double>(n - 1)));
        ++start[bucketOf[i] + 1];
    }
    for (size_t b = 0; b < n; ++b) start[b + 1] += start[b];
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[start[bucketOf[i]]++] = static_cast<uint32_t>(i);
    // Within a bucket the cells may still be out of order: an insertion pass
    // sorts them, moving each only inside its own small bucket.
    for (size_t i = 1; i < n; ++i) {
        const uint32_t cell = order[i];
        size_t k = i;
        for (; k > 0 && cellDepth[order[k - 1]] > cellDepth[cell]; --k) order[k] = order[k - 1];
        order[k] = cell;
    }

    quads.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cell = order[i];
        const int c = static_cast<int>(cell / static_cast<uint32_t>(pr - 1)) + 1;
        const int r = static_cast<int>(cell % static_cast<uint32_t>(pr - 1)) + 1;
        const size_t k = static_cast<size_t>(c - 1) * pr + (r - 1);
        SurfaceQuad& q = quads[i];
        q.corners = {screen[k], screen[k + pr], screen[k + pr + 1], screen[k + 1]};
        q.depth = cellDepth[cell];
        q.value = (value[k] + value[k + pr] + value[k + pr + 1] + value[k + 1]) / 4.0;
        q.column = c;
        q.row = r;
    }
    return quads;
}

Rgb surfaceColour(double value, const SurfaceColours& colours) {
    const double span = colours.scale.high - colours.scale.low;
    double t = span != 0 ? (value - colours.scale.low) / span : (value < colours.scale.low ? 0.0 : 1.0);
    t = std::clamp(t, 0.0, 1.0);
    if (colours.coding == ColourCoding::TwoColours) return blend(colours.low, colours.high, t);
    return t < 0.5 ? blend(colours.low, colours.middle, t * 2.0) : blend(colours.middle, colours.high, t * 2.0 - 1.0);
}

ValueRange colourScaleRange(double readingMinimum, double readingMaximum, int position) {
    const double top = readingMaximum / 1.2;
    const double bottom = readingMinimum / 0.8;
    const double high = top / 100.0 * position;
    const double low = bottom / 100.0 * position - (top - bottom);
    return {std::min(low, high), std::max(low, high)};
}

const std::array<std::array<double, 3>, 8>& boxCorners() {
    // Bit 0 x, bit 1 y, bit 2 z: clear -1, set +1.
    static const std::array<std::array<double, 3>, 8> corners = [] {
        std::array<std::array<double, 3>, 8> c{};
        for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0};
        return c;
    }();
    return corners;
}

const std::array<BoxFace, 6>& boxFaces() {
    static const std::array<BoxFace, 6> faces{{
        {{0, 2, 6, 4}, true},  // x = -1
        {{1, 3, 7, 5}, false}, // x = +1
        {{0, 1, 5, 4}, true},  // y = -1
        {{2, 3, 7, 6}, false}, // y = +1
        {{0, 1, 3, 2}, true},  // z = -1
        {{4, 5, 7, 6}, false}, // z = +1
    }};
    return faces;
}

bool faceTowardEye(const SurfaceProjection& projection, const SurfaceView&, int face) {
    // The face's centre lies nearer the eye than the box's centre.
    const BoxFace& f = boxFaces()[static_cast<size_t>(face)];
    double x = 0, y = 0, z = 0;
    for (int k : f.corners) {
        x += boxCorners()[k][0] / 4.0;
        y += boxCorners()[k][1] / 4.0;
        z += boxCorners()[k][2] / 4.0;
    }
    return projection.toView(x, y, z).depth > 1e-9;
}

} // namespace terrazoom
