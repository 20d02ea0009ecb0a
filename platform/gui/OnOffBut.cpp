/*
 * Paints a round lamp that shows an on or off state: a bevelled ring shaded with the palette's
 * light and dark colours, and inside it a lamp filled with a radial glow. setOn and setColor store
 * the new value and request a repaint. paintEvent reads both each time it paints.
 */
#include "OnOffBut.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace platform {

TOnOffBut::TOnOffBut(QWidget* parent, bool on) : QWidget(parent), on_(on) {
    // Mouse events pass through to the widget beneath, so clicks never reach the lamp.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TOnOffBut::setOn(bool on) {
    // An unchanged state skips the repaint.
    if (on == on_) return;
    on_ = on;
    update();
}

void TOnOffBut::setColor(const QColor& lit) {
    lit_ = lit;
    update();
}

void TOnOffBut::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The diameter is the shorter side less 2 px, and at least 4. At the 17x17 size hint, d is 15,
    // which leaves 1 px on each side.
    const double d = std::max(4, std::min(width(), height()) - 2);
    const QRectF r((width() - d) / 2, (height() - d) / 2, d, d);
    // Bevel: light upper left, dark lower right.
    QLinearGradient bevel(r.topLeft(), r.bottomRight());
    bevel.setColorAt(0, palette().color(QPalette::Light));
    bevel.setColorAt(1, palette().color(QPalette::Dark));
    p.setPen(Qt::NoPen);
    p.setBrush(bevel);
    p.drawEllipse(r);
    // The lamp is inset by 15% of d on every side, so the bevel shows as a ring. At d = 15 the
    // inset is 2.25 px.
    const QRectF lamp = r.adjusted(d * 0.15, d * 0.15, -d * 0.15, -d * 0.15);
    // When off, darker(350) divides the lit colour's brightness by 3.5.
    const QColor base = on_ ? lit_ : lit_.darker(350);
    // The glow's centre is shifted up and left by 20% of the lamp's size, so the highlight sits on
    // the bevel's light side.
    QRadialGradient glow(lamp.center() - QPointF(lamp.width() * 0.2, lamp.height() * 0.2), lamp.width() * 0.7);
    glow.setColorAt(0, on_ ? base.lighter(160) : base.lighter(130));
    glow.setColorAt(1, base);
    p.setBrush(glow);
    p.drawEllipse(lamp);
}

} // namespace platform
