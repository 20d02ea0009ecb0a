/*
 * Shows the receiver noise-floor formula in a picture window, with the global Form39 set while the
 * instance lives.
 */
#include "Unit39.h"

#include <QPainter>

TForm39* Form39 = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // With T0 = 290 K the first term is about −174 dBm; NF 3 dB and BW 2500 Hz then give about
    // −174 + 3 + 34 = −137 dBm.
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("Noise floor (dBm) = 10 log<sub>10</sub>(k T<sub>0</sub> &times; 1000) + NF + 10 log<sub>10</sub> BW"),
                          14);
}
} // namespace

TForm39::TForm39(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("TForm39"), owner, QStringLiteral("Noise floor"), 409, 76, 383, 58,
                             paintFormula) {
    Form39 = this;
}

TForm39::~TForm39() {
    if (Form39 == this) Form39 = nullptr;
}
