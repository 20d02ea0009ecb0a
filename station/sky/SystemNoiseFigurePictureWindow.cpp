/*
 * Defines the system noise figure picture window, a TPictureForm that draws one formula relating
 * the noise figure to the system temperature over 290 K. A global points at the live instance, and
 * the destructor clears it only while it still names this window.
 */
#include "SystemNoiseFigurePictureWindow.h"

#include <QPainter>

SystemNoiseFigurePictureWindow* systemNoiseFigurePictureWindow = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("NF<sub>system</sub> = 10 log<sub>10</sub>(T<sub>system</sub> / 290 + 1)  dB"),
                          17);
}
} // namespace

SystemNoiseFigurePictureWindow::SystemNoiseFigurePictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("SystemNoiseFigurePictureWindow"), owner, QStringLiteral("System Noise figure"), 385, 101, 366, 87,
                             paintFormula) {
    systemNoiseFigurePictureWindow = this;
}

SystemNoiseFigurePictureWindow::~SystemNoiseFigurePictureWindow() {
    if (systemNoiseFigurePictureWindow == this) systemNoiseFigurePictureWindow = nullptr;
}
