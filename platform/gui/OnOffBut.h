#pragma once
// The LED of the original's component suite: a round bevelled lamp that is
// on (lit) or off (dark). It is a display only: mouse clicks do nothing.
#include <QColor>
#include <QWidget>

namespace platform {

class TOnOffBut : public QWidget {
    Q_OBJECT
public:
    explicit TOnOffBut(QWidget* parent, bool on = true);

    bool On() const { return on_; }
    void setOn(bool on);
    void toggle() { setOn(!on_); }
    void setColor(const QColor& lit); // the dark colour follows from it

    QSize sizeHint() const override { return {17, 17}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_;
    QColor lit_{0, 230, 0};
};

} // namespace platform
