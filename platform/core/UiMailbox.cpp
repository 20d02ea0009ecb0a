#include "UiMailbox.h"

namespace platform {

UiMailbox::UiMailbox(QObject* parent) : QObject(parent) {}

void UiMailbox::post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // By name: the event is made inside Qt and carries nothing of ours.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void UiMailbox::drain() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty()) return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }
}

} // namespace platform
