#pragma once
// Controls held disabled while some work runs that must not be disturbed (a
// noise map holds the receiver's settings). Each holder holds and releases
// by its own bit. What the window asks of a held control meanwhile is kept,
// and that is the state it comes back in when the last hold ends.
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform {

class ControlHold {
public:
    explicit ControlHold(std::vector<QWidget*> controls);

    void hold(unsigned holder, bool on);
    bool held() const { return holders_ != 0; }
    // Enables or disables `control` now, or, while it is held, once the hold
    // ends. A control that is not one of the held ones changes now.
    void setEnabled(QWidget* control, bool on);

private:
    struct Entry {
        QPointer<QWidget> control;
        bool wanted = true; // taken when the hold begins
    };
    Entry* find(QWidget* control);
    std::vector<Entry> entries_;
    unsigned holders_ = 0;
};

} // namespace platform
