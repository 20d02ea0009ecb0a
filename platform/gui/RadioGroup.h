#pragma once
// A captioned group of choices laid out in columns, with an item index: -1
// chooses none. Setting the index from code runs no handler; OnClick runs when
// the user picks an item.
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QRadioButton;

namespace platform {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, QWidget* parent);

    void setItems(const QStringList& items, int columns);
    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    int count() const { return static_cast<int>(buttons_.size()); }

    std::function<void()> OnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
};

} // namespace platform
