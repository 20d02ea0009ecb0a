/*
 * Shows the system noise figure formula in a picture window, with the global Form37 set while the
 * instance lives.
 */
#include "Unit37.h"

#include <QPainter>

TForm37* Form37 = nullptr;

namespace {
void paintFormula(QPainter& p, const QRect& r) {
    // Example: T_system = 290 K gives 10 log10(2), about 3.01 dB.
    platform::drawFormula(p, r.adjusted(8, 4, -8, -4),
                          QStringLiteral("NF<sub>system</sub> = 10 log<sub>10</sub>(T<sub>system</sub> / 290 + 1)  dB"),
                          17);
}
} // namespace

TForm37::TForm37(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("TForm37"), owner, QStringLiteral("System Noise figure"), 385, 101, 366, 87,
                             paintFormula) {
    Form37 = this;
}

TForm37::~TForm37() {
    if (Form37 == this) Form37 = nullptr;
}
