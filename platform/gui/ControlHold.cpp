/*
 * Disables a fixed set of controls while any holder bit is set and restores them when the last bit
 * clears. When a hold begins, hold records each control's own enabled state. While the hold lasts,
 * setEnabled writes requests for held controls into that record, so they take effect on release.
 * Controls are kept through QPointer, and one that has been destroyed meanwhile is skipped.
 */
#include "ControlHold.h"

namespace platform {

namespace {
// The control's own state, whatever its parents'.
bool ownEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
} // namespace

ControlHold::ControlHold(std::vector<QWidget*> controls) {
    for (QWidget* w : controls) entries_.push_back({w});
}

ControlHold::Entry* ControlHold::find(QWidget* control) {
    for (Entry& e : entries_)
        if (e.control == control) return &e;
    return nullptr;
}

void ControlHold::hold(unsigned holder, bool on) {
    const bool before = held();
    holders_ = on ? holders_ | holder : holders_ & ~holder;
    // Only the change between no holders and some holders touches the controls. Adding a second
    // holder, or releasing one of two, does nothing here.
    if (before == held()) return;
    for (Entry& e : entries_) {
        if (!e.control) continue;
        if (held()) {
            // Reads the widget's own flag rather than isEnabled, so a control that is disabled
            // only through a disabled parent comes back enabled.
            e.wanted = ownEnabled(e.control);
            e.control->setEnabled(false);
        } else {
            e.control->setEnabled(e.wanted);
        }
    }
}

void ControlHold::setEnabled(QWidget* control, bool on) {
    Entry* e = find(control);
    if (e && held()) {
        e->wanted = on;
        return;
    }
    // Controls that are not in the list, and any control while nothing is held, change at once.
    control->setEnabled(on);
}

} // namespace platform
