/*
 * Qt widget wrappers with OnChange, OnScroll and OnKeyUp callbacks, plus helpers for palettes,
 * fonts, readouts and clicks. The scroll bar tells user changes from code changes through
 * fromCode_: user actions reach the callbacks through guarded, and its setters call OnChange
 * directly. The edit shows the start of its text while nobody is editing it. ReadoutWhenShown
 * holds back updates for a hidden field until it is shown. The event filters are parented to their
 * widgets, so they live exactly as long as those widgets.
 */
#include "Controls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

#include <algorithm>

namespace platform {

void TLabel::setText(const QString& text) {
    QLabel::setText(text);
    // A font change resizes the label too; see changeEvent.
    if (autoSize_) adjustSize();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (autoSize_ && event->type() == QEvent::FontChange) adjustSize();
}

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    // A step of one means each click or arrow key moves the bar by one position.
    setPageStep(1);
    setSingleStep(1);
    connect(this, &QScrollBar::valueChanged, this, [this](int) {
        // The setters set fromCode_ around their change so this handler skips it, and they call
        // OnChange themselves.
        if (!fromCode_ && OnChange) guarded(OnChange);
    });
    connect(this, &QScrollBar::actionTriggered, this, [this](int) {
        if (OnScroll) guarded(OnScroll);
    });
}

void TScrollBar::setPosition(int position) {
    // Clamping first makes the comparison see the value setValue would really set. With range
    // 0..10, value 10 and position 15, it returns without calling OnChange.
    int clamped = std::clamp(position, minimum(), maximum());
    if (clamped == value()) return;
    fromCode_ = true;
    setValue(clamped);
    fromCode_ = false;
    if (OnChange) OnChange();
}

// Lowering the maximum below the value makes Qt move the value: value 8 with new maximum 5 gives
// value 5 and one OnChange.
void TScrollBar::setMax(int maximum) {
    int before = value();
    fromCode_ = true;
    setMaximum(maximum);
    fromCode_ = false;
    if (value() != before && OnChange) OnChange();
}

void TScrollBar::setMin(int minimum) {
    int before = value();
    fromCode_ = true;
    setMinimum(minimum);
    fromCode_ = false;
    if (value() != before && OnChange) OnChange();
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnChange) guarded(OnChange);
    });
}

void TComboBox::setItemIndex(int index) {
    // Signals are blocked, so a change from code never reaches OnChange. An index out of range
    // clears the selection.
    QSignalBlocker block(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

namespace {

// Copies a box's own text colours into its disabled look whenever its
// palette or style changes.
class TextColourKeeper : public QObject {
public:
    explicit TextColourKeeper(QWidget* box) : QObject(box) {
        box->installEventFilter(this);
        keep(box);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange || event->type() == QEvent::Polish)
            keep(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // Gives the disabled Text and WindowText the active brushes. setPalette is called only when
    // something differs, because setPalette sends PaletteChange back to this filter; the second
    // pass finds nothing to change and stops there.
    static void keep(QWidget* box) {
        QPalette pal = box->palette();
        bool changed = false;
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
            const QBrush own = pal.brush(QPalette::Active, role);
            if (pal.brush(QPalette::Disabled, role) == own) continue;
            pal.setBrush(QPalette::Disabled, role, own);
            changed = true;
        }
        if (changed) box->setPalette(pal);
    }
};

} // namespace

void keepTextColourWhenDisabled(QWidget* box) { new TextColourKeeper(box); }

void setTextColour(QWidget* box, const QColor& colour) {
    QPalette pal = box->palette();
    // Setting all three groups keeps the colour whether the window is active or inactive and
    // whether the box is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(group, QPalette::Text, colour);
    box->setPalette(pal);
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    keepTextColourWhenDisabled(this);
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
        // textChanged also fires for setText, so OnChange runs for changes from code as well as
        // for typing.
        showStartUnlessEditing();
        if (OnChange) OnChange();
    });
    // setText with the text the field already holds moves the cursor only.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { showStartUnlessEditing(); });
}

bool TEdit::event(QEvent* event) {
    // ownEvents_ counts how deep the edit's own event handling is nested, so cursor moves that
    // come from typing or clicks are left alone.
    const QScopedValueRollback<int> depth(ownEvents_, ownEvents_ + 1);
    return QLineEdit::event(event);
}

void TEdit::showStartUnlessEditing() {
    // A selection made by code is kept.
    if (ownEvents_ == 0 && !hasFocus() && !hasSelectedText() && cursorPosition() != 0) home(false);
}

void TListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Qt may scroll sideways to reach the item. Restoring the horizontal value leaves only the
    // vertical scroll.
    const int sideways = horizontalScrollBar()->value();
    QTreeWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void TEdit::setNumbersOnly(bool on) {
    // Allows digits only; an empty field also matches.
    if (on) setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    else setValidator(nullptr);
}

void TEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // Auto-repeat releases are skipped, so holding a key down calls OnKeyUp once, on the real
    // release.
    if (!event->isAutoRepeat() && OnKeyUp) guarded(OnKeyUp);
}

void setTextIfChanged(QLineEdit* edit, const QString& text) {
    // Skipping an equal text keeps setText from moving the cursor.
    if (edit->text() != text) edit->setText(text);
}

void setItalicIfChanged(QWidget* widget, bool italic) {
    if (widget->font().italic() == italic) return;
    QFont f = widget->font();
    f.setItalic(italic);
    widget->setFont(f);
}

ReadoutWhenShown::ReadoutWhenShown(QLineEdit* edit, std::function<QString(double)> format)
    : QObject(edit), edit_(edit), format_(std::move(format)) {
    edit->installEventFilter(this);
}

void ReadoutWhenShown::show(double value, bool italic) {
    // While the field is hidden only the latest value is kept, and it is applied at the next Show
    // event.
    value_ = value;
    italic_ = italic;
    pending_ = true;
    if (edit_->isVisible()) apply();
}

void ReadoutWhenShown::apply() {
    pending_ = false;
    setItalicIfChanged(edit_, italic_);
    setTextIfChanged(edit_, format_(value_));
}

bool ReadoutWhenShown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::Show && pending_) apply();
    return false;
}

void setPanelColor(QWidget* panel, const QColor& color) {
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, color);
    panel->setPalette(pal);
    // Without autoFillBackground the Window colour would not be painted behind the panel.
    panel->setAutoFillBackground(true);
}

QColor panelColor(const QWidget* panel) { return panel->palette().color(QPalette::Window); }

void onClick(QAbstractButton* button, std::function<void()> handler) {
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, [handler] { guarded(handler); });
}

namespace {
class ClickHook final : public QObject {
public:
    ClickHook(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}
    // Fires on a left-button release over the widget without checking where the press began.
    // Disabled widgets are ignored, and objects that are not widgets always fire. Returning false
    // lets the widget handle the event too.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || w->isEnabled()) guarded(handler_);
        }
        return false;
    }

private:
    std::function<void()> handler_;
};
} // namespace

void onMouseClick(QWidget* widget, std::function<void()> handler) {
    // The hook is parented to the widget and is deleted with it.
    widget->installEventFilter(new ClickHook(widget, std::move(handler)));
}

} // namespace platform
