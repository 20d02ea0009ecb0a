#pragma once
// No exception crosses a Qt frame: every handler runs inside guarded(), which
// shows an escaping error in the standard exception box and returns.
#include "Dialogs.h"
#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"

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

// How windows hand worker calls to the UI thread: through `mailbox`, each
// call guarded.
inline UiCaller::Post guardedPost(UiMailbox& mailbox) {
    return [&mailbox](std::function<void()> call) {
        mailbox.post([call = std::move(call)] { guarded(call); });
    };
}

} // namespace platform
