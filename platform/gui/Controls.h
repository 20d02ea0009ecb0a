#pragma once
// Controls with the original's event rules, kept in one place: a combo's
// change handler runs on the user's choice only; a slider's change handler
// runs whenever its position changes (also from code, through setPosition)
// and its scroll handler for the user only; key-up handlers skip
// auto-repeat; labels size themselves to their text. Handlers started by the
// user run inside guarded(); handlers started by code let errors reach the
// code that moved the control, as the original does.
#include "Guard.h"
#include "platform/core/ChoiceList.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <QAbstractButton>

#include <functional>

namespace platform {

class TLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setText(const QString& text); // resizes to the text when auto-sized
    void setAutoSize(bool on) { autoSize_ = on; }
    bool autoSize() const { return autoSize_; }

protected:
    void changeEvent(QEvent* event) override; // a new font resizes it too

private:
    bool autoSize_ = true;
};

class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBar(QWidget* parent);
    std::function<void()> OnChange; // position changed (user or code)
    std::function<void()> OnScroll; // moved by the user

    int Position() const { return value(); }
    // Clamps to the range; runs OnChange when the position changes.
    void setPosition(int position);
    // A new maximum that pulls the position down runs OnChange too.
    void setMax(int maximum);
    void setMin(int minimum);

private:
    bool fromCode_ = false;
};

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent);
    std::function<void()> OnChange; // chosen by the user

    int ItemIndex() const { return currentIndex(); }
    // Selects from code without running OnChange; out of range selects none.
    void setItemIndex(int index);
};

// The one way to fill a combo box: the rows' texts, in order, replacing what
// it held.
template <typename T>
void fillCombo(TComboBox* combo, const ChoiceList<T>& choices) {
    combo->clear();
    for (const Choice<T>& c : choices) combo->addItem(QString::fromStdString(c.text));
}

// A box that takes no typing (disabled, as the windows make their read-outs
// and the fields not in use) still shows its text in its own colour, so
// that the value reads clearly; its greyed box tells that it takes none.
// Every TEdit does so; lists and grids that only show values call it.
void keepTextColourWhenDisabled(QWidget* box);
// A box's text in `colour`, enabled or not.
void setTextColour(QWidget* box, const QColor& colour);
// The red of values shown in a light box: pure red reads at only 4 : 1 even
// on white. This one reads at 8.4 : 1 on a disabled box's #EFEFEF, and the
// thin strokes of the smallest sizes, drawn part-covered, still at 4.5.
inline const QColor ReadoutRed(0x90, 0x00, 0x00);

// A text put into the field by code shows from its first character, as the
// original's edit box does (QLineEdit puts the cursor after the last one and
// scrolls there, which hides the start of a long text in a narrow or
// disabled field for good). While the user works in the field (it has the
// focus, or one of its own events is being handled) the cursor stays where
// the user's keys and clicks put it.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);
    std::function<void()> OnKeyUp;  // key released (auto-repeat skipped)
    std::function<void()> OnChange; // text changed, by the user or code
    void setNumbersOnly(bool on);

protected:
    bool event(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void showStartUnlessEditing();
    int ownEvents_ = 0; // depth of this field's own events being handled
};

// A list of rows in columns (the revision history, the viewer's header
// table). Choosing a row, by a click, a key or from code, scrolls the list
// up or down only: QTreeView would also scroll it sideways to the chosen
// cell, and a click on a long text in a later column pushed the first
// column out of view. Sideways the list moves only by the user's scroll bar
// and keys.
class TListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent) : QTreeWidget(parent) {}
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};

// Lamp colours of the frequency-entry indicator.
inline const QColor LampGreen(0, 205, 0);
inline const QColor LampRed(255, 0, 0);

void setPanelColor(QWidget* panel, const QColor& color);

// Read-outs that a worker updates many times a second: a text or font equal
// to the shown one costs nothing (the change handler would not run either).
void setTextIfChanged(QLineEdit* edit, const QString& text);
void setItalicIfChanged(QWidget* widget, bool italic);
QColor panelColor(const QWidget* panel);

// A read-out of a number that a worker updates many times a second and that
// is often off screen: while its edit is not visible only the newest value
// and italic are kept, and the edit takes them when it is shown. A hidden
// read-out formats and lays out no text; what is on screen is the same.
class ReadoutWhenShown : public QObject {
public:
    // Owned by the edit; `format` makes the shown text of a value.
    ReadoutWhenShown(QLineEdit* edit, std::function<QString(double)> format);
    void show(double value, bool italic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    QLineEdit* edit_;
    std::function<QString(double)> format_;
    double value_ = 0;
    bool italic_ = false;
    bool pending_ = false;
};

// User clicks on buttons and on any widget (lamp panels).
void onClick(QAbstractButton* button, std::function<void()> handler);
void onMouseClick(QWidget* widget, std::function<void()> handler);

} // namespace platform
