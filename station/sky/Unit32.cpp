/*
 * Shows the spillover-noise explanation as rich text in a picture window; construction sets the
 * global Form32, and destruction clears it only if it still points at this instance.
 */
#include "Unit32.h"

#include <QPainter>

TForm32* Form32 = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // Draws inside an 8 px left and right and 4 px top and bottom margin of the given rectangle;
    // 12 is the size argument drawFormula takes.
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("<b>Spillover noise</b><br>The feed sees past the dish edge onto the warm ground around it, "
                "which adds its noise to the antenna temperature. It depends strongly on the elevation "
                "and is usually 10 K or less.<br><br><i>After J. D. Kraus, Radio Astronomy, 2nd ed., ch. 7.</i>"),
                          12);
}
} // namespace

TForm32::TForm32(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("TForm32"), owner, QStringLiteral("Spillover"), 374, 152, 358, 149,
                             paintFormula) {
    Form32 = this;
}

TForm32::~TForm32() {
    if (Form32 == this) Form32 = nullptr;
}
