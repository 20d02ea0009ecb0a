/*
 * Shows the G/T formula in a one-line picture window and keeps a global pointer to the window
 * while it exists.
 */
#include "GOverTPictureWindow.h"

#include <QPainter>

GOverTPictureWindow* gOverTPictureWindow = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("G/T = G<sub>antenna</sub> (dBi) &minus; 10 log<sub>10</sub>(T<sub>system</sub>)  dB/K"),
                          17);
}
} // namespace

GOverTPictureWindow::GOverTPictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("GOverTPictureWindow"), owner, QStringLiteral("G/T ratio"), 454, 83, 436, 67,
                             paintFormula) {
    gOverTPictureWindow = this;
}

GOverTPictureWindow::~GOverTPictureWindow() {
    // The pointer is cleared only while it still names this window.
    if (gOverTPictureWindow == this) gOverTPictureWindow = nullptr;
}
