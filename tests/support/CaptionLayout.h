#pragma once
// Whether a window's captions can be read whole where they stand: each text
// label's text, measured with the label's own font (the window's at its size
// level), fits the label, the label stays inside its parent, and no sibling
// control lies over it. Only what the window shows in its present state
// counts (labels that take turns in one place are hidden in turn); a test
// checks each state it cares about. Header only, so that station and viewer
// window tests can both use it.
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

namespace caption_detail {

inline std::string describe(const QWidget* w) {
    const QRect g = w->geometry();
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w)) name += QStringLiteral(" \"%1\"").arg(l->text());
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

} // namespace caption_detail

// One line per caption that cannot be read whole; empty when all can. Texts
// are measured as plain text. `skip` are labels that are no captions (names
// drawn over a picture, which may overlap by design): neither checked nor
// counted as lying over a caption.
inline std::vector<std::string> captionProblems(QWidget* window, const std::vector<const QLabel*>& skip = {}) {
    using namespace caption_detail;
    window->ensurePolished(); // style-sheet fonts reach the labels' fonts here
    std::vector<std::string> problems;
    for (const QLabel* label : window->findChildren<const QLabel*>()) {
        // Windows owned by this one are checked on their own.
        if (label->text().isEmpty() || label->window() != window || !label->isVisibleTo(window)) continue;
        if (std::find(skip.begin(), skip.end(), label) != skip.end()) continue;
        const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const QFontMetrics fm(label->font());
        const QSize need = label->wordWrap()
                               ? fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text()).size()
                               : fm.size(0, label->text());
        if (need.width() > room.width() || need.height() > room.height())
            problems.push_back(describe(label) + ": its text needs " + std::to_string(need.width()) + "x" +
                               std::to_string(need.height()));
        const QWidget* parent = label->parentWidget();
        if (!parent->rect().contains(label->geometry()))
            problems.push_back(describe(label) + ": reaches past " + describe(parent) + "'s edge");
        for (const QObject* o : parent->children()) {
            auto* sibling = qobject_cast<const QWidget*>(o);
            if (!sibling || sibling == label || sibling->isWindow() || !sibling->isVisibleTo(window)) continue;
            if (!sibling->geometry().intersects(label->geometry())) continue;
            if (isBackground(sibling) && !stackedAbove(sibling, label)) continue;
            if (std::find(skip.begin(), skip.end(), sibling) != skip.end()) continue;
            problems.push_back(describe(label) + ": overlapped by " + describe(sibling));
        }
    }
    return problems;
}

} // namespace testsupport
