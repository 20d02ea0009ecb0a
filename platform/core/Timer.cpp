/*
 * Wraps a precise QTimer whose timeout runs OnTimer when it is set; interval changes reach the
 * timer only on its owning thread and are queued there from other threads.
 */
#include "Timer.h"

#include <QThread>

namespace platform {

TTimer::TTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer();
    });
}

void TTimer::setInterval(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (QThread::currentThread() == thread()) {
        applyInterval(milliseconds);
    } else {
        QMetaObject::invokeMethod(this, [this, milliseconds] { applyInterval(milliseconds); }, Qt::QueuedConnection);
    }
}

void TTimer::applyInterval(int milliseconds) {
    // Returns early when the interval is unchanged and the timer is already in the matching state,
    // e.g. 100 while running. A 0 while the timer is active, or a nonzero value while it is
    // stopped, falls through and is applied.
    if (milliseconds == interval_.load() && (milliseconds == 0) != timer_.isActive()) return;
    interval_.store(milliseconds);
    if (milliseconds == 0) {
        timer_.stop();
    } else {
        timer_.start(milliseconds);
    }
}

} // namespace platform
