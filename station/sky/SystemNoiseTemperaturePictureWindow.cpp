/*
 * Defines the system noise temperature picture window. Its paint callback draws a caption, a row
 * of four stage boxes joined by arrows, and below them the cascade formula and the system
 * temperature sum. The constructor sets the global pointer, and the destructor clears it only
 * while it still names this window.
 */
#include "SystemNoiseTemperaturePictureWindow.h"

#include <QPainter>

SystemNoiseTemperaturePictureWindow* systemNoiseTemperaturePictureWindow = nullptr;

namespace {
// A chain of stages, each with its noise temperature and gain, and the
// cascade formula below it.
void paintChain(QPainter& p, const QRect& r) {
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QPen(Qt::black, 1.5));
    // With 62-pixel boxes, 22-pixel gaps and a 20-pixel left margin, the row spans 334 pixels from
    // the left edge.
    const int boxW = 62, boxH = 40, top = r.top() + 24;
    const char* stages[][2] = {{"T1", "G1"}, {"T2", "G2"}, {"T3", "G3"}, {"Tn", "Gn"}};
    int x = r.left() + 20;
    for (int i = 0; i < 4; ++i) {
        const QRect box(x, top, boxW, boxH);
        platform::drawPictureLine(p, QPolygonF(QRectF(box)));
        platform::drawPictureText(p, box, Qt::AlignCenter,
                                  QStringLiteral("%1\n%2").arg(QLatin1String(stages[i][0]), QLatin1String(stages[i][1])));
        if (i < 3) {
            // Each arrow crosses the gap at the box's mid-height; its head is two 6-pixel strokes
            // meeting at the next box's edge.
            const int ax = x + boxW, ay = top + boxH / 2, bx = x + boxW + 22;
            platform::drawPictureLine(p, {QPointF(ax, ay), QPointF(bx, ay)});
            platform::drawPictureLine(p, {QPointF(bx - 6, ay - 4), QPointF(bx, ay), QPointF(bx - 6, ay + 4)});
            // Above the arrow's head, clear of it.
            if (i == 2) platform::drawPictureText(p, QRect(ax, ay - 22, 22, 14), Qt::AlignCenter, QStringLiteral("..."));
        }
        // Box left edges fall at 20, 104, 188 and 272 pixels from the rectangle's left.
        x += boxW + 22;
    }
    platform::drawPictureText(p, QRect(r.left(), r.top() + 4, r.width(), 16), Qt::AlignHCenter, QStringLiteral("Stages of the receive chain"));
    // The formula area starts 16 pixels below the boxes and ends 4 pixels above the rectangle's
    // bottom.
    platform::drawFormula(
        p, QRect(r.left() + 8, top + boxH + 16, r.width() - 16, r.bottom() - top - boxH - 20),
        QStringLiteral("T<sub>total</sub> = T<sub>1</sub> + T<sub>2</sub>/G<sub>1</sub> + "
                       "T<sub>3</sub>/(G<sub>1</sub>G<sub>2</sub>) + ... + "
                       "T<sub>n</sub>/(G<sub>1</sub>G<sub>2</sub>...G<sub>n-1</sub>)<br><br>"
                       "T<sub>system</sub> = T<sub>sky</sub> + T<sub>spill</sub> + T<sub>atm</sub> + "
                       "T<sub>total</sub><br><br>"
                       "<small>T noise temperature (K), G gain (linear) of each stage</small><br><br>"
                       "<i><small>After H. T. Friis, Noise figures of radio receivers, Proc. IRE, 1944.</small></i>"),
        14);
}
} // namespace

SystemNoiseTemperaturePictureWindow::SystemNoiseTemperaturePictureWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("SystemNoiseTemperaturePictureWindow"), owner, QStringLiteral("System Noise Temperature"), 359, 309,
                             352, 302, paintChain) {
    systemNoiseTemperaturePictureWindow = this;
}

SystemNoiseTemperaturePictureWindow::~SystemNoiseTemperaturePictureWindow() {
    if (systemNoiseTemperaturePictureWindow == this) systemNoiseTemperaturePictureWindow = nullptr;
}
