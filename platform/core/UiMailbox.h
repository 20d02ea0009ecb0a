#pragma once
// Calls handed from worker threads to the thread that owns the mailbox (the
// UI thread), run there in the order they were posted. The calls pass
// through a mutex of our own; Qt's event queue only wakes the owner. So the
// hand-over is visible to ThreadSanitizer, which cannot see the locks inside
// an uninstrumented Qt.
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace platform {

class UiMailbox : public QObject {
    Q_OBJECT
public:
    explicit UiMailbox(QObject* parent = nullptr);

    // Any thread. Calls still queued when the mailbox is destroyed never run.
    void post(std::function<void()> call);

private:
    Q_INVOKABLE void drain();

    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

} // namespace platform
