/*
 * Shows the dish-gain formula in a picture window, with the global Form34 set while the instance
 * lives.
 */
#include "Unit34.h"

#include <QPainter>

TForm34* Form34 = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // Example: k = 0.6, D = 3 m and λ = 0.21 m give πD/λ ≈ 44.9, squared ≈ 2014, times 0.6 ≈ 1209,
    // about 30.8 dBi.
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("G = k 4&pi; A / &lambda;<sup>2</sup> = k (&pi; D / &lambda;)<sup>2</sup><br><br>"
                "<small>k dish efficiency, A aperture area, D dish diameter, &lambda; wavelength</small><br><br>"
                "<i><small>After J. D. Kraus, Antennas, 2nd ed., ch. 12.</small></i>"),
                          18);
}
} // namespace

TForm34::TForm34(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("TForm34"), owner, QStringLiteral("Dish gain"), 334, 162, 318, 158,
                             paintFormula) {
    Form34 = this;
}

TForm34::~TForm34() {
    if (Form34 == this) Form34 = nullptr;
}
