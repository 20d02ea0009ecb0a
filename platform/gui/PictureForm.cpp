/*
 * Shows a picture that a stored painter function draws on demand, inside a framed window. TImage
 * keeps the painter and the design size, and paintPicture scales the design onto the widget's
 * current size. Screen painting and grabPicture both go through paintPicture, so the recorded
 * texts and lines match what is on screen. TPictureForm centres one TImage in a bevel frame within
 * its fixed client area.
 */
#include "PictureForm.h"

#include <QFrame>
#include <QPainter>

namespace platform {

TImage::TImage(QWidget* parent, const QRect& designRect, Painter painter)
    : QWidget(parent), designSize_(designRect.size()), painter_(std::move(painter)) {
    setGeometry(designRect);
}

void TImage::paintPicture(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // With no painter, or an empty design size, only the white ground is painted. The check also
    // prevents a division by zero in the scale factors.
    if (!painter_ || designSize_.isEmpty()) return;
    // For example, a 200x100 design shown at 300x150 is scaled by 1.5 on both axes.
    p.scale(static_cast<double>(width()) / designSize_.width(), static_cast<double>(height()) / designSize_.height());
    painter_(p, QRect(QPoint(0, 0), designSize_));
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPicture(p);
}

QImage TImage::grabPicture() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    paintPicture(p);
    return image;
}

std::vector<DrawnText> TImage::drawnTexts() const {
    // Records the drawing made for an offscreen grab. The grabbed image itself is thrown away.
    return recordDrawing([this] { grabPicture(); }).texts;
}

std::vector<DrawnLine> TImage::drawnLines() const {
    return recordDrawing([this] { grabPicture(); }).lines;
}

TPictureForm::TPictureForm(const QString& className, QWidget* owner, const QString& caption, int clientWidth,
                           int clientHeight, int pictureWidth, int pictureHeight, TImage::Painter painter)
    : TForm(className, owner) {
    setCaption(caption);
    setDesignClientSize(clientWidth, clientHeight);
    // For example, a client area 400 wide with a 300 wide picture puts x at 50. The frame then
    // sits 2 px outside the picture on each side.
    const int x = (clientWidth - pictureWidth) / 2;
    const int y = (clientHeight - pictureHeight) / 2;
    pictureFrame = bevel(x - 2, y - 2, pictureWidth + 4, pictureHeight + 4);
    pictureArea = new TImage(this, QRect(x, y, pictureWidth, pictureHeight), std::move(painter));
    centreOnScreen();
}

void TPictureForm::ShowPicture() {
    show();
    raise();
    activateWindow();
}

} // namespace platform
