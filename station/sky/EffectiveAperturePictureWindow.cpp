/*
 * Shows the effective-aperture formula of an antenna in a picture window and keeps one global
 * pointer to the window while it exists. The constructor sets the pointer and the destructor
 * clears it.
 */
#include "EffectiveAperturePictureWindow.h"

#include <QPainter>

EffectiveAperturePictureWindow* effectiveAperturePictureWindow = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("A<sub>e</sub> = G &lambda;<sup>2</sup> / (4&pi;)<br><br>"
                "<small>G antenna gain (linear), &lambda; wavelength</small><br><br>"
                "<i><small>After J. D. Kraus, Antennas, 2nd ed., ch. 2.</small></i>"),
                          18);
}
} // namespace

EffectiveAperturePictureWindow::EffectiveAperturePictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("EffectiveAperturePictureWindow"), owner, QStringLiteral("Effective aperture"), 340, 170, 316, 143,
                             paintFormula) {
    effectiveAperturePictureWindow = this;
}

EffectiveAperturePictureWindow::~EffectiveAperturePictureWindow() {
    // The pointer is cleared only when it still names this window, so a newer window's
    // registration is kept.
    if (effectiveAperturePictureWindow == this) effectiveAperturePictureWindow = nullptr;
}
