/*
 * Shows the half-power beam-width formula of a dish in a picture window and keeps one global
 * pointer to the window while it exists. The constructor registers the new instance, and the
 * destructor clears the pointer only when it still names this instance.
 */
#include "BeamWidthPictureWindow.h"

#include <QPainter>

BeamWidthPictureWindow* beamWidthPictureWindow = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // The rich text is drawn inside the rectangle shrunk by 8 pixels at left and right and by 4 at
    // top and bottom.
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("HPBW<sub>(3 dB)</sub> = k &lambda; / D<br><br>"
                "<small>D largest dimension of the aperture, &lambda; wavelength,<br>"
                "k beam-width constant, taken as 70&deg; for a dish</small><br><br>"
                "<i><small>After J. D. Kraus, Antennas, 2nd ed., ch. 12;<br>"
                "and the ARRL UHF/Microwave Experimenter's Manual, ch. 9.</small></i>"),
                          20);
}
} // namespace

BeamWidthPictureWindow::BeamWidthPictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("BeamWidthPictureWindow"), owner, QStringLiteral("HPBW"), 497, 279, 489, 263,
                             paintFormula) {
    beamWidthPictureWindow = this;
}

BeamWidthPictureWindow::~BeamWidthPictureWindow() {
    // A later window may already have replaced the pointer, and that registration must survive
    // this window's destruction.
    if (beamWidthPictureWindow == this) beamWidthPictureWindow = nullptr;
}
