#include "SurfaceChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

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
    refresh();
}

void SurfaceChart::clearGrid() {
    grid_ = MapGrid(grid_.columns(), grid_.rows());
    refresh();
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
    const std::vector<SurfaceQuad> quads = projectSurface(grid_, Z.range, View, viewport);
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

    // Coordinate labels at both ends of each axis and the captions at the middle,
    // along the box's lower edges.
    painter.setBrush(Qt::NoBrush);
    auto axisLabels = [&](const SurfaceAxis& axis, std::array<double, 3> from, std::array<double, 3> to) {
        if (!axis.labelsVisible) return;
        painter.setPen(axis.labelColour);
        const QPointF a = projection.toScreen(from[0], from[1], from[2]);
        const QPointF b = projection.toScreen(to[0], to[1], to[2]);
        painter.drawText(a + QPointF(4, 12), number(axis.range.low, axis.decimals));
        painter.drawText(b + QPointF(4, 12), number(axis.range.high, axis.decimals));
        if (!axis.caption.trimmed().isEmpty()) painter.drawText((a + b) / 2 + QPointF(4, 26), axis.caption.trimmed());
    };
    axisLabels(X, {-1, -1, -1}, {1, -1, -1});
    axisLabels(Y, {1, -1, -1}, {1, 1, -1});
    axisLabels(Z, {-1, -1, -1}, {-1, -1, 1});
    if (OnDataRendered) OnDataRendered();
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
