/*
 * A Qt widget that draws a scalar field over the data rectangle `shown_`. Each paint samples the
 * field at a grid of pivots, taken from `Readings` when there are any and otherwise from
 * `OnEstimateZ`. It then draws a colour surface and/or iso lines, the crosshair, the zoom box, and
 * a frame with round-number scales. `plotArea`, `toPixel` and `toData` convert between pixels and
 * data, with data y growing upwards. Mouse drags change only `shown_`, and `setRange` resets it.
 */
#include "ContourChart.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace terrazoom {

namespace {

QColor toQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

// About `count` tick values on round numbers over [low, high].
std::vector<double> ticks(double low, double high, int count) {
    std::vector<double> out;
    const double span = high - low;
    // Negated so that a NaN span also returns no ticks.
    if (!(span > 0)) return out;
    const double raw = span / std::max(1, count);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    // The tiny tolerance keeps `high` itself when summed steps overshoot it by rounding.
    for (double v = std::ceil(low / step) * step; v <= high + step * 1e-9; v += step) out.push_back(v);
    return out;
}

} // namespace

ContourChart::ContourChart(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void ContourChart::setRange(double xLow, double xHigh, double yLow, double yHigh) {
    // Normalised so that swapped bounds still give a positive width; any pan or zoom is discarded.
    range_ = QRectF(QPointF(xLow, yLow), QPointF(xHigh, yHigh)).normalized();
    shown_ = range_;
    update();
}

QRect ContourChart::plotArea(QSize size) const {
    // At least one pixel each way, so `toData` and `pivotCounts` never divide by zero in a tiny
    // widget.
    return QRect(MarginLeft, MarginTop, std::max(1, size.width() - MarginLeft - MarginRight),
                 std::max(1, size.height() - MarginTop - MarginBottom));
}

QPointF ContourChart::toPixel(QPointF data, QSize size) const {
    const QRect area = plotArea(size);
    const double fx = (data.x() - shown_.left()) / shown_.width();
    const double fy = (data.y() - shown_.top()) / shown_.height();
    // Y is flipped: fy 0 lands on the edge below the last row and fy 1 on `area.top()`. With top
    // 10 and height 100, fy 0 gives 110 and fy 1 gives 10.
    return {area.left() + fx * area.width(), area.bottom() + 1 - fy * area.height()};
}

QPointF ContourChart::toData(QPointF pixel, QSize size) const {
    const QRect area = plotArea(size);
    const double fx = (pixel.x() - area.left()) / area.width();
    const double fy = (area.bottom() + 1 - pixel.y()) / area.height();
    return {shown_.left() + fx * shown_.width(), shown_.top() + fy * shown_.height()};
}

std::pair<int, int> ContourChart::pivotCounts(QSize size) const {
    const QRect area = plotArea(size);
    // Never more pivots than pixels across. The row count keeps the area's aspect: nx 200 on a
    // 400×300 area gives ny lround(150) = 150.
    const int nx = std::clamp(PivotResolution, 2, std::max(2, area.width()));
    const int ny = std::clamp(static_cast<int>(std::lround(static_cast<double>(nx) * area.height() / area.width())), 2,
                              std::max(2, area.height()));
    return {nx, ny};
}

QImage ContourChart::renderImage(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    render(painter, size);
    return image;
}

void ContourChart::render(QPainter& painter, QSize size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QRect area = plotArea(size);
    const auto [nx, ny] = pivotCounts(size);
    // Without an estimator the field is flat at zero.
    const std::function<double(double, double)> z = OnEstimateZ ? OnEstimateZ : [](double, double) { return 0.0; };
    const PivotField field =
        Readings.empty() ? samplePivots(z, shown_.left(), shown_.right(), shown_.top(), shown_.bottom(), nx, ny)
                         : sampleCellMaxima(Readings, shown_.left(), shown_.right(), shown_.top(), shown_.bottom(), nx, ny);
    // A zero colour span paints every value with the table's middle colour (0.5).
    const double colourSpan = ColourRange.high - ColourRange.low;
    auto colourOf = [&](double v) {
        return toQColor(tableColour(Colours, colourSpan != 0 ? (v - ColourRange.low) / colourSpan : 0.5));
    };

    painter.save();
    painter.setClipRect(area);
    if (PlotMode == ContourPlotMode::ColorSurface) {
        // One pixel per pivot, stretched over the plotting area; row 0 on top.
        QImage surface(nx, ny, QImage::Format_RGB32);
        for (int j = 0; j < ny; ++j) {
            // Pivot row j counts up from the data bottom, so it is written to the image row
            // counted from the top.
            auto* line = reinterpret_cast<QRgb*>(surface.scanLine(ny - 1 - j));
            for (int i = 0; i < nx; ++i) line[i] = colourOf(field.at(i, j)).rgb();
        }
        // `shown_.bottom()` is the larger y, which lies at the top of the screen.
        const QPointF topLeft = toPixel(QPointF(shown_.left(), shown_.bottom()), size);
        const QPointF bottomRight = toPixel(QPointF(shown_.right(), shown_.top()), size);
        painter.drawImage(QRectF(topLeft, bottomRight), surface);
    }
    // Iso lines: dots in the level's colour, black dots, or thin lines over the surface.
    for (double level : isoLevels(IsoLow, IsoHigh, IsoDistance)) {
        const std::vector<IsoSegment> segments = isoLine(field, level);
        if (segments.empty()) continue;
        if (PlotMode == ContourPlotMode::ColorSurface) {
            // Width 0 is Qt's cosmetic one-pixel pen.
            painter.setPen(QPen(QColor(40, 40, 40), 0));
            for (const IsoSegment& s : segments) painter.drawLine(toPixel(s.a, size), toPixel(s.b, size));
        } else {
            painter.setPen(QPen(PlotMode == ContourPlotMode::Dots ? colourOf(level) : QColor(Qt::black), 2));
            for (const IsoSegment& s : segments) {
                painter.drawPoint(toPixel(s.a, size));
                painter.drawPoint(toPixel(s.b, size));
            }
        }
    }
    // `crosshair_` stays empty until the mouse first moves over the widget.
    if (CrosshairVisible && crosshair_) {
        QPen pen(CrosshairColour, 1, Qt::DashDotDotLine);
        painter.setPen(pen);
        const QPointF p = toPixel(*crosshair_, size);
        painter.drawLine(QPointF(area.left(), p.y()), QPointF(area.right(), p.y()));
        painter.drawLine(QPointF(p.x(), area.top()), QPointF(p.x(), area.bottom()));
    }
    if (dragging_ && MouseAction == ContourMouseAction::ZoomWindow) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(pressAt_, dragAt_).normalized());
    }
    // Restoring drops the clip, so the scales can be drawn outside the plotting area.
    painter.restore();

    // Frame and scales.
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the right and bottom edges fall inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const QFontMetrics metrics = painter.fontMetrics();
    for (double v : ticks(shown_.left(), shown_.right(), 6)) {
        const double x = toPixel(QPointF(v, shown_.top()), size).x();
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
        const QString text = QString::number(v, 'g', 6);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2.0, area.bottom() + 6 + metrics.ascent()), text);
    }
    for (double v : ticks(shown_.top(), shown_.bottom(), 6)) {
        const double y = toPixel(QPointF(shown_.left(), v), size).y();
        painter.drawLine(QPointF(area.left() - 4, y), QPointF(area.left(), y));
        const QString text = QString::number(v, 'g', 6);
        painter.drawText(QPointF(area.left() - 6 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2.0), text);
    }
}

void ContourChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render(painter, size());
}

void ContourChart::mousePressEvent(QMouseEvent* event) {
    pressAt_ = dragAt_ = event->position().toPoint();
    // Drag offsets are always measured against the range at the press, so they do not accumulate.
    pressShown_ = shown_;
    dragging_ = event->button() == Qt::LeftButton;
}

void ContourChart::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    crosshair_ = toData(at, size());
    if (dragging_) {
        dragAt_ = at;
        const QRect area = plotArea(size());
        // The pixel offset is converted to data units of the range at the press.
        const double dx = static_cast<double>(at.x() - pressAt_.x()) / area.width() * pressShown_.width();
        const double dy = static_cast<double>(at.y() - pressAt_.y()) / area.height() * pressShown_.height();
        if (MouseAction == ContourMouseAction::Pan) {
            // X is negated so the picture follows the mouse; y is not, because pixel y grows
            // downwards while data y grows upwards.
            shown_ = pressShown_.translated(-dx, dy);
        } else if (MouseAction == ContourMouseAction::ZoomDrag) {
            // Dragging up zooms in, down zooms out, about the shown centre.
            const double factor = std::clamp(std::exp(static_cast<double>(at.y() - pressAt_.y()) / 200.0), 0.01, 100.0);
            const QPointF centre = pressShown_.center();
            shown_ = QRectF(0, 0, pressShown_.width() * factor, pressShown_.height() * factor);
            shown_.moveCenter(centre);
        }
    }
    update();
}

void ContourChart::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && MouseAction == ContourMouseAction::ZoomWindow) {
        const QRect box = QRect(pressAt_, event->position().toPoint()).normalized();
        // Boxes of 3 pixels or less are ignored, so a plain click does not zoom into a sliver.
        if (box.width() > 3 && box.height() > 3) {
            const QPointF a = toData(box.bottomLeft(), size());
            const QPointF b = toData(box.topRight(), size());
            shown_ = QRectF(a, b).normalized();
        }
    }
    // Every release ends the drag, whichever button was pressed.
    dragging_ = false;
    update();
}

} // namespace terrazoom
