#include "SurfaceChart.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace terrazoom {

namespace {

QColor toQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

// The 12 edges of the box as corner pairs, with the two faces that meet there.
struct BoxEdge {
    int a, b, faceA, faceB;
};
const std::array<BoxEdge, 12>& boxEdges() {
    static const std::array<BoxEdge, 12> edges = [] {
        std::array<BoxEdge, 12> e{};
        int n = 0;
        for (int a = 0; a < 8; ++a) {
            for (int bit = 0; bit < 3; ++bit) {
                const int b = a | (1 << bit);
                if (b == a) continue;
                // Faces of the other two axes on the side of corner a.
                int faces[2], k = 0;
                for (int other = 0; other < 3; ++other) {
                    if (other == bit) continue;
                    faces[k++] = other * 2 + (((a >> other) & 1) ? 1 : 0);
                }
                e[static_cast<size_t>(n++)] = {a, b, faces[0], faces[1]};
            }
        }
        return e;
    }();
    return edges;
}

QString number(double v, int decimals) { return QString::number(v, 'f', std::max(0, decimals)); }

} // namespace

SurfaceChart::SurfaceChart(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
}

void SurfaceChart::setGrid(const MapGrid& grid) {
    grid_ = grid;
    drawnValid_ = false;
    drawn_ = MapGrid();
    refresh();
}

void SurfaceChart::clearGrid() { setGrid(MapGrid(grid_.columns(), grid_.rows())); }

const MapGrid& SurfaceChart::drawnGrid(QSize size) const {
    const MergeFactors factors = mergeFactors(grid_.columns(), grid_.rows(), surfacePointBudget(QSizeF(size)));
    if (factors == MergeFactors{}) return grid_;
    if (!drawnValid_ || !(factors == drawnFactors_)) {
        drawn_ = mergeGrid(grid_, factors);
        drawnFactors_ = factors;
        drawnValid_ = true;
    }
    return drawn_;
}

void SurfaceChart::reset() {
    View = SurfaceView{};
    refresh();
}

void SurfaceChart::autoScale() {
    const int columns = grid_.columns(), rows = grid_.rows();
    if (columns > 0 && rows > 0) {
        const double m = std::max(columns, rows);
        View.scaleX = m / columns;
        View.scaleY = m / rows;
        double lowest = grid_(1, 1), highest = lowest;
        for (int c = 1; c <= columns; ++c)
            for (int r = 1; r <= rows; ++r) {
                lowest = std::min(lowest, grid_(c, r));
                highest = std::max(highest, grid_(c, r));
            }
        View.scaleZ = highest > lowest ? (Z.range.high - Z.range.low) / (highest - lowest) : 1.0;
    }
    refresh();
}

void SurfaceChart::setPaintingSuppressed(bool suppressed) {
    suppressed_ = suppressed;
    if (!suppressed) update();
}

void SurfaceChart::refresh() {
    if (!suppressed_) update();
}

QImage SurfaceChart::renderImage(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    render(painter, size);
    return image;
}

void SurfaceChart::render(QPainter& painter, QSize size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QSizeF viewport(size);
    const SurfaceProjection projection(View, viewport);
    auto corner = [&](int k) {
        const auto& c = boxCorners()[static_cast<size_t>(k)];
        return projection.toScreen(c[0], c[1], c[2]);
    };
    bool toward[6];
    for (int f = 0; f < 6; ++f) toward[f] = faceTowardEye(projection, View, f);

    // Behind the surface: the faces turned away and the edges between them.
    if (Frame == FrameMode::CubeFaces) {
        painter.setPen(Qt::NoPen);
        for (int f = 0; f < 6; ++f) {
            if (toward[f]) continue;
            const BoxFace& face = boxFaces()[static_cast<size_t>(f)];
            QPointF poly[4];
            for (int k = 0; k < 4; ++k) poly[k] = corner(face.corners[static_cast<size_t>(k)]);
            painter.setBrush(face.low ? LowFacesColour : HighFacesColour);
            painter.drawPolygon(poly, 4);
        }
    }
    if (Frame != FrameMode::NoFrame) {
        painter.setPen(QPen(HiddenLineColour, 1));
        for (const BoxEdge& e : boxEdges())
            if (!toward[e.faceA] && !toward[e.faceB]) painter.drawLine(corner(e.a), corner(e.b));
    }

    // The surface, far to near.
    const std::vector<SurfaceQuad> quads = projectSurface(drawnGrid(size), Z.range, View, viewport);
    const QPen meshPen(MeshColour, 0);
    for (const SurfaceQuad& q : quads) {
        const QColor fill = toQColor(surfaceColour(q.value, Colours));
        painter.setBrush(fill);
        painter.setPen(MeshVisible ? meshPen : QPen(fill, 0));
        painter.drawPolygon(q.corners.data(), 4);
    }

    // In front: the edges with a face turned toward the eye.
    if (Frame != FrameMode::NoFrame) {
        painter.setPen(QPen(CubeFrameColour, 1));
        for (const BoxEdge& e : boxEdges())
            if (toward[e.faceA] || toward[e.faceB]) painter.drawLine(corner(e.a), corner(e.b));
    }

    // Coordinate labels with their tick marks, and the captions.
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font());
    for (const AxisLabel& label : axisLabels(size)) {
        const SurfaceAxis& axis = label.axis == 0 ? X : label.axis == 1 ? Y : Z;
        if (!label.caption) {
            painter.setPen(QPen(CubeFrameColour, 1));
            painter.drawLine(label.tick, label.tickEnd);
        }
        // On a white plate: a label may stand over the box or the surface.
        painter.fillRect(label.rect, Qt::white);
        painter.setPen(axis.labelColour);
        painter.drawText(label.rect, Qt::AlignCenter, label.text);
    }
    if (OnDataRendered) OnDataRendered();
}

std::vector<SurfaceChart::AxisLabel> SurfaceChart::axisLabels(QSize size) const {
    const SurfaceProjection projection(View, QSizeF(size));
    const QFontMetricsF metrics(font());
    const QPointF centre = projection.toScreen(0, 0, 0);
    const QRectF bounds = QRectF(QPointF(0, 0), QSizeF(size)).marginsRemoved(QMarginsF(LabelMargins));
    const std::vector<QRectF> covered(LabelCovered.begin(), LabelCovered.end());
    // A label shows inside the chart and off every covered area.
    auto isFree = [&](const QRectF& r) {
        return bounds.contains(r) &&
               std::none_of(covered.begin(), covered.end(), [&](const QRectF& c) { return c.intersects(r); });
    };
    constexpr double TickLength = 4, Gap = 3, MinimumEdge = 20;
    auto extent = [](const QSizeF& box, const QPointF& d) {
        return std::fabs(d.x()) * box.width() + std::fabs(d.y()) * box.height();
    };
    // A box of `size` that starts `from` a point and lies on the side `out` points to.
    auto placed = [](const QPointF& from, const QPointF& out, const QSizeF& box) {
        const QPointF boxCentre(from.x() + out.x() * box.width() / 2, from.y() + out.y() * box.height() / 2);
        return QRectF(boxCentre - QPointF(box.width() / 2, box.height() / 2), box);
    };
    struct AxisLayout {
        std::vector<AxisLabel> values; // every round value, in order along the axis
        std::optional<AxisLabel> caption;
        std::vector<QRectF> captionPlaces; // in order of preference
        std::vector<QRectF> placesBetweenValues;
    };
    auto freeValues = [&](const AxisLayout& layout) {
        return std::count_if(layout.values.begin(), layout.values.end(), [&](const AxisLabel& l) { return isFree(l.rect); });
    };
    auto layAxis = [&](int k, const SurfaceAxis& axis, std::pair<int, int> edge, bool inward) {
        AxisLayout layout;
        const auto& ca = boxCorners()[static_cast<size_t>(edge.first)];
        const auto& cb = boxCorners()[static_cast<size_t>(edge.second)];
        const QPointF pa = projection.toScreen(ca[0], ca[1], ca[2]);
        const QPointF pb = projection.toScreen(cb[0], cb[1], cb[2]);
        const QPointF along = pb - pa;
        const double length = std::hypot(along.x(), along.y());
        // An axis seen end-on has nothing to label.
        if (length < MinimumEdge) return layout;
        const QPointF direction = along / length;
        // Outward: across the edge, away from the box's centre.
        QPointF out(-direction.y(), direction.x());
        const QPointF mid = (pa + pb) / 2.0;
        if ((QPointF::dotProduct(out, mid - centre) < 0) != inward) out = -out;
        // As many values as fit along the edge, judged by the widest end label.
        const ValueRange range = axis.range;
        const QString widest =
            number(std::fabs(range.low) > std::fabs(range.high) ? range.low : range.high, axis.decimals + 1);
        const QSizeF typical(metrics.horizontalAdvance(widest) + 2, metrics.height());
        const int maxCount =
            std::clamp(static_cast<int>(length / (extent(typical, direction) + 2 * Gap)) + 1, 2, 11);
        const std::vector<double> ticks = axisTicks(range, maxCount);
        const int decimals = tickDecimals(ticks, axis.decimals);
        const double span = range.high - range.low;
        double across = 0;
        for (const double tick : ticks) {
            const double u = span != 0 ? -1.0 + 2.0 * (tick - range.low) / span : 0.0;
            auto corner = ca;
            corner[static_cast<size_t>(k)] = u;
            AxisLabel label;
            label.axis = k;
            label.value = tick;
            label.text = number(tick, decimals);
            label.tick = projection.toScreen(corner[0], corner[1], corner[2]);
            label.tickEnd = label.tick + out * TickLength;
            const QSizeF box(metrics.horizontalAdvance(label.text) + 2, metrics.height());
            across = std::max(across, extent(box, out));
            label.rect = placed(label.tickEnd + out * Gap, out, box);
            layout.values.push_back(label);
        }
        const QString caption = axis.caption.trimmed();
        if (!caption.isEmpty()) {
            AxisLabel label;
            label.axis = k;
            label.caption = true;
            label.text = caption;
            layout.caption = label;
            // Places: beside the values, or nearer the box in their row, each
            // centred on the edge or slid along it into the chart; else beyond
            // either end of the axis, on its line or in the values' row.
            // Beside means clear of them: on a slanting edge a long caption
            // reaches back toward its neighbours' values.
            const QSizeF box(metrics.horizontalAdvance(caption) + 2, metrics.height());
            double beside = TickLength + 2 * Gap + across;
            auto overValues = [&](const QRectF& r) {
                return std::any_of(layout.values.begin(), layout.values.end(),
                                   [&](const AxisLabel& l) { return l.rect.intersects(r); });
            };
            for (int step = 0; step < 50 && overValues(placed(mid + out * beside, out, box)); ++step) beside += 2;
            for (const double distance : {beside, TickLength + Gap}) {
                const QRectF centred = placed(mid + out * distance, out, box);
                layout.captionPlaces.push_back(centred);
                if (const auto slid = slideInside(centred, direction, bounds, length / 2))
                    layout.captionPlaces.push_back(*slid);
            }
            for (const double distance : {0.0, TickLength + Gap})
                for (const auto& [end, away] : {std::pair{pb, direction}, std::pair{pa, -direction}}) {
                    const QPointF from = end + out * distance + away * Gap;
                    layout.captionPlaces.push_back(placed(from, away, box));
                }
            // Last, beside the values slid along the edge a caption's length
            // at a time, as far as the edge reaches: where another axis's
            // caption or values take the middle, a place further along
            // leaves them all shown.
            const double along = extent(box, direction) + Gap;
            for (int step = 1; step <= 3 && step * along <= length / 2; ++step)
                for (const double distance : {beside, TickLength + Gap})
                    for (const double way : {1.0, -1.0})
                        layout.captionPlaces.push_back(placed(mid + out * distance + direction * (way * step * along), out, box));
            // Between two neighbouring values in their row, for an axis whose
            // ends and sides leave the chart.
            for (size_t i = 1; i < layout.values.size(); ++i) {
                const QPointF between = (layout.values[i - 1].tick + layout.values[i].tick) / 2.0;
                layout.placesBetweenValues.push_back(placed(between + out * (TickLength + Gap), out, box));
            }
        }
        return layout;
    };

    std::array<AxisLayout, 3> layouts;
    const SurfaceAxis* axes[3] = {&X, &Y, &Z};
    for (int k = 0; k < 3; ++k) {
        if (!axes[k]->labelsVisible) continue;
        AxisLayout layout = layAxis(k, *axes[k], labelledEdge(projection, k, false), false);
        // The upright axis goes to the right-hand side when its values have
        // no room on the left, and inside the box when they have none outside.
        if (k == 2)
            for (const auto& [otherSide, inward] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
                AxisLayout other = layAxis(k, *axes[k], labelledEdge(projection, k, otherSide), inward);
                if (freeValues(other) > freeValues(layout)) layout = std::move(other);
            }
        layouts[static_cast<size_t>(k)] = std::move(layout);
    }

    // The labels of the laid-out axes: captions first, each placed where it
    // leaves the most values shown; then the values of each axis that are
    // free and over no value kept before, thinned to an even step where some
    // give way.
    auto arrange = [&](const std::array<AxisLayout, 3>& laid) {
        std::vector<AxisValueLabels> valueLabels;
        for (const AxisLayout& layout : laid) {
            AxisValueLabels axis;
            for (const AxisLabel& l : layout.values) {
                axis.values.push_back(l.value);
                axis.rects.push_back(l.rect);
                axis.free.push_back(isFree(l.rect));
            }
            valueLabels.push_back(std::move(axis));
        }
        std::vector<AxisLabel> labels;
        std::vector<QRectF> taken = covered;
        for (size_t k = 0; k < laid.size(); ++k) {
            const AxisLayout& layout = laid[k];
            if (!layout.caption) continue;
            AxisLabel caption = *layout.caption;
            caption.rect = placeCaption(layout.captionPlaces, bounds, taken, valueLabels);
            // A caption that leaves its own axis fewer than three values (so
            // the step shows) may stand between two of them instead.
            auto ownShown = [&](const QRectF& place) {
                const AxisValueLabels& own = valueLabels[k];
                std::vector<bool> free = own.free;
                for (size_t i = 0; i < free.size(); ++i)
                    if (own.rects[i].intersects(place)) free[i] = false;
                return evenlySteppedValues(own.values, own.rects, free).size();
            };
            const size_t scale = std::min<size_t>(3, evenlySteppedValues(valueLabels[k].values, valueLabels[k].rects,
                                                                         valueLabels[k].free).size());
            if (ownShown(caption.rect) < scale && !layout.placesBetweenValues.empty()) {
                std::vector<QRectF> places = layout.captionPlaces;
                places.insert(places.end(), layout.placesBetweenValues.begin(), layout.placesBetweenValues.end());
                caption.rect = placeCaption(places, bounds, taken, valueLabels);
            }
            taken.push_back(caption.rect);
            labels.push_back(caption);
            for (AxisValueLabels& axis : valueLabels)
                for (size_t i = 0; i < axis.rects.size(); ++i)
                    if (axis.rects[i].intersects(caption.rect)) axis.free[i] = false;
        }
        auto keepValues = [&](const std::array<size_t, 3>& order) {
            std::array<std::vector<size_t>, 3> shown;
            std::vector<QRectF> kept;
            for (const size_t k : order) {
                AxisValueLabels axis = valueLabels[k];
                for (size_t i = 0; i < axis.rects.size(); ++i)
                    if (std::any_of(kept.begin(), kept.end(), [&](const QRectF& r) { return r.intersects(axis.rects[i]); }))
                        axis.free[i] = false;
                shown[k] = evenlySteppedValues(axis.values, axis.rects, axis.free);
                for (const size_t i : shown[k]) kept.push_back(axis.rects[i]);
            }
            return shown;
        };
        std::array<size_t, 3> order{0, 1, 2};
        auto shown = keepValues(order);
        // Two values make a scale: an axis that keeps fewer, though two of
        // its own have room, goes first, so that where axes meet at a corner
        // the axis with values to spare gives one up.
        for (size_t k = 0; k < 3; ++k) {
            const AxisValueLabels& axis = valueLabels[k];
            if (shown[k].size() >= 2 || evenlySteppedValues(axis.values, axis.rects, axis.free).size() < 2) continue;
            const auto at = std::find(order.begin(), order.end(), k);
            std::rotate(order.begin(), at, at + 1);
            shown = keepValues(order);
        }
        for (size_t k = 0; k < 3; ++k)
            for (const size_t i : shown[k]) labels.push_back(laid[k].values[i]);
        return labels;
    };
    std::vector<AxisLabel> labels = arrange(layouts);

    // A box larger than the chart can take an axis's edge out of it: the
    // axis then tries its other edges (a horizontal one those higher up, the
    // upright one those further right), its values outside the box and then
    // inside, until enough show to read as a scale (three, so the step
    // shows), as long as no other axis is left with fewer than two.
    auto shownOf = [](const std::vector<AxisLabel>& drawn, int k) {
        return std::count_if(drawn.begin(), drawn.end(), [&](const AxisLabel& l) { return l.axis == k && !l.caption; });
    };
    auto better = [&](const std::vector<AxisLabel>& trial, int k) {
        if (shownOf(trial, k) <= shownOf(labels, k)) return false;
        for (int other = 0; other < 3; ++other)
            if (other != k && shownOf(trial, other) < std::min<std::ptrdiff_t>(2, shownOf(labels, other))) return false;
        return true;
    };
    // An axis tried before another one moved tries again (a round or two):
    // the other's caption, placed for its old edge, may have stood where
    // its values go.
    bool moved = true;
    for (int round = 0; round < 3 && moved; ++round) {
        moved = false;
        for (int k = 0; k < 3; ++k) {
            const std::ptrdiff_t scale = std::min<std::ptrdiff_t>(3, std::ssize(layouts[static_cast<size_t>(k)].values));
            if (shownOf(labels, k) >= scale) continue;
            const auto edges = edgesInTurn(projection, k);
            for (const bool inward : {false, true})
                for (size_t e = inward ? 0 : 1; e < edges.size() && shownOf(labels, k) < scale; ++e) {
                    std::array<AxisLayout, 3> trial = layouts;
                    trial[static_cast<size_t>(k)] = layAxis(k, *axes[k], edges[e], inward);
                    std::vector<AxisLabel> trialLabels = arrange(trial);
                    if (better(trialLabels, k)) {
                        layouts = std::move(trial);
                        labels = std::move(trialLabels);
                        moved = true;
                    }
                }
        }
    }
    return labels;
}

void SurfaceChart::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        render(painter, size());
    }
    QFrame::paintEvent(event);
}

void SurfaceChart::mousePressEvent(QMouseEvent* event) { dragFrom_ = event->position().toPoint(); }

void SurfaceChart::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    const QPoint moved = at - dragFrom_;
    dragFrom_ = at;
    View.angleZDeg = std::fmod(View.angleZDeg + moved.x() * 0.5 + 360.0, 360.0);
    View.angleXDeg = std::clamp(View.angleXDeg - moved.y() * 0.5, 0.0, 360.0);
    refresh();
}

} // namespace terrazoom
