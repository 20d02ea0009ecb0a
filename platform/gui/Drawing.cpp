#include "Drawing.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace platform {

namespace {

// Where the texts and lines of the painting being recorded go (none while
// painting for the screen).
thread_local std::vector<DrawnText>* recordedTexts = nullptr;
thread_local std::vector<DrawnLine>* recordedLines = nullptr;

// Records a text drawn in `box` that takes `need`, both in the painter's
// coordinates, as the picture's pixels show them.
void recordText(const QPainter& painter, const QString& text, const QRectF& box, const QRectF& need,
                const QStringList& lines = {}) {
    if (!recordedTexts) return;
    const QTransform toPicture = painter.combinedTransform();
    QRectF room = toPicture.mapRect(box);
    if (painter.hasClipping()) room &= toPicture.mapRect(painter.clipBoundingRect());
    room &= QRectF(0, 0, painter.device()->width(), painter.device()->height());
    recordedTexts->push_back({text, painter.font(), room, toPicture.mapRect(need), lines});
}

// A formula's text line by line as `doc` laid it out.
QStringList laidOutLines(const QTextDocument& doc) {
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    return lines;
}

// A function keeps its argument and the number before it on its line: the
// spaces either side of its name (with its subscript) do not break.
QString bindFunctions(QString html) {
    static const QRegularExpression numberBefore(QStringLiteral("(\\d) +(?=(?:log|ln|exp|sin|cos|tan)(?![A-Za-z]))"));
    static const QRegularExpression argumentAfter(
        QStringLiteral("(?<![A-Za-z])((?:log|ln|exp|sin|cos|tan)(?:\\d+|<sub>[^<]*</sub>)?) +"));
    html.replace(numberBefore, QStringLiteral("\\1&nbsp;"));
    html.replace(argumentAfter, QStringLiteral("\\1&nbsp;"));
    return html;
}

} // namespace

Drawing recordDrawing(const std::function<void()>& paint) {
    Drawing drawing;
    recordedTexts = &drawing.texts;
    recordedLines = &drawing.lines;
    struct Reset {
        ~Reset() {
            recordedTexts = nullptr;
            recordedLines = nullptr;
        }
    } reset;
    paint();
    return drawing;
}

void recordDrawnText(const QPainter& painter, const QString& text, const QRectF& box, const QRectF& need) {
    recordText(painter, text, box, need);
}

void drawPictureText(QPainter& painter, const QRectF& box, int flags, const QString& text) {
    QRectF need;
    painter.drawText(box, flags, text, &need);
    recordText(painter, text, box, need);
}

void drawPictureText(QPainter& painter, const QPointF& origin, const QString& text) {
    painter.drawText(origin, text);
    const QFontMetricsF fm(painter.font(), painter.device());
    const QRectF need(origin.x(), origin.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height());
    recordText(painter, text, need, need);
}

void drawPictureLine(QPainter& painter, const QPolygonF& points) {
    painter.drawPolyline(points);
    if (!recordedLines) return;
    const QTransform toPicture = painter.combinedTransform();
    // A pen of width 0 is one pixel wide whatever the scale.
    const double width = painter.pen().widthF() == 0 ? 1 : painter.pen().widthF() * std::sqrt(std::abs(toPicture.determinant()));
    recordedLines->push_back({toPicture.map(points), width});
}

void drawFormula(QPainter& painter, const QRect& area, const QString& html, int pixelSize) {
    QTextDocument doc;
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setTextWidth(area.width());
    doc.setDefaultStyleSheet(QStringLiteral("body { color: black; }"));
    doc.setHtml(QStringLiteral("<div align=\"center\">") + bindFunctions(html) + QStringLiteral("</div>"));
    const double top = area.top() + std::max(0.0, (area.height() - doc.size().height()) / 2);
    painter.save();
    painter.setFont(font);
    // The widest line, centred; a word wider than the area sticks out of it.
    const double width = doc.idealWidth();
    recordText(painter, doc.toPlainText(), area,
               QRectF(area.left() + (area.width() - width) / 2, top, width, doc.size().height()), laidOutLines(doc));
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, 0, area.width(), area.height());
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace platform
