/*
 * Shows the effective-aperture formula in a picture window, with the global Form33 set while the
 * instance lives.
 */
#include "Unit33.h"

#include <QPainter>

TForm33* Form33 = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // Example: G = 1000 (30 dBi) at λ = 0.21 m gives Ae = 1000 × 0.0441 / 12.57, about 3.5 m².
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("A<sub>e</sub> = G &lambda;<sup>2</sup> / (4&pi;)<br><br>"
                "<small>G antenna gain (linear), &lambda; wavelength</small><br><br>"
                "<i><small>After J. D. Kraus, Antennas, 2nd ed., ch. 2.</small></i>"),
                          18);
}
} // namespace

TForm33::TForm33(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("TForm33"), owner, QStringLiteral("Effective aperture"), 340, 170, 316, 143,
                             paintFormula) {
    Form33 = this;
}

TForm33::~TForm33() {
    if (Form33 == this) Form33 = nullptr;
}
