#include "Meter.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

QPointF onArc(QPointF pivot, double radius, double degrees) {
    const double a = qDegreesToRadians(degrees);
    return {pivot.x() + radius * std::cos(a), pivot.y() - radius * std::sin(a)};
}

// Bounding box of the unit arc together with its pivot, in screen
// orientation (y down).
QRectF unitArcBox(double startDeg, double endDeg) {
    double left = 0, right = 0, top = 0, bottom = 0;
    auto take = [&](double deg) {
        const double a = qDegreesToRadians(deg);
        left = std::min(left, std::cos(a));
        right = std::max(right, std::cos(a));
        top = std::min(top, -std::sin(a));
        bottom = std::max(bottom, -std::sin(a));
    };
    take(startDeg);
    take(endDeg);
    for (int k = -4; k <= 4; ++k) {
        const double axis = 90.0 * k;
        if (axis <= startDeg && axis >= endDeg) take(axis);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

TMeter::TMeter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMeter::setMax(double max) {
    scale_.max = max;
    update();
}

void TMeter::setMin(double min) {
    scale_.min = min;
    update();
}

void TMeter::setArcDegrees(double degrees) {
    scale_.arcDegrees = std::clamp(degrees, 1.0, 360.0);
    update();
}

void TMeter::setTicks(int ticks) {
    scale_.ticks = std::max(0, ticks);
    update();
}

void TMeter::setDecimals(int decimals) {
    scale_.decimals = std::clamp(decimals, 0, 6);
    update();
}

void TMeter::setShortTicks(int between) {
    shortTicks_ = std::max(0, between);
    update();
}

void TMeter::setScaleLine(bool on) {
    scaleLine_ = on;
    update();
}

void TMeter::setScaleColor(const QColor& color) {
    scaleColor_ = color;
    update();
}

void TMeter::setBackground(const QColor& color) {
    background_ = color;
    update();
}

void TMeter::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TMeter::setNeedle(const Needle& needle) {
    needle_ = needle;
    update();
}

void TMeter::setSecondNeedle(const Needle& needle) {
    second_ = needle;
    update();
}

void TMeter::setValue(double value) {
    value_ = value;
    update();
}

void TMeter::setSecondValue(double value) {
    secondValue_ = value;
    update();
}

void TMeter::setLimitWatchLow(bool on, double threshold) {
    watchLow_ = on;
    lowThreshold_ = threshold;
    update();
}

void TMeter::setLimitWatchHigh(bool on, double threshold) {
    watchHigh_ = on;
    highThreshold_ = threshold;
    update();
}

void TMeter::setZoneColor(const QColor& color) {
    zoneColor_ = color;
    update();
}

void TMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all = rect();
    p.fillRect(all, background_);

    // Raised frame.
    p.setPen(QPen(palette().color(QPalette::Light), 1));
    p.drawLine(all.topLeft(), all.topRight() - QPointF(1, 0));
    p.drawLine(all.topLeft(), all.bottomLeft() - QPointF(0, 1));
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.drawLine(all.bottomLeft() - QPointF(0, 1), all.bottomRight() - QPointF(1, 1));
    p.drawLine(all.topRight() - QPointF(1, 0), all.bottomRight() - QPointF(1, 1));

    const QFontMetricsF fm(font());
    const double unit = std::max(1, font().pixelSize() > 0 ? font().pixelSize() : 11) / 11.0;
    const double start = scale_.angleDegrees(scale_.min);
    const double end = start - scale_.arcDegrees;

    // Fit the arc, its labels and the pivot into the widget.
    double labelWidth = 0;
    for (double v : scale_.tickValues())
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(QString::fromStdString(scale_.tickLabel(v))));
    const double marginX = labelWidth + 6 * unit;
    const double marginY = fm.height() + 6 * unit;
    const QRectF inner = all.adjusted(marginX, marginY, -marginX, -std::max(marginY * 0.6, 10 * unit));
    const QRectF box = unitArcBox(start, end);
    const double radius = std::max(
        1.0, std::min(inner.width() / std::max(box.width(), 1e-6), inner.height() / std::max(box.height(), 1e-6)));
    const QPointF pivot(inner.center().x() - (box.center().x() * radius), inner.center().y() - (box.center().y() * radius));

    auto arcPath = [&](double fromValue, double toValue, double r) {
        QPainterPath path;
        const double a0 = scale_.angleDegrees(fromValue), a1 = scale_.angleDegrees(toValue);
        const QRectF circle(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r);
        path.arcMoveTo(circle, a0);
        path.arcTo(circle, a0, a1 - a0);
        return path;
    };

    const double lo = std::min(scale_.min, scale_.max), hi = std::max(scale_.min, scale_.max);
    // Limit zones.
    const double band = std::max(2.0, radius * 0.06);
    p.setPen(QPen(zoneColor_, band, Qt::SolidLine, Qt::FlatCap));
    if (watchLow_ && lowThreshold_ > lo) p.drawPath(arcPath(lo, std::min(lowThreshold_, hi), radius - band / 2));
    if (watchHigh_ && highThreshold_ < hi) p.drawPath(arcPath(std::max(highThreshold_, lo), hi, radius - band / 2));

    // Scale line, ticks and labels.
    p.setPen(QPen(scaleColor_, std::max(1.0, unit)));
    if (scaleLine_) p.drawPath(arcPath(scale_.min, scale_.max, radius));
    const std::vector<double> ticks = scale_.tickValues();
    for (size_t i = 0; i < ticks.size(); ++i) {
        const double a = scale_.angleDegrees(ticks[i]);
        p.drawLine(onArc(pivot, radius, a), onArc(pivot, radius * 0.88, a));
        const QString text = QString::fromStdString(scale_.tickLabel(ticks[i]));
        const QPointF at = onArc(pivot, radius + 4 * unit, a);
        const double c = std::cos(qDegreesToRadians(a)), s = std::sin(qDegreesToRadians(a));
        const double w = fm.horizontalAdvance(text), h = fm.height();
        // Anchor the label on the side that faces the arc.
        const QPointF topLeft(at.x() - w / 2 + c * w / 2, at.y() - h / 2 - s * h / 2);
        p.drawText(QRectF(topLeft, QSizeF(w, h)), Qt::AlignCenter, text);
        if (i + 1 < ticks.size()) {
            for (int k = 1; k <= shortTicks_; ++k) {
                const double v = ticks[i] + (ticks[i + 1] - ticks[i]) * k / (shortTicks_ + 1);
                const double b = scale_.angleDegrees(v);
                p.drawLine(onArc(pivot, radius, b), onArc(pivot, radius * 0.94, b));
            }
        }
    }

    // Caption inside the arc.
    if (!caption_.isEmpty()) {
        const double w = fm.horizontalAdvance(caption_);
        p.drawText(QRectF(pivot.x() - w / 2, pivot.y() - radius * 0.4 - fm.height() / 2, w, fm.height()),
                   Qt::AlignCenter, caption_);
    }

    auto drawNeedle = [&](const Needle& n, double value) {
        if (!n.visible) return;
        const double a = scale_.angleDegrees(value);
        const double length = radius * n.lengthPercent / 100.0;
        const double head = n.headSize * unit;
        const QPointF tip = onArc(pivot, length, a);
        const QPointF base = onArc(pivot, std::max(0.0, length - head), a);
        const QPointF side = onArc(QPointF(0, 0), head * 0.35, a + 90);
        p.setPen(QPen(n.color, std::max(1.0, 2 * unit), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pivot, base);
        QPainterPath arrow;
        arrow.moveTo(tip);
        arrow.lineTo(base + side);
        arrow.lineTo(base - side);
        arrow.closeSubpath();
        p.fillPath(arrow, n.color);
    };
    drawNeedle(second_, secondValue_);
    drawNeedle(needle_, value_);

    p.setPen(Qt::NoPen);
    p.setBrush(scaleColor_);
    p.drawEllipse(pivot, 3 * unit, 3 * unit);
}

} // namespace platform
