/*
 * Shows the gain formula of a dish in a picture window and keeps one global pointer to the window
 * while it exists. The constructor sets the pointer and the destructor clears it.
 */
#include "DishGainPictureWindow.h"

#include <QPainter>

DishGainPictureWindow* dishGainPictureWindow = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("G = k 4&pi; A / &lambda;<sup>2</sup> = k (&pi; D / &lambda;)<sup>2</sup><br><br>"
                "<small>k dish efficiency, A aperture area, D dish diameter, &lambda; wavelength</small><br><br>"
                "<i><small>After J. D. Kraus, Antennas, 2nd ed., ch. 12.</small></i>"),
                          18);
}
} // namespace

DishGainPictureWindow::DishGainPictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("DishGainPictureWindow"), owner, QStringLiteral("Dish gain"), 334, 162, 318, 158,
                             paintFormula) {
    dishGainPictureWindow = this;
}

DishGainPictureWindow::~DishGainPictureWindow() {
    // The pointer is cleared only when it still names this window, so a newer window's
    // registration stays.
    if (dishGainPictureWindow == this) dishGainPictureWindow = nullptr;
}
