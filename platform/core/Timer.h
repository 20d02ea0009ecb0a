#pragma once
// The form timer: it runs while its interval is above 0 and stands while it
// is 0; setting the interval it already has changes nothing (a running timer
// is not restarted). setInterval may be called from any thread: calls from
// workers are forwarded to the thread that owns the timer.
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

namespace platform {

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    void setInterval(int milliseconds);
    int interval() const { return interval_.load(); }
    bool running() const { return interval_.load() > 0; }
    int remainingTime() const { return timer_.remainingTime(); }

    // The handler run on the owner thread at every tick.
    std::function<void()> OnTimer;

private:
    void applyInterval(int milliseconds);

    QTimer timer_;
    std::atomic<int> interval_{0};
};

} // namespace platform
