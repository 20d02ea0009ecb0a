#include "PictureForm.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QPainter>
#include <QTextDocument>

namespace platform {

TImage::TImage(QWidget* parent, Painter painter) : QWidget(parent), painter_(std::move(painter)) {}

void TImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    if (painter_) painter_(p, rect());
}

QImage TImage::grabPicture() {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (painter_) painter_(p, rect());
    return image;
}

TPictureForm::TPictureForm(const QString& className, QWidget* owner, const QString& caption, int clientWidth,
                           int clientHeight, int pictureWidth, int pictureHeight, TImage::Painter painter)
    : TForm(className, owner) {
    setCaption(caption);
    setDesignClientSize(clientWidth, clientHeight);
    const int x = (clientWidth - pictureWidth) / 2;
    const int y = (clientHeight - pictureHeight) / 2;
    pictureFrame = bevel(x - 2, y - 2, pictureWidth + 4, pictureHeight + 4);
    pictureArea = new TImage(this, std::move(painter));
    pictureArea->setGeometry(x, y, pictureWidth, pictureHeight);
    centreOnScreen();
}

void TPictureForm::ShowPicture() {
    show();
    raise();
    activateWindow();
}

void drawFormula(QPainter& painter, const QRect& area, const QString& html, int pixelSize) {
    QTextDocument doc;
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setTextWidth(area.width());
    doc.setDefaultStyleSheet(QStringLiteral("body { color: black; }"));
    doc.setHtml(QStringLiteral("<div align=\"center\">") + html + QStringLiteral("</div>"));
    const double top = area.top() + std::max(0.0, (area.height() - doc.size().height()) / 2);
    painter.save();
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, 0, area.width(), area.height());
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace platform
