#include "SurfaceView.h"

#include <QLineF>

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

long long surfacePointBudget(QSizeF viewport) {
    const double pixels = std::max(0.0, viewport.width()) * std::max(0.0, viewport.height());
    return std::max<long long>(4, static_cast<long long>(pixels / 6.0));
}

MergeFactors mergeFactors(int columns, int rows, long long budget) {
    budget = std::max<long long>(budget, 4);
    const long long c = std::max(columns, 1), r = std::max(rows, 1);
    if (c * r <= budget) return {};
    auto merged = [](long long n, long long f) { return (n + f - 1) / f; };
    // Both axes span the box, so a block's side on screen goes with its share
    // of its axis: the blocks with the smaller larger share win (an axis left
    // whole costs nothing), then the blocks that keep more points.
    auto share = [](long long f, long long n) { return f == 1 ? 0.0 : static_cast<double>(f) / static_cast<double>(n); };
    long long bestColumns = c, bestRows = r;
    double bestShare = 2;
    for (long long fc = 1; fc <= c && share(fc, c) <= bestShare; ++fc) {
        const long long room = budget / merged(c, fc); // merged rows that still fit
        if (room < 1) continue;
        const long long fr = merged(r, room);
        const double larger = std::max(share(fc, c), share(fr, r));
        if (larger < bestShare || (larger == bestShare && fc * fr < bestColumns * bestRows)) {
            bestColumns = fc;
            bestRows = fr;
            bestShare = larger;
        }
    }
    return {static_cast<int>(bestColumns), static_cast<int>(bestRows)};
}

MapGrid mergeGrid(const MapGrid& grid, MergeFactors factors) {
    const int fc = std::max(factors.columns, 1), fr = std::max(factors.rows, 1);
    if (fc == 1 && fr == 1) return grid;
    const int columns = (grid.columns() + fc - 1) / fc, rows = (grid.rows() + fr - 1) / fr;
    MapGrid out(columns, rows);
    for (int i = 1; i <= columns; ++i) {
        const int c0 = (i - 1) * fc + 1, c1 = std::min(i * fc, grid.columns());
        for (int j = 1; j <= rows; ++j) {
            const int r0 = (j - 1) * fr + 1, r1 = std::min(j * fr, grid.rows());
            double highest = grid(c0, r0);
            for (int c = c0; c <= c1; ++c)
                for (int r = r0; r <= r1; ++r) highest = std::max(highest, grid(c, r));
            out.set(i, j, highest);
        }
    }
    return out;
}

std::vector<double> axisTicks(ValueRange range, int maxCount) {
    const double low = std::min(range.low, range.high), high = std::max(range.low, range.high);
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (!(high > low)) return {low};
    maxCount = std::max(maxCount, 2);
    const double span = high - low;
    const double magnitude = std::pow(10.0, std::floor(std::log10(span / maxCount)));
    for (int decade = 0; decade < 4; ++decade)
        for (double m : {1.0, 2.0, 5.0}) {
            const double step = m * magnitude * std::pow(10.0, decade);
            const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
            if (last - first + 1 > maxCount) continue;
            if (last - first + 1 < 2) return {low, high};
            std::vector<double> ticks;
            for (double k = first; k <= last; ++k) {
                const double v = k * step;
                ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
            }
            return ticks;
        }
    return {low, high};
}

int tickDecimals(const std::vector<double>& ticks, int decimals) {
    decimals = std::max(decimals, 0);
    if (ticks.size() < 2) return decimals;
    const double step = std::fabs(ticks[1] - ticks[0]);
    if (!(step > 0)) return decimals;
    const int needed = static_cast<int>(-std::floor(std::log10(step) + 1e-9));
    return std::clamp(needed, decimals, 6);
}

std::vector<size_t> evenlySteppedValues(const std::vector<double>& values, const std::vector<QRectF>& rects,
                                        const std::vector<bool>& free) {
    const size_t n = std::min({values.size(), rects.size(), free.size()});
    // A run is round when its first value is a multiple of its step.
    auto round = [&](const std::vector<size_t>& run) {
        if (run.size() < 2) return true;
        const double step = values[run[1]] - values[run[0]];
        if (step == 0) return true;
        const double q = values[run[0]] / step;
        return std::fabs(q - std::round(q)) < 1e-6;
    };
    std::vector<size_t> best;
    size_t bestScore = 0;
    bool bestRound = false;
    for (size_t stride = 1; stride <= std::max<size_t>(n, 2) - 1; ++stride)
        for (size_t start = 0; start < n; ++start) {
            std::vector<size_t> run;
            for (size_t i = start; i < n && free[i]; i += stride) {
                const bool over = std::any_of(run.begin(), run.end(), [&](size_t k) { return rects[k].intersects(rects[i]); });
                if (over) break;
                run.push_back(i);
            }
            if (run.empty()) continue;
            const size_t score = run.size() * (run.back() - run.front());
            const bool isRound = round(run);
            if (best.empty() || score > bestScore || (score == bestScore && run.size() > best.size()) ||
                (score == bestScore && run.size() == best.size() && isRound && !bestRound)) {
                best = std::move(run);
                bestScore = score;
                bestRound = isRound;
            }
        }
    return best;
}

namespace {

// `rect` moved straight into `bounds` (to its left or top edge when it is
// larger).
QRectF moveInside(QRectF rect, const QRectF& bounds) {
    if (rect.right() > bounds.right()) rect.moveRight(bounds.right());
    if (rect.left() < bounds.left()) rect.moveLeft(bounds.left());
    if (rect.bottom() > bounds.bottom()) rect.moveBottom(bounds.bottom());
    if (rect.top() < bounds.top()) rect.moveTop(bounds.top());
    return rect;
}

// `rect` moved the least so that it covers none of `taken` and stays inside
// `bounds`, each move putting it against a side of a rectangle it covers (a
// few moves at most); nothing when no such moves free it.
std::optional<QRectF> moveOff(const QRectF& rect, const QRectF& bounds, const std::vector<QRectF>& taken) {
    auto covers = [&](const QRectF& r) {
        return std::any_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(r); });
    };
    auto distance = [&](const QRectF& r) { return QLineF(r.center(), rect.center()).length(); };
    std::optional<QRectF> best;
    std::vector<QRectF> tried{rect};
    for (int moves = 0; moves < 3 && !tried.empty(); ++moves) {
        std::vector<QRectF> next;
        for (const QRectF& r : tried)
            for (const QRectF& t : taken) {
                if (!t.intersects(r)) continue;
                QRectF left = r, right = r, up = r, down = r;
                left.moveRight(t.left());
                right.moveLeft(t.right());
                up.moveBottom(t.top());
                down.moveTop(t.bottom());
                for (const QRectF& moved : {left, right, up, down}) {
                    if (!bounds.contains(moved)) continue;
                    if (!covers(moved)) {
                        if (!best || distance(moved) < distance(*best)) best = moved;
                    } else {
                        next.push_back(moved);
                    }
                }
            }
        tried = std::move(next);
    }
    return best;
}

} // namespace

QRectF placeCaption(const std::vector<QRectF>& places, const QRectF& bounds, const std::vector<QRectF>& taken,
                    const std::vector<AxisValueLabels>& axes) {
    auto overCaption = [&](const QRectF& r) {
        return std::any_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(r); });
    };
    // Values left shown with the caption at `place`: a value at an axis's
    // end costs one, one between may thin its whole axis.
    auto shown = [&](const QRectF& place) {
        size_t count = 0;
        for (const AxisValueLabels& axis : axes) {
            std::vector<bool> free = axis.free;
            for (size_t i = 0; i < free.size() && i < axis.rects.size(); ++i)
                if (axis.rects[i].intersects(place)) free[i] = false;
            count += evenlySteppedValues(axis.values, axis.rects, free).size();
        }
        return count;
    };
    auto hidesNone = [&](const QRectF& place) {
        return std::none_of(axes.begin(), axes.end(), [&](const AxisValueLabels& axis) {
            for (size_t i = 0; i < axis.free.size() && i < axis.rects.size(); ++i)
                if (axis.free[i] && axis.rects[i].intersects(place)) return true;
            return false;
        });
    };
    // Of the places inside and over no caption, the one that keeps the most.
    auto bestOf = [&](const std::vector<QRectF>& candidates) {
        std::optional<QRectF> best;
        size_t bestShown = 0;
        for (const QRectF& place : candidates) {
            if (!bounds.contains(place) || overCaption(place)) continue;
            const size_t count = shown(place);
            if (!best || count > bestShown) {
                best = place;
                bestShown = count;
                // Hiding no value, it keeps them all: no later place does better.
                if (hidesNone(place)) break;
            }
        }
        return best;
    };
    if (const auto best = bestOf(places)) return *best;
    // The caption of an axis whose places all leave the chart still shows,
    // moved inside where it hides the fewest values of the axes in view.
    std::vector<QRectF> movedInside;
    for (const QRectF& place : places) movedInside.push_back(moveInside(place, bounds));
    if (const auto best = bestOf(movedInside)) return *best;
    if (places.empty()) return QRectF();
    const QRectF moved = moveInside(places.front(), bounds);
    return moveOff(moved, bounds, taken).value_or(moved);
}

std::optional<QRectF> slideInside(const QRectF& rect, QPointF direction, const QRectF& bounds, double reach) {
    // Aim a little inside, so the moved rectangle lies inside despite rounding.
    const QRectF inner = bounds.adjusted(1e-6, 1e-6, -1e-6, -1e-6);
    double lo = -reach, hi = reach;
    auto limit = [&](double from, double to, double low, double high, double d) {
        if (std::fabs(d) < 1e-12) {
            if (from < low || to > high) hi = lo - 1; // cannot move this way
            return;
        }
        // from + t d >= low and to + t d <= high
        const double a = (low - from) / d, b = (high - to) / d;
        lo = std::max(lo, d > 0 ? a : b);
        hi = std::min(hi, d > 0 ? b : a);
    };
    limit(rect.left(), rect.right(), inner.left(), inner.right(), direction.x());
    limit(rect.top(), rect.bottom(), inner.top(), inner.bottom(), direction.y());
    if (lo > hi) return std::nullopt;
    const double t = std::clamp(0.0, lo, hi);
    return rect.translated(direction * t);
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

namespace terrazoom {

std::pair<int, int> labelledEdge(const SurfaceProjection& projection, int axis, bool otherSide) {
    const int bit = 1 << axis;
    std::pair<int, int> best{-1, -1};
    double bestKey = 0, bestDepth = 0;
    for (int a = 0; a < 8; ++a) {
        if (a & bit) continue;
        const int b = a | bit;
        const auto& ca = boxCorners()[static_cast<size_t>(a)];
        const auto& cb = boxCorners()[static_cast<size_t>(b)];
        const ViewPoint va = projection.toView(ca[0], ca[1], ca[2]);
        const ViewPoint vb = projection.toView(cb[0], cb[1], cb[2]);
        const QPointF mid = (projection.toScreen(va) + projection.toScreen(vb)) / 2.0;
        const double depth = (va.depth + vb.depth) / 2.0;
        // X and Y: lowest on screen (largest y); Z: leftmost (smallest x) or
        // rightmost. The nearer edge wins a tie (within half a pixel).
        const double key = axis == 2 ? (otherSide ? mid.x() : -mid.x()) : mid.y();
        if (best.first < 0 || key > bestKey + 0.5 || (key > bestKey - 0.5 && depth > bestDepth)) {
            best = {a, b};
            bestKey = key;
            bestDepth = depth;
        }
    }
    return best;
}

std::array<std::pair<int, int>, 4> edgesInTurn(const SurfaceProjection& projection, int axis) {
    const int bit = 1 << axis;
    // X and Y: lower on screen first (larger y); Z: further left first.
    auto key = [&](const std::pair<int, int>& e) {
        const auto& ca = boxCorners()[static_cast<size_t>(e.first)];
        const auto& cb = boxCorners()[static_cast<size_t>(e.second)];
        const QPointF mid = (projection.toScreen(ca[0], ca[1], ca[2]) + projection.toScreen(cb[0], cb[1], cb[2])) / 2.0;
        return axis == 2 ? -mid.x() : mid.y();
    };
    std::array<std::pair<int, int>, 4> edges;
    edges[0] = labelledEdge(projection, axis);
    size_t n = 1;
    for (int a = 0; a < 8; ++a)
        if (!(a & bit) && a != edges[0].first) edges[n++] = {a, a | bit};
    std::stable_sort(edges.begin() + 1, edges.end(), [&](const auto& p, const auto& q) { return key(p) > key(q); });
    return edges;
}

} // namespace terrazoom
