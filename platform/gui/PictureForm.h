#pragma once
// A small window that shows one picture in a frame: the formula and diagram
// windows. The picture is ours, painted by the program when the window shows
// it, so nothing is stored with the window but the painting code.
#include "Form.h"

#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace platform {

// One text as a picture drew it, in the picture's pixels: the room it had
// (its box, less what the clip or the picture's edge takes) and the rectangle
// the whole text takes. A text reads whole when `need` lies inside `room`.
struct DrawnText {
    QString text;
    QFont font;
    QRectF room;
    QRectF need;
    // A formula's text line by line as it was laid out; empty for other texts.
    QStringList lines = {};
};

// One line a picture drew through its points, in the picture's pixels, and
// the width of its pen there.
struct DrawnLine {
    QPolygonF points;
    double width;
};

// The picture area: runs its painter on a white ground. The painter draws
// the picture at its designed size; at other size levels the drawing is
// scaled with the area, so the picture stays whole at every level.
class TImage : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;
    // Placed at `designRect` (its geometry at size level 0).
    TImage(QWidget* parent, const QRect& designRect, Painter painter);
    // The picture as painted at its current size (for tests and printing).
    QImage grabPicture() const;
    // The texts the picture draws at its current size, in the order drawn.
    std::vector<DrawnText> drawnTexts() const;
    // The lines the picture draws at its current size, in the order drawn.
    std::vector<DrawnLine> drawnLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPicture(QPainter& painter) const;
    QSize designSize_;
    Painter painter_;
};

class TPictureForm : public TForm {
    Q_OBJECT
public:
    // A fixed window of the given client size, centred on the screen, with
    // the picture (pictureWidth x pictureHeight) centred in a frame.
    TPictureForm(const QString& className, QWidget* owner, const QString& caption, int clientWidth,
                 int clientHeight, int pictureWidth, int pictureHeight, TImage::Painter painter);

    // Shows the window without making it modal; an open one comes to the front.
    void ShowPicture();

    TImage* pictureArea;
    QFrame* pictureFrame;
};

// Every text of a picture is drawn by one of these, so that the picture's
// texts can be checked to read whole (TImage::drawnTexts).
// `text` in `box` as QPainter::drawText lays it out; a text larger than its
// box is cut at the box's edges.
void drawPictureText(QPainter& painter, const QRectF& box, int flags, const QString& text);
// `text` on a baseline starting at `origin`; it has the picture for its box.
void drawPictureText(QPainter& painter, const QPointF& origin, const QString& text);
// A line through `points` with the painter's pen (a closed polygon for a
// frame), so that the picture's lines can be checked against its texts
// (TImage::drawnLines).
void drawPictureLine(QPainter& painter, const QPolygonF& points);
// Formula text given as simple HTML (sub- and superscripts, Greek letters,
// bold) centred in `area`, at `pixelSize`; lines that do not fit the area's
// width wrap at spaces, but never between a function (log<sub>10</sub>, ln,
// exp, sin, cos, tan) and its argument, nor between it and a number before it.
void drawFormula(QPainter& painter, const QRect& area, const QString& html, int pixelSize = 15);

} // namespace platform
