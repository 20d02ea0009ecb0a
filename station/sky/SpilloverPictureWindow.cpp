/*
 * Defines the Spillover picture window, a TPictureForm whose paint callback draws one rich-text
 * explanation inside a margin. It keeps the global spilloverPictureWindow pointing at the live
 * instance.
 */
#include "SpilloverPictureWindow.h"

#include <QPainter>

SpilloverPictureWindow* spilloverPictureWindow = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("<b>Spillover noise</b><br>The feed sees past the dish edge onto the warm ground around it, "
                "which adds its noise to the antenna temperature. It depends strongly on the elevation "
                "and is usually 10 K or less.<br><br><i>After J. D. Kraus, Radio Astronomy, 2nd ed., ch. 7.</i>"),
                          12);
}
} // namespace

SpilloverPictureWindow::SpilloverPictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("SpilloverPictureWindow"), owner, QStringLiteral("Spillover"), 374, 152, 358, 149,
                             paintFormula) {
    spilloverPictureWindow = this;
}

SpilloverPictureWindow::~SpilloverPictureWindow() {
    // The global is cleared only if it still names this window, so destroying an older instance
    // does not drop a newer one.
    if (spilloverPictureWindow == this) spilloverPictureWindow = nullptr;
}
