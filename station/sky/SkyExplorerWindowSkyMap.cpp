#include "SkyExplorerWindowSkyMap.h"

#include "platform/gui/PictureForm.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sky = station::sky;

namespace {

QPointF at(double raHours, double decDeg, sky::MapSize map) {
    const sky::MapPointF p = sky::mapPositionOf(raHours, decDeg, map);
    return {p.x, p.y};
}

// The galactic plane at latitude `bDeg` as map polylines, split where the
// line leaves one edge of the map and comes back at the other.
std::vector<QPolygonF> galacticLine(double bDeg, sky::MapSize map) {
    std::vector<QPolygonF> parts(1);
    QPointF previous;
    for (int i = 0; i <= 720; ++i) {
        const sky::Equatorial e = sky::equatorialFromGalactic(i * 0.5, bDeg);
        const QPointF p = at(e.raHours, e.decDeg, map);
        if (!parts.back().isEmpty() && std::abs(p.x() - previous.x()) > map.width / 2.0) parts.emplace_back();
        parts.back() << p;
        previous = p;
    }
    return parts;
}

} // namespace

QImage drawSkyMap(sky::MapSize picture, sky::MapSize map) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(QColor(8, 12, 40));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The Milky Way: a glow along the galactic plane, brightest towards the
    // galactic centre, where the sky is loudest at low radio frequencies.
    const double widths[] = {22, 14, 8, 3};
    const int alphas[] = {40, 60, 90, 160};
    for (size_t k = 0; k < std::size(widths); ++k) {
        QPen pen(QColor(120, 90, 200, alphas[k]), widths[k] * map.height / 541.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        for (const QPolygonF& part : galacticLine(0, map)) p.drawPolyline(part);
    }
    const sky::Equatorial centre = sky::equatorialFromGalactic(0, 0);
    QRadialGradient glow(at(centre.raHours, centre.decDeg, map), 60 * map.height / 541.0);
    glow.setColorAt(0, QColor(255, 200, 120, 200));
    glow.setColorAt(1, QColor(255, 200, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(at(centre.raHours, centre.decDeg, map), 60 * map.height / 541.0, 60 * map.height / 541.0);

    // Grid: right ascension every 2 h, declination every 30 degrees.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 110, 160), 1, Qt::DotLine));
    for (int h = 0; h < 24; h += 2) {
        const double x = at(h, 0, map).x();
        p.drawLine(QPointF(x, 0), QPointF(x, map.height));
    }
    for (int d = -60; d <= 60; d += 30) {
        const double y = at(0, d, map).y();
        p.drawLine(QPointF(0, y), QPointF(map.width, y));
    }
    p.setPen(QPen(QColor(140, 160, 210), 1));
    p.drawLine(QPointF(0, at(0, 0, map).y()), QPointF(map.width, at(0, 0, map).y()));
    return image;
}

namespace {

QFont figureFont(sky::MapSize map) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(8, 11 * map.height / 541));
    return f;
}

} // namespace

// The hour figures stand on the -60 degree line right of their grid lines,
// the declination figures on their lines at the right edge, each above its
// line as designed. A figure that a name or marker would cover may go below
// the line, left of its grid line, or (a declination) 30 pixels further in or
// at the left edge.
std::vector<ScaleFigure> scaleFigures(sky::MapSize map) {
    const QFontMetrics fm(figureFont(map));
    std::vector<ScaleFigure> figures;
    // Above the line at `lineY` the baseline is 3 pixels up; below it the box
    // starts 2 pixels down.
    auto add = [&](const QString& text, const std::vector<double>& lefts, double lineY) {
        ScaleFigure f{text, {}};
        const int w = fm.horizontalAdvance(text), h = fm.height();
        const int y = static_cast<int>(std::lround(lineY));
        for (double left : lefts) {
            const int x = static_cast<int>(std::lround(left));
            f.spots.emplace_back(x, y - 3 - fm.ascent(), w, h);
            f.spots.emplace_back(x, y + 2, w, h);
        }
        figures.push_back(std::move(f));
    };
    const double hoursLine = at(0, -60, map).y();
    auto hourFigure = [&](const QString& text, double lineX) {
        add(text, {lineX + 2, lineX - 2 - fm.horizontalAdvance(text)}, hoursLine);
    };
    for (int h = 2; h < 24; h += 2) hourFigure(QStringLiteral("%1h").arg(h), at(h, 0, map).x());
    hourFigure(QStringLiteral("0h"), map.width / 2.0);
    for (int d = -60; d <= 60; d += 30)
        add(QStringLiteral("%1°").arg(d), {map.width - 30.0, map.width - 60.0, 2.0, 32.0}, at(0, d, map).y());
    return figures;
}

void drawScaleFigures(QImage& image, sky::MapSize map, const std::vector<ScaleFigure>& figures,
                      const std::vector<size_t>& chosen) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(figureFont(map));
    p.setPen(QColor(170, 185, 225));
    const QFontMetrics fm(p.font());
    for (size_t i = 0; i < figures.size(); ++i) {
        const QRect box = figures[i].spots.at(chosen.at(i));
        platform::drawPictureText(p, QPointF(box.left(), box.top() + fm.ascent()), figures[i].text);
    }
}

void paintMarker(QPainter& p, MarkerKind kind, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 10.0, box.height() / 10.0);
    switch (kind) {
    case MarkerKind::Sun:
        p.setPen(QPen(QColor(255, 140, 0), 1));
        p.setBrush(QColor(255, 230, 0));
        p.drawEllipse(QRectF(0.5, 0.5, 9, 9));
        break;
    case MarkerKind::Moon:
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(QColor(225, 225, 225));
        p.drawEllipse(QRectF(0.5, 0.5, 9, 9));
        break;
    case MarkerKind::Source:
        p.setPen(QPen(QColor(255, 60, 60), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1, 1, 8, 8));
        p.setBrush(QColor(255, 60, 60));
        p.drawEllipse(QRectF(3.5, 3.5, 3, 3));
        break;
    case MarkerKind::Click:
        p.setPen(QPen(QColor(0, 255, 0), 2));
        p.drawLine(QPointF(0, 5), QPointF(10, 5));
        p.drawLine(QPointF(5, 0), QPointF(5, 10));
        break;
    }
    p.restore();
}

MarkerPicture::MarkerPicture(QWidget* parent, MarkerKind kind) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MarkerPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintMarker(p, kind_, rect());
}
