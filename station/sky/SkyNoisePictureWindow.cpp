#include "SkyNoisePictureWindow.h"

#include <QPainter>

#include <cmath>
#include <vector>

SkyNoisePictureWindow* skyNoisePictureWindow = nullptr;

namespace {

// Log-log axes: 10 MHz to 100 GHz across, 1 K to 1e6 K up.
struct Axes {
    QRectF plot;
    double x(double mhz) const { return plot.left() + (std::log10(mhz) - 1) / 4 * plot.width(); }
    double y(double kelvin) const { return plot.bottom() - std::log10(kelvin) / 6 * plot.height(); }
};

// Galactic background, falling with frequency (spectral index about -2.5).
double galacticK(double mhz) { return 2.0e4 * std::pow(mhz / 20.0, -2.5); }
// Atmosphere at zenith: a few kelvin, rising at the water line (22 GHz) and
// the oxygen band (60 GHz).
double atmosphereK(double mhz) {
    const double ghz = mhz / 1000;
    const double water = 18 / (1 + std::pow((ghz - 22.2) / 3.0, 2));
    const double oxygen = 280 / (1 + std::pow((ghz - 60) / 5.0, 2));
    return 2 + 0.02 * ghz + water + oxygen;
}

// The curve of `kelvin` across the axes, in pieces where it leaves them.
std::vector<QPolygonF> curve(const Axes& a, double (*kelvin)(double)) {
    std::vector<QPolygonF> pieces(1);
    for (double e = 1; e <= 5.0001; e += 0.01) {
        const double mhz = std::pow(10.0, e);
        const double k = kelvin(mhz);
        if (k < 1 || k > 1e6) {
            if (!pieces.back().isEmpty()) pieces.emplace_back();
            continue;
        }
        pieces.back() << QPointF(a.x(mhz), a.y(k));
    }
    return pieces;
}

void drawCurve(QPainter& p, const Axes& a, double (*kelvin)(double), const QColor& colour) {
    p.setPen(QPen(colour, 2));
    for (const QPolygonF& piece : curve(a, kelvin))
        if (piece.size() > 1) platform::drawPictureLine(p, piece);
}

void paintSkyNoise(QPainter& p, const QRect& r) {
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    // The right margin holds half of the last frequency ("100 GHz").
    const Axes a{QRectF(r.left() + 52, r.top() + 40, r.width() - 76, r.height() - 90)};
    // A label sits in a cell of the grid, clear of its lines.
    const auto cell = [&a](double fromMhz, double toMhz, double fromK, double toK) {
        return QRectF(QPointF(a.x(fromMhz), a.y(toK)), QPointF(a.x(toMhz), a.y(fromK))).adjusted(3, 3, -3, -3);
    };

    // The water hole: the quiet band between hydrogen (1420 MHz) and hydroxyl (1720 MHz).
    p.fillRect(QRectF(QPointF(a.x(1420), a.plot.top()), QPointF(a.x(1720), a.plot.bottom())), QColor(180, 210, 255));

    p.setPen(QPen(QColor(220, 220, 220), 1));
    for (int e = 1; e <= 5; ++e) {
        const double x = a.x(std::pow(10.0, e));
        platform::drawPictureLine(p, {QPointF(x, a.plot.top()), QPointF(x, a.plot.bottom())});
    }
    for (int e = 0; e <= 6; ++e) {
        const double y = a.y(std::pow(10.0, e));
        platform::drawPictureLine(p, {QPointF(a.plot.left(), y), QPointF(a.plot.right(), y)});
    }
    p.setPen(QPen(Qt::black, 1));
    platform::drawPictureLine(p, QPolygonF(a.plot));

    const char* freq[] = {"10 MHz", "100 MHz", "1 GHz", "10 GHz", "100 GHz"};
    const char* wave[] = {"30 m", "3 m", "30 cm", "3 cm", "3 mm"};
    for (int i = 0; i < 5; ++i) {
        const double x = a.x(std::pow(10.0, i + 1));
        platform::drawPictureText(p, QRectF(x - 30, a.plot.bottom() + 3, 60, 14), Qt::AlignHCenter, QString::fromLatin1(freq[i]));
        platform::drawPictureText(p, QRectF(x - 30, a.plot.top() - 16, 60, 14), Qt::AlignHCenter, QString::fromLatin1(wave[i]));
    }
    for (int e = 0; e <= 6; ++e)
        platform::drawPictureText(p, QRectF(a.plot.left() - 50, a.y(std::pow(10.0, e)) - 7, 46, 14), Qt::AlignRight | Qt::AlignVCenter,
                                  e == 0 ? QStringLiteral("1") : QStringLiteral("10^%1").arg(e));
    platform::drawPictureText(p, QRectF(a.plot.left(), a.plot.bottom() + 18, a.plot.width(), 14), Qt::AlignHCenter,
                              QStringLiteral("Frequency"));
    platform::drawPictureText(p, QRectF(a.plot.left(), r.top() + 6, a.plot.width(), 14), Qt::AlignHCenter, QStringLiteral("Wavelength"));
    p.save();
    p.translate(r.left() + 10, a.plot.center().y());
    p.rotate(-90);
    platform::drawPictureText(p, QRectF(-80, -6, 160, 14), Qt::AlignHCenter, QStringLiteral("Sky noise temperature (K)"));
    p.restore();

    p.setClipRect(a.plot);
    drawCurve(p, a, galacticK, QColor(200, 0, 0));
    drawCurve(p, a, atmosphereK, QColor(0, 120, 0));
    drawCurve(p, a, [](double) { return 2.7; }, QColor(0, 0, 200));
    p.setClipping(false);

    // Each label beside its curve: the galactic one below its line, the
    // atmospheric one above its peaks, the background one between its line
    // and the frame (the atmosphere runs just above it).
    p.setPen(QColor(200, 0, 0));
    platform::drawPictureText(p, cell(10, 100, 100, 1000), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Galactic noise"));
    p.setPen(QColor(0, 120, 0));
    platform::drawPictureText(p, cell(1e4, 1e5, 1e3, 1e4), Qt::AlignCenter, QStringLiteral("Atmospheric noise"));
    p.setPen(QColor(0, 0, 200));
    platform::drawPictureText(p, QRectF(QPointF(a.x(10) + 3, a.y(2.7) + 2), QPointF(a.x(100) - 3, a.plot.bottom() - 1)),
                              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3 K background"));
    p.setPen(Qt::black);
    platform::drawPictureText(p, QRectF(QPointF(a.x(1720) + 1, a.y(1e6)), QPointF(a.x(1e4), a.y(1e5))).adjusted(3, 3, -3, -3),
                              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Water hole"));
}

} // namespace

SkyNoisePictureWindow::SkyNoisePictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("SkyNoisePictureWindow"), owner, QStringLiteral("Sky Noise diagram"), 471, 378, 450,
                             360, paintSkyNoise) {
    skyNoisePictureWindow = this;
}

SkyNoisePictureWindow::~SkyNoisePictureWindow() {
    if (skyNoisePictureWindow == this) skyNoisePictureWindow = nullptr;
}
