#pragma once
// Texts and lines drawn so that they can be checked: a picture or a gauge
// draws every text and every line through these helpers, and a painting run
// under recordDrawing() reports what it drew, where, in the device's pixels.
#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class QRect;

namespace platform {

// One text as it was drawn, in the device's pixels: the room it had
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

// One line drawn through its points, in the device's pixels, and
// the width of its pen there.
struct DrawnLine {
    QPolygonF points;
    double width;
};

// What one painting drew through the helpers below.
struct Drawing {
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
};
// Runs `paint` (on this thread) and returns what it drew.
Drawing recordDrawing(const std::function<void()>& paint);

// Every text of a picture or gauge is drawn by one of these.
// `text` in `box` as QPainter::drawText lays it out; a text larger than its
// box is cut at the box's edges.
void drawPictureText(QPainter& painter, const QRectF& box, int flags, const QString& text);
// `text` on a baseline starting at `origin`; it has the picture for its box.
void drawPictureText(QPainter& painter, const QPointF& origin, const QString& text);
// Reports a text that was drawn by other means (a chart draws its texts from
// shapings it keeps): `box` the room it was given, `need` what it takes, both
// in the painter's coordinates. Nothing happens outside recordDrawing().
void recordDrawnText(const QPainter& painter, const QString& text, const QRectF& box, const QRectF& need);
// A line through `points` with the painter's pen (a closed polygon for a
// frame), so that the lines can be checked against the texts.
void drawPictureLine(QPainter& painter, const QPolygonF& points);
// Formula text given as simple HTML (sub- and superscripts, Greek letters,
// bold) centred in `area`, at `pixelSize`; lines that do not fit the area's
// width wrap at spaces, but never between a function (log<sub>10</sub>, ln,
// exp, sin, cos, tan) and its argument, nor between it and a number before it.
void drawFormula(QPainter& painter, const QRect& area, const QString& html, int pixelSize = 15);

} // namespace platform
