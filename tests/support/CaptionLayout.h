#pragma once
// Whether a window's texts can be read whole where they stand: each text a
// user reads (a label's text, a button's, a check or radio box's caption, a
// group's title, a list's widest item, a field's text), measured with the
// control's own font (the window's at its size level), fits the room the
// style draws it in; the control stays inside its parent, a check or radio
// box's mark inside the box, and no sibling control lies over the lines a
// label shows; a field that only shows a value reads clearly (in its own
// colour too), and a gauge's figures stand clear of its lines; a control
// designed inside a frame stays inside it. Only what the window shows in its
// present state counts (controls that take turns in one place are hidden in
// turn); a test checks each state it cares about. A picture's drawn texts
// count as well: each must lie inside its box, on the picture; and so do a
// chart's: each whole on the chart, readable, clear of the others. Header
// only, so that station and viewer window tests can both use it.
#include "platform/gui/Chart.h"
#include "platform/gui/Form.h"
#include "platform/gui/Meter.h"
#include "platform/gui/PictureForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

namespace caption_detail {

// The text a control shows, the size it needs and the room it is drawn in.
struct ShownText {
    QString text;
    QSize need;
    QRect room;
};

inline QString shownTextOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return {};
}

inline std::string describe(const QWidget* w) {
    const QRect g = w->geometry();
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const QString text = shownTextOf(w); !text.isEmpty()) name += QStringLiteral(" \"%1\"").arg(text);
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).toStdString();
}

// Backgrounds that captions are meant to sit on: bevels and panels (plain
// frames) and pictures (labels without text) lying under the caption.
inline bool isBackground(const QWidget* w) {
    if (w->metaObject() == &QFrame::staticMetaObject) return true;
    auto* l = qobject_cast<const QLabel*>(w);
    return l && l->text().isEmpty();
}

// Whether `above` is stacked over `below` (both children of one parent).
inline bool stackedAbove(const QWidget* above, const QWidget* below) {
    const QObjectList& order = below->parentWidget()->children(); // bottom first
    return order.indexOf(const_cast<QWidget*>(above)) > order.indexOf(const_cast<QWidget*>(below));
}

// The room a field shows its text in: what QLineEdit's painting keeps inside
// its frame, its text margins and its own two pixels a side.
inline QRect fieldTextRoom(const QLineEdit* e) {
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
    return contents.adjusted(2, 0, -2, 0);
}

// A field scrolls its text unless the text's advance, one pixel for the
// cursor and the font's overhanging bearings fit its room.
inline QSize fieldTextNeed(const QFont& font, const QString& text) {
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(text) + 1 + std::max(0, -fm.minLeftBearing()) + std::max(0, -fm.minRightBearing()),
                 fm.height());
}

inline std::optional<ShownText> shownText(const QWidget* w) {
    QStyle* style = w->style();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return std::nullopt;
        const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const QFontMetrics fm(label->font());
        const QSize need = label->wordWrap()
                               ? fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text()).size()
                               : fm.size(0, label->text());
        return ShownText{label->text(), need, room};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return std::nullopt;
        QStyleOptionButton o;
        o.initFrom(button);
        o.text = button->text();
        QStyle::SubElement contents;
        if (qobject_cast<const QCheckBox*>(button)) {
            contents = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton*>(button)) {
            contents = QStyle::SE_RadioButtonContents;
        } else if (auto* push = qobject_cast<const QPushButton*>(button)) {
            contents = QStyle::SE_PushButtonContents;
            if (push->autoDefault()) o.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isFlat()) o.features |= QStyleOptionButton::Flat;
        } else {
            return std::nullopt;
        }
        return ShownText{button->text(), QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text()),
                         style->subElementRect(contents, &o, button)};
    }
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty()) return std::nullopt;
        // The style places the title in a rectangle the size of its text,
        // in the font it draws titles in; the group's edge cuts it.
        QStyleOptionGroupBox o;
        o.initFrom(group);
        o.text = group->title();
        o.textAlignment = group->alignment();
        o.lineWidth = 1;
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat()) o.features |= QStyleOptionFrame::Flat;
        const QRect title = style->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, group);
        return ShownText{group->title(), title.size(), QRect(title.topLeft(), group->rect().bottomRight()) & group->rect()};
    }
    if (auto* list = qobject_cast<const QComboBox*>(w)) {
        // The widest item is what the list must be able to show.
        QString widest;
        for (int i = 0; i < list->count(); ++i)
            if (QFontMetrics(list->font()).horizontalAdvance(list->itemText(i)) > QFontMetrics(list->font()).horizontalAdvance(widest))
                widest = list->itemText(i);
        if (widest.isEmpty()) return std::nullopt;
        if (const QLineEdit* e = list->lineEdit())
            return ShownText{widest, fieldTextNeed(e->font(), widest), fieldTextRoom(e)};
        QStyleOptionComboBox o;
        o.initFrom(list);
        o.editable = false;
        o.frame = list->hasFrame();
        o.subControls = QStyle::SC_All;
        // Drawn one pixel in from each side of the edit field, clipped to it.
        const QRect room = style->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, list).adjusted(1, 0, -1, 0);
        return ShownText{widest, QFontMetrics(list->font()).size(0, widest), room};
    }
    if (auto* field = qobject_cast<const QLineEdit*>(w)) {
        // A list's or spin box's own field is checked with its owner.
        if (field->text().isEmpty() || field->echoMode() != QLineEdit::Normal) return std::nullopt;
        if (qobject_cast<const QComboBox*>(field->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(field->parentWidget()))
            return std::nullopt;
        const QRect room = fieldTextRoom(field);
        // A field shows one line; only its width can cut the text.
        return ShownText{field->text(), QSize(fieldTextNeed(field->font(), field->text()).width(), room.height()), room};
    }
    return std::nullopt;
}

// Where a control's text shows, in its parent: for a label, the lines its
// text fills, less the empty lines a closing line break adds (the clock's
// texts end in one, and the label grows by a line nobody sees); for any other
// control its whole box.
inline QRect shownBox(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->wordWrap() || label->textFormat() == Qt::RichText) return w->geometry();
    const QString text = label->text();
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char('\n') || text[end - 1] == QLatin1Char('\r'))) --end;
    if (end == text.size()) return w->geometry();
    if (end == 0) return {};
    const QFontMetrics fm(label->font());
    const int fullHeight = fm.size(0, text).height(), shownHeight = fm.size(0, text.left(end)).height();
    const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    // The whole text is placed by the label's alignment; its first lines show.
    int top = room.top() + (room.height() - fullHeight) / 2;
    if (label->alignment() & Qt::AlignTop) top = room.top();
    else if (label->alignment() & Qt::AlignBottom) top = room.bottom() + 1 - fullHeight;
    return QRect(room.left(), top, room.width(), shownHeight).translated(label->pos()) & label->geometry();
}

// Where the style draws a check or radio box's mark (its square or circle),
// in the box's own coordinates; nothing for other controls. A mark taller
// than its row reaches into the next row and over a group's frame.
inline std::optional<QRect> indicatorBox(const QWidget* w) {
    QStyleOptionButton o;
    o.initFrom(w);
    if (qobject_cast<const QRadioButton*>(w)) return w->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, w);
    if (qobject_cast<const QCheckBox*>(w)) return w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, w);
    return std::nullopt;
}

// Below the line a group box draws over its items, as painted: the group
// alone is drawn, and the first row that differs from the background at the
// right of its title is the frame's top.
inline QRect groupInterior(const QGroupBox* group) {
    QImage image(group->size(), QImage::Format_RGB32);
    QWidget* g = const_cast<QGroupBox*>(group);
    g->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const int x = group->width() * 3 / 4;
    int top = 0;
    while (top + 1 < image.height() && image.pixel(x, top) == image.pixel(x, 0)) ++top;
    return QRect(1, top + 1, group->width() - 2, group->height() - top - 2);
}

// Relative luminance and contrast ratio of two colours (WCAG 2).
inline double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
inline double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How a field that takes no typing shows its text, as painted: the colour
// most of its text room has, and the text's pixel that stands out most
// from it.
struct ShownContrast {
    QRgb background, text;
    double ratio;
};
inline std::optional<ShownContrast> shownContrast(const QLineEdit* field) {
    QImage image(field->size(), QImage::Format_RGB32);
    const_cast<QLineEdit*>(field)->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QRect room = fieldTextRoom(field) & image.rect();
    if (room.isEmpty()) return std::nullopt;
    std::map<QRgb, int> counts;
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x) ++counts[image.pixel(x, y)];
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    ShownContrast shown{background, background, 1.0};
    for (const auto& [colour, n] : counts)
        if (const double r = contrast(colour, background); r > shown.ratio) shown = {background, colour, r};
    return shown;
}

inline std::string describe(const QRectF& r) {
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1).arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).toStdString();
}

} // namespace caption_detail

// Whether the segment from `a` to `b` meets the rectangle `r` (Liang-Barsky:
// the part of the segment inside each pair of edges, narrowed edge by edge).
inline bool segmentMeetsRect(QPointF a, QPointF b, const QRectF& r) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double from = 0, to = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) from = std::max(from, t);
        else to = std::min(to, t);
        if (from > to) return false;
    }
    return true;
}

// One line per text a gauge draws (its scale figures and caption) that does
// not stand whole on the gauge, or comes within a pixel of a line it draws
// (the frame, the scale line, a tick, a limit zone), as painted at its
// present size.
inline std::vector<std::string> gaugeTextProblems(const platform::TMeter* gauge) {
    using caption_detail::describe;
    std::vector<std::string> problems;
    const platform::Drawing drawing = gauge->drawing();
    for (const platform::DrawnText& t : drawing.texts) {
        const std::string what = describe(gauge) + ": its figure \"" + t.text.toStdString() + "\" (" + describe(t.need) + ")";
        if (!QRectF(gauge->rect()).contains(t.need)) problems.push_back(what + " is cut by the gauge's edge");
        for (const platform::DrawnLine& line : drawing.lines) {
            const double clear = line.width / 2 + 1;
            for (int i = 1; i < line.points.size(); ++i)
                if (segmentMeetsRect(line.points[i - 1], line.points[i], t.need.adjusted(-clear, -clear, clear, clear))) {
                    problems.push_back(what + " comes within a pixel of the line from " + std::to_string(line.points[i - 1].x()) + "," +
                                       std::to_string(line.points[i - 1].y()) + " to " + std::to_string(line.points[i].x()) + "," +
                                       std::to_string(line.points[i].y()));
                    break;
                }
        }
    }
    return problems;
}

// One line per text a chart draws (its caption, the scales' figures and
// captions, its text items) that does not stand whole on the chart, is
// drawn smaller than the chart's least size, or overlaps another of its
// texts, as painted at its present size.
inline std::vector<std::string> chartTextProblems(const platform::TRChart* chart) {
    using caption_detail::describe;
    constexpr double slack = 0.01;
    std::vector<std::string> problems;
    const std::vector<platform::DrawnText> texts = chart->drawing().texts;
    auto what = [&](const platform::DrawnText& t) {
        return describe(chart) + ": its text \"" + t.text.toStdString() + "\" (" + std::to_string(t.font.pixelSize()) +
               " px, " + describe(t.need) + ")";
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const platform::DrawnText& t = texts[i];
        if (!t.room.adjusted(-slack, -slack, slack, slack).contains(t.need))
            problems.push_back(what(t) + " is cut to " + describe(t.room));
        if (t.font.pixelSize() < platform::TRChart::MinShownFontPx)
            problems.push_back(what(t) + " is drawn too small to read");
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (t.need.intersects(texts[j].need)) problems.push_back(what(t) + " overlaps " + what(texts[j]));
    }
    return problems;
}

// One line per text a picture draws that does not lie whole inside its box
// (less what the picture's edge or a clip takes), as painted at the
// picture's present size.
inline std::vector<std::string> drawnTextProblems(const platform::TImage* picture) {
    using caption_detail::describe;
    // Room for the rounding of a scaled drawing, far below a pixel.
    constexpr double slack = 0.01;
    std::vector<std::string> problems;
    for (const platform::DrawnText& t : picture->drawnTexts())
        if (!t.room.adjusted(-slack, -slack, slack, slack).contains(t.need))
            problems.push_back(describe(picture) + ": its drawn text \"" + t.text.toStdString() + "\" (" +
                               t.font.family().toStdString() + " " + std::to_string(t.font.pixelSize()) + " px) needs " +
                               describe(t.need) + " in " + describe(t.room));
    return problems;
}

// One line per control that the design puts inside a frame (a bevel or a
// panel) but that reaches onto the frame's line or past it at the window's
// present size level.
inline std::vector<std::string> frameProblems(platform::TForm* window) {
    using caption_detail::describe;
    std::vector<std::string> problems;
    for (QFrame* frame : window->findChildren<QFrame*>()) {
        if (frame->window() != window || frame->metaObject() != &QFrame::staticMetaObject || frame->frameShape() == QFrame::NoFrame ||
            !frame->isVisibleTo(window))
            continue;
        const int line = frame->frameWidth();
        const QRect designInside = window->designGeometry(frame).adjusted(line, line, -line, -line);
        const QRect inside = frame->geometry().adjusted(line, line, -line, -line);
        for (QObject* o : frame->parentWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == frame || w->isWindow() || !w->isVisibleTo(window) || !designInside.contains(window->designGeometry(w))) continue;
            if (!inside.contains(w->geometry()))
                problems.push_back(describe(w) + ": reaches onto the frame line of " + describe(frame));
        }
    }
    return problems;
}

// One line per text that cannot be read whole; empty when all can. Texts are
// measured as plain text. `skip` are labels that are no captions (names drawn
// over a picture, which may overlap by design): neither checked nor counted as
// lying over a caption.
inline std::vector<std::string> captionProblems(QWidget* window, const std::vector<const QLabel*>& skip = {}) {
    using namespace caption_detail;
    window->ensurePolished(); // style-sheet fonts reach the controls' fonts here
    std::vector<std::string> problems;
    for (const QWidget* control : window->findChildren<const QWidget*>()) {
        // Windows owned by this one are checked on their own.
        if (control->window() != window || !control->isVisibleTo(window)) continue;
        if (std::find(skip.begin(), skip.end(), control) != skip.end()) continue;
        if (auto* picture = qobject_cast<const platform::TImage*>(control)) {
            const std::vector<std::string> cut = drawnTextProblems(picture);
            problems.insert(problems.end(), cut.begin(), cut.end());
        }
        if (auto* gauge = qobject_cast<const platform::TMeter*>(control)) {
            const std::vector<std::string> near = gaugeTextProblems(gauge);
            problems.insert(problems.end(), near.begin(), near.end());
        }
        if (auto* chart = dynamic_cast<const platform::TRChart*>(control)) {
            const std::vector<std::string> cut = chartTextProblems(chart);
            problems.insert(problems.end(), cut.begin(), cut.end());
        }
        const std::optional<ShownText> shown = shownText(control);
        if (!shown) continue;
        const QWidget* parent = control->parentWidget();
        // Spare controls that the design keeps beyond the window's edge show
        // nothing; a label there still counts, as a caption pushed out.
        if (!qobject_cast<const QLabel*>(control) && !parent->rect().intersects(control->geometry())) continue;
        if (shown->need.width() > shown->room.width() || shown->need.height() > shown->room.height())
            problems.push_back(describe(control) + ": its text needs " + std::to_string(shown->need.width()) + "x" +
                               std::to_string(shown->need.height()) + " in " + std::to_string(shown->room.width()) +
                               "x" + std::to_string(shown->room.height()));
        if (!parent->rect().contains(control->geometry()))
            problems.push_back(describe(control) + ": reaches past " + describe(parent) + "'s edge");
        // A field that only shows a value reads clearly, in its own colour
        // too: 4.5 : 1, or 3 : 1 for large text (WCAG 2, AA).
        if (auto* field = qobject_cast<const QLineEdit*>(control); field && (!field->isEnabled() || field->isReadOnly())) {
            if (const std::optional<ShownContrast> c = shownContrast(field)) {
                const QRgb own = field->palette().color(QPalette::Active, QPalette::Text).rgb();
                const int px = field->font().pixelSize();
                const bool large = px >= 24 || (field->font().bold() && px >= 19);
                const double wanted = large ? 3.0 : 4.5;
                if (c->ratio < wanted - 0.05)
                    problems.push_back(describe(control) + ": shows its text in " + QColor(c->text).name().toStdString() +
                                       " on " + QColor(c->background).name().toStdString() + ", a contrast of " +
                                       std::to_string(c->ratio).substr(0, 4) + " : 1 (its colour " +
                                       QColor(own).name().toStdString() + " reaches " + std::to_string(contrast(own, c->background)).substr(0, 4) + ")");
            }
        }
        if (const std::optional<QRect> mark = indicatorBox(control)) {
            if (!control->rect().contains(*mark))
                problems.push_back(describe(control) + ": its mark needs " + std::to_string(mark->width()) + "x" +
                                   std::to_string(mark->height()) + " in " + std::to_string(control->width()) + "x" +
                                   std::to_string(control->height()));
            const QRect placed = mark->translated(control->pos());
            if (auto* group = qobject_cast<const QGroupBox*>(parent); group && !groupInterior(group).contains(placed))
                problems.push_back(describe(control) + ": its mark crosses the frame of " + describe(parent));
            // Marks a pixel apart at least, as rows of choices are drawn.
            for (const QObject* o : parent->children()) {
                auto* sibling = qobject_cast<const QWidget*>(o);
                if (!sibling || sibling == control || !sibling->isVisibleTo(window)) continue;
                if (const std::optional<QRect> other = indicatorBox(sibling);
                    other && placed.adjusted(-1, -1, 1, 1).intersects(other->translated(sibling->pos())))
                    problems.push_back(describe(control) + ": its mark touches the mark of " + describe(sibling));
            }
        }
        if (!qobject_cast<const QLabel*>(control)) continue;
        for (const QObject* o : parent->children()) {
            auto* sibling = qobject_cast<const QWidget*>(o);
            if (!sibling || sibling == control || sibling->isWindow() || !sibling->isVisibleTo(window)) continue;
            if (!shownBox(sibling).intersects(shownBox(control))) continue;
            if (isBackground(sibling) && !stackedAbove(sibling, control)) continue;
            if (std::find(skip.begin(), skip.end(), sibling) != skip.end()) continue;
            problems.push_back(describe(control) + ": overlapped by " + describe(sibling));
        }
    }
    if (auto* form = qobject_cast<platform::TForm*>(window)) {
        const std::vector<std::string> framed = frameProblems(form);
        problems.insert(problems.end(), framed.begin(), framed.end());
    }
    return problems;
}

// The program's open windows (its forms): where the text checks look.
inline std::vector<platform::TForm*> programWindows() {
    std::vector<platform::TForm*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<platform::TForm*>(top)) windows.push_back(window);
    return windows;
}

} // namespace testsupport
