#pragma once
// No exception crosses a Qt frame: every handler runs inside guarded(), which
// shows an escaping error in the standard exception box and returns.
#include "Dialogs.h"

#include <QString>

#include <exception>
#include <utility>

namespace platform {

void reportException(const std::exception_ptr& error);

template <typename F>
void guarded(F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (...) {
        reportException(std::current_exception());
    }
}

} // namespace platform
