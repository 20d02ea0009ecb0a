/*
 * Shows the G/T formula in a picture window, with the global Form38 set while the instance lives.
 */
#include "Unit38.h"

#include <QPainter>

TForm38* Form38 = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // Example: a 30 dBi antenna with T_system = 100 K gives 30 − 20 = 10 dB/K.
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("G/T = G<sub>antenna</sub> (dBi) &minus; 10 log<sub>10</sub>(T<sub>system</sub>)  dB/K"),
                          17);
}
} // namespace

TForm38::TForm38(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("TForm38"), owner, QStringLiteral("G/T ratio"), 454, 83, 436, 67,
                             paintFormula) {
    Form38 = this;
}

TForm38::~TForm38() {
    if (Form38 == this) Form38 = nullptr;
}
