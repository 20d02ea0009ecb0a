/*
 * Draws a fixed help picture on setting up PstRotator for the station: three step panels side by
 * side, each a heading, a sketched menu with one entry framed in red, and a note, then a footer
 * line of the message formats. The window is a picture form that paints through paintSetupPicture,
 * and while it lives it is reachable through the global pointer.
 */
#include "PstRotatorHelpWindow.h"

#include <QPainter>

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so destroying an older window never clears a newer one's entry.
PstRotatorHelpWindow* pstRotatorHelpWindow = nullptr;

namespace {

// One step of the set-up: a numbered heading, a sketch of PstRotator's menu
// or dialog with the place to change marked in red, and what to do.
void drawStep(QPainter& p, const QRect& box, int number, const QString& title, const QStringList& menu,
              int marked, const QString& note) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(box, 8, 8);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(200, 0, 0));
    // The step number goes in red at the panel's top-left; the title starts 44 pixels in and wraps
    // within the panel width less 56.
    platform::drawPictureText(p, QRect(box.left() + 12, box.top() + 10, 40, 30), Qt::AlignLeft, QString::number(number));
    p.setPen(Qt::black);
    f.setPixelSize(16);
    p.setFont(f);
    platform::drawPictureText(p, QRect(box.left() + 44, box.top() + 14, box.width() - 56, 44), Qt::TextWordWrap, title);
    // The sketched window.
    const QRect win(box.left() + 20, box.top() + 70, box.width() - 40, 30 + 26 * static_cast<int>(menu.size()));
    // The sketch is 30 pixels for the title bar and margin plus 26 per menu entry: four entries
    // give 134 pixels, from 70 to 204 below the panel top.
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(225, 230, 240));
    p.drawRect(win);
    p.setBrush(QColor(60, 90, 160));
    p.drawRect(QRect(win.left(), win.top(), win.width(), 22));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(Qt::white);
    platform::drawPictureText(p, QRect(win.left() + 6, win.top() + 3, win.width(), 18), Qt::AlignLeft, QStringLiteral("PstRotator"));
    // Each entry is a 22-pixel row at a 26-pixel pitch, starting under the 22-pixel title bar;
    // only the entry whose index equals marked gets the red frame, so a marked outside the list
    // frames nothing.
    for (int i = 0; i < menu.size(); ++i) {
        const QRect item(win.left() + 10, win.top() + 30 + 26 * i, win.width() - 20, 22);
        p.setPen(Qt::black);
        platform::drawPictureText(p, item.adjusted(6, 2, 0, 0), Qt::AlignLeft, menu[i]);
        if (i == marked) {
            p.setPen(QPen(QColor(220, 0, 0), 3));
            p.setBrush(Qt::NoBrush);
            // The frame is widened 3 pixels each side and 2 above and below so it surrounds the
            // entry's text instead of crossing it.
            p.drawRect(item.adjusted(-3, -2, 3, 2));
        }
    }
    p.setPen(Qt::black);
    f.setPixelSize(14);
    p.setFont(f);
    // The note fills from 14 pixels under the sketch to near the panel's bottom: with h 440 and
    // four entries, box.bottom() minus win.bottom() is 236, less 20 gives 216 pixels of height.
    platform::drawPictureText(p, QRect(box.left() + 16, win.bottom() + 14, box.width() - 32, box.bottom() - win.bottom() - 20),
                              Qt::TextWordWrap, note);
}

void paintSetupPicture(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(236, 240, 246));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    platform::drawPictureText(p, QRect(0, 8, 974, 30), Qt::AlignCenter, QStringLiteral("Setting up PstRotator for the station"));
    // Panels of 306 pixels with 18-pixel gaps start at 10, 334 and 658; the last ends at 964,
    // inside the 974-pixel picture, and all end at 490, above the footer at 496.
    const int w = 306, top = 50, h = 440;
    drawStep(p, QRect(10, top, w, h), 1, QStringLiteral("Define the UDP control port"),
             {QStringLiteral("Setup"), QStringLiteral("Communication"), QStringLiteral("UDP Control Port: 12000"),
              QStringLiteral("Tracking")},
             2,
             QStringLiteral("In Setup, set PstRotator's UDP control port to 12000. The station sends its commands "
                            "there and listens for the answers on port 12001 of this computer (127.0.0.1)."));
    drawStep(p, QRect(334, top, w, h), 2, QStringLiteral("Switch UDP mode on"),
             {QStringLiteral("Communication"), QStringLiteral("[x] UDP Control"), QStringLiteral("[ ] Serial"),
              QStringLiteral("[ ] TCP")},
             1,
             QStringLiteral("In the Communication menu tick UDP Control, so that PstRotator takes the station's "
                            "azimuth, elevation, stop and query messages."));
    drawStep(p, QRect(658, top, w, h), 3, QStringLiteral("Choose the elevation/azimuth controller"),
             {QStringLiteral("Setup"), QStringLiteral("Controller"), QStringLiteral("Az/El controller"),
              QStringLiteral("Az only")},
             2,
             QStringLiteral("Choose the controller that turns your antenna in both azimuth and elevation. "
                            "On Linux PstRotator runs under Wine beside the station."));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(60, 60, 60));
    // The messages are wider than the picture: they wrap at a space.
    platform::drawPictureText(p, QRect(10, 496, 954, 48), Qt::AlignCenter | Qt::TextWordWrap,
                              QStringLiteral("Messages: <PST><AZIMUTH>a</AZIMUTH></PST>, <PST><ELEVATION>e</ELEVATION></PST>, "
                                             "<PST>AZ?</PST>, <PST>EL?</PST>, <PST><STOP>1</STOP></PST>"));
}

} // namespace

PstRotatorHelpWindow::PstRotatorHelpWindow(QWidget* owner)
    : platform::TPictureForm(QStringLiteral("PstRotatorHelpWindow"), owner, QStringLiteral("PstRotator setting"), 1003, 590,
                             974, 549, paintSetupPicture) {
    // The constructor registers the window in the global pointer and asks for centring when it is
    // first shown.
    pstRotatorHelpWindow = this;
    centreOnFirstShow();
}

PstRotatorHelpWindow::~PstRotatorHelpWindow() {
    if (pstRotatorHelpWindow == this) pstRotatorHelpWindow = nullptr;
}
