/*
 * Paints an analog gauge with QPainter, either on the widget or into an off-screen image for
 * recordDrawing. Each setter stores its value, clamping where a range is needed, and schedules a
 * repaint. paintMeter derives everything from the present size and font: a unit from the font's
 * pixel size, a label box for each tick, and the largest arc radius whose drawing fits inside the
 * frame, found by bisection. Angles are in degrees counter-clockwise from the right, and the arc
 * runs clockwise from the angle of the minimum through arcDegrees.
 */
#include "Meter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// y is subtracted because screen y grows downward, so 90 degrees lies above the pivot.
QPointF onArc(QPointF pivot, double radius, double degrees) {
    const double a = qDegreesToRadians(degrees);
    return {pivot.x() + radius * std::cos(a), pivot.y() - radius * std::sin(a)};
}

// Bounding box of the unit arc together with its pivot, in screen
// orientation (y down).
QRectF unitArcBox(double startDeg, double endDeg) {
    // Starting from zeros keeps the pivot at the origin inside the box.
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
    // The arc's extreme points lie on crossed axis directions: for start 135 and end -45, axes 0
    // and 90 are taken, so the box reaches 1 right and 1 up. It relies on startDeg not being below
    // endDeg.
    for (int k = -4; k <= 4; ++k) {
        const double axis = 90.0 * k;
        if (axis <= startDeg && axis >= endDeg) take(axis);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

TMeter::TMeter(QWidget* parent) : QWidget(parent) {
    // paintMeter fills the whole rect, so Qt need not clear the background first.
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
    // Kept within 1 to 360 degrees; the other setters likewise keep counts non-negative and
    // decimals within 0 to 6.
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
    paintMeter(p);
}

Drawing TMeter::drawing() const {
    return recordDrawing([this] {
        // The image only receives the painting; drawing returns what recordDrawing yields.
        QImage image(size(), QImage::Format_RGB32);
        QPainter p(&image);
        paintMeter(p);
    });
}

void TMeter::paintMeter(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all = rect();
    p.fillRect(all, background_);

    // Raised frame, on the outermost pixels.
    const double right = all.width() - 0.5, bottom = all.height() - 0.5;
    p.setPen(QPen(palette().color(QPalette::Light), 1));
    drawPictureLine(p, QPolygonF({QPointF(0.5, bottom - 1), QPointF(0.5, 0.5), QPointF(right - 1, 0.5)}));
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    drawPictureLine(p, QPolygonF({QPointF(0.5, bottom), QPointF(right, bottom), QPointF(right, 0.5)}));

    p.setFont(font());
    const QFontMetricsF fm(font());
    // An 11 px font gives unit 1 and a 22 px font unit 2; a font sized in points counts as 11 px.
    const double unit = std::max(1, font().pixelSize() > 0 ? font().pixelSize() : 11) / 11.0;
    const double start = scale_.angleDegrees(scale_.min);
    // Subtracting makes the arc run clockwise from the minimum.
    const double end = start - scale_.arcDegrees;
    const double penWidth = std::max(1.0, unit);

    // Each figure stands outside the arc, its nearest point a clear gap from
    // the scale line: its centre lies along its tick's direction at the
    // radius plus the gap plus the half of its box that faces the pivot.
    struct Figure {
        QString text;
        double c, s; // direction, y up
        double w, h, beyond;
    };
    // Clearance from the scale line's outer edge to the nearest point of a figure.
    const double gap = penWidth / 2 + 2 * unit + 1;
    std::vector<Figure> figures;
    for (double v : scale_.tickValues()) {
        const QString text = QString::fromStdString(scale_.tickLabel(v));
        const double a = qDegreesToRadians(scale_.angleDegrees(v));
        const double c = std::cos(a), s = std::sin(a), w = fm.horizontalAdvance(text), h = fm.height();
        // For a figure at 90 degrees (c 0, s 1), 30 wide and 14 high, beyond is gap plus 7: only
        // half its height faces the pivot.
        figures.push_back({text, c, s, w, h, gap + std::abs(c) * w / 2 + std::abs(s) * h / 2});
    }
    const double captionWidth = caption_.isEmpty() ? 0 : fm.horizontalAdvance(caption_);
    const double dot = 3 * unit;

    // Everything drawn, around a pivot at the origin, for an arc of `radius`.
    const QRectF box = unitArcBox(start, end);
    // Returns the box of arc, pivot dot, figures and caption for a pivot at the origin, so fits
    // can compare only its size.
    auto extent = [&](double radius) {
        QRectF e(QPointF(box.left() * radius, box.top() * radius), QPointF(box.right() * radius, box.bottom() * radius));
        e |= QRectF(-dot, -dot, 2 * dot, 2 * dot);
        for (const Figure& f : figures) {
            const double d = radius + f.beyond;
            e |= QRectF(f.c * d - f.w / 2, -f.s * d - f.h / 2, f.w, f.h);
        }
        if (captionWidth > 0) e |= QRectF(-captionWidth / 2, -radius * 0.4 - fm.height() / 2, captionWidth, fm.height());
        return e;
    };
    // The frame's pixel and a clear one inside it, and a little air.
    const QRectF room = all.adjusted(2 + unit, 2 + unit, -2 - unit, -2 - unit);
    auto fits = [&](double radius) {
        const QRectF e = extent(radius);
        return e.width() <= room.width() && e.height() <= room.height();
    };
    // Bisection keeps low as a fitting radius (or 1) and high as the upper end, stopping after 40
    // halvings or at 0.01 px; if the widget's larger side already fits, it is taken directly.
    double low = 1, high = std::max(2.0, std::max(all.width(), all.height()));
    if (fits(high)) low = high;
    for (int i = 0; i < 40 && high - low > 0.01; ++i) (fits((low + high) / 2) ? low : high) = (low + high) / 2;
    // A gauge too small for its figures still shows its arc and needles
    // (the figures then overlap it).
    const double arcOnly = std::min(room.width() / std::max(box.width(), 1e-6), room.height() / std::max(box.height(), 1e-6));
    const double radius = std::max(low, arcOnly / 2);
    const QRectF used = extent(radius);
    // Centres the whole drawing, not the pivot, in the room.
    const QPointF pivot = room.center() - used.center();

    auto arcLine = [&](double fromValue, double toValue, double r) {
        const double a0 = scale_.angleDegrees(fromValue), a1 = scale_.angleDegrees(toValue);
        // About one segment per 2 px of arc, at least 2: a 90 degree arc at radius 100 is 157 px
        // long, giving 79 steps.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(a1 - a0) * r / 180.0 * M_PI / 2)));
        QPolygonF points;
        for (int k = 0; k <= steps; ++k) points << onArc(pivot, r, a0 + (a1 - a0) * k / steps);
        drawPictureLine(p, points);
    };

    // lo and hi order the range even when the minimum is set above the maximum.
    const double lo = std::min(scale_.min, scale_.max), hi = std::max(scale_.min, scale_.max);
    // Limit zones.
    const double band = std::max(2.0, radius * 0.06);
    p.setPen(QPen(zoneColor_, band, Qt::SolidLine, Qt::FlatCap));
    if (watchLow_ && lowThreshold_ > lo) arcLine(lo, std::min(lowThreshold_, hi), radius - band / 2);
    if (watchHigh_ && highThreshold_ < hi) arcLine(std::max(highThreshold_, lo), hi, radius - band / 2);

    // Scale line, ticks and figures.
    p.setPen(QPen(scaleColor_, penWidth, Qt::SolidLine, Qt::FlatCap));
    if (scaleLine_) arcLine(scale_.min, scale_.max, radius);
    const std::vector<double> ticks = scale_.tickValues();
    for (size_t i = 0; i < ticks.size(); ++i) {
        const double a = scale_.angleDegrees(ticks[i]);
        // Long ticks reach 12% of the radius inward; short ticks below reach 6%.
        drawPictureLine(p, QPolygonF({onArc(pivot, radius, a), onArc(pivot, radius * 0.88, a)}));
        // figures was built from tickValues in the same order, so index i matches this tick.
        const Figure& f = figures[i];
        const QPointF centre = pivot + QPointF(f.c, -f.s) * (radius + f.beyond);
        drawPictureText(p, QRectF(centre - QPointF(f.w / 2, f.h / 2), QSizeF(f.w, f.h)), Qt::AlignCenter, f.text);
        if (i + 1 < ticks.size()) {
            for (int k = 1; k <= shortTicks_; ++k) {
                // Short ticks split each interval evenly: between 0 and 10 with 4 short ticks they
                // fall at 2, 4, 6 and 8.
                const double v = ticks[i] + (ticks[i + 1] - ticks[i]) * k / (shortTicks_ + 1);
                const double b = scale_.angleDegrees(v);
                drawPictureLine(p, QPolygonF({onArc(pivot, radius, b), onArc(pivot, radius * 0.94, b)}));
            }
        }
    }

    // Caption inside the arc.
    if (!caption_.isEmpty())
        drawPictureText(p, QRectF(pivot.x() - captionWidth / 2, pivot.y() - radius * 0.4 - fm.height() / 2, captionWidth, fm.height()),
                        Qt::AlignCenter, caption_);

    auto drawNeedle = [&](const Needle& n, double value) {
        if (!n.visible) return;
        const double a = scale_.angleDegrees(value);
        const double length = radius * n.lengthPercent / 100.0;
        const double head = n.headSize * unit;
        const QPointF tip = onArc(pivot, length, a);
        // base lies head pixels back from the tip along the needle, or at the pivot when the
        // needle is shorter than its head.
        const QPointF base = onArc(pivot, std::max(0.0, length - head), a);
        // A perpendicular offset around the origin; added to and subtracted from base it gives the
        // arrowhead's two back corners.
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
    // The second needle is drawn first so the main needle lies over it.
    drawNeedle(second_, secondValue_);
    drawNeedle(needle_, value_);

    p.setPen(Qt::NoPen);
    p.setBrush(scaleColor_);
    // Hub of the same 3 unit radius that extent reserves as the pivot dot.
    p.drawEllipse(pivot, 3 * unit, 3 * unit);
}

} // namespace platform
