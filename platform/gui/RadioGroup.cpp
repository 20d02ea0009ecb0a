/*
 * Shows a captioned box of radio buttons whose exclusivity is handled by hand, so that no item at
 * all can be chosen. setItems rebuilds the buttons, and layoutItems places them down each column,
 * again on every resize. A user click checks only the clicked button and then runs OnClick.
 * setItemIndex changes the checks without running any handler.
 */
#include "RadioGroup.h"

#include "Form.h"
#include "Guard.h"

#include <QRadioButton>

#include <cmath>

namespace platform {

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void TRadioGroup::setItems(const QStringList& items, int columns) {
    // The old buttons are deleted first, so any pointer returned by button() before this call
    // becomes invalid.
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    // A column count below 1 becomes 1.
    columns_ = std::max(1, columns);
    for (const QString& text : items) {
        auto* b = new QRadioButton(text, this);
        // Exclusive by hand, so that "none chosen" stays possible.
        b->setAutoExclusive(false);
        connect(b, &QRadioButton::clicked, this, [this, b] {
            // Unchecks every other button, which keeps at most one button checked.
            for (QRadioButton* other : buttons_) other->setChecked(other == b);
            if (OnClick) guarded(OnClick);
        });
        buttons_.push_back(b);
    }
    layoutItems();
}

int TRadioGroup::ItemIndex() const {
    // The first checked button gives the index. If none is checked, the result is -1.
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void TRadioGroup::setItemIndex(int index) {
    // Any index outside 0..count-1, -1 included, unchecks every button.
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(static_cast<int>(i) == index);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    layoutItems();
}

void TRadioGroup::layoutItems() {
    if (buttons_.empty()) return;
    // Rows round up: 5 items in 2 columns need 3 rows.
    const int rows = (count() + columns_ - 1) / columns_;
    // The title's room and the margin shrink and grow with the window.
    const double f = controlSizeFactor(this);
    const int top = static_cast<int>(std::lround(18 * f)), left = static_cast<int>(std::lround(8 * f));
    const int bottom = static_cast<int>(std::lround(4 * f));
    const int w = (width() - 2 * left) / columns_;
    // Each row is at least 1 px high, even when the box is shorter than its margins.
    const int h = std::max(1, (height() - top - bottom) / rows);
    for (int i = 0; i < count(); ++i) {
        // Items fill each column top to bottom before the next. With 3 rows, item 4 lands in
        // column 1, row 1.
        const int col = i / rows, row = i % rows;
        buttons_[static_cast<size_t>(i)]->setGeometry(left + col * w, top + row * h, w, h);
    }
}

} // namespace platform
