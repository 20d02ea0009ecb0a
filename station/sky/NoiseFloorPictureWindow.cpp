/*
 * A picture form that paints the receiver's noise-floor formula. Its one window registers itself
 * in a global pointer, which other windows check for null before showing it.
 */
#include "NoiseFloorPictureWindow.h"

#include <QPainter>

NoiseFloorPictureWindow* noiseFloorPictureWindow = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // The formula is drawn inset 8 pixels left and right and 4 top and bottom.
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("Noise floor (dBm) = 10 log<sub>10</sub>(k T<sub>0</sub> &times; 1000) + NF + 10 log<sub>10</sub> BW"),
                          14);
}
} // namespace

NoiseFloorPictureWindow::NoiseFloorPictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("NoiseFloorPictureWindow"), owner, QStringLiteral("Noise floor"), 409, 76, 383, 58,
                             paintFormula) {
    noiseFloorPictureWindow = this;
}

NoiseFloorPictureWindow::~NoiseFloorPictureWindow() {
    // Clears the global only if no later window has replaced it.
    if (noiseFloorPictureWindow == this) noiseFloorPictureWindow = nullptr;
}
