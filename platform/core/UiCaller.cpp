/*
 * Hands work to the UI thread, waiting for it or not, and drops the work once the caller's stop is
 * raised. Every copy shares one Shared state, so Cancel on any copy reaches them all. Call waits
 * on a per-call handoff whose step goes from Waiting to Running to Done, or from Waiting to
 * Skipped. Queue tests the stop again when the UI thread comes to run the work.
 */
#include "UiCaller.h"

#include "UiMailbox.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// The mailbox is captured by reference, so it must outlive every call that is still posted.
UiCaller::UiCaller(UiMailbox& mailbox, std::function<bool()> stopped)
    : UiCaller([&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); }, std::move(stopped)) {}

UiCaller::UiCaller(Post post, std::function<bool()> stopped) : shared_(std::make_shared<Shared>()) {
    shared_->post = std::move(post);
    shared_->stopped = std::move(stopped);
}

bool UiCaller::Call(std::function<void()> work) const {
    if (shared_->stopping()) return false;
    struct Handoff {
        std::mutex mutex;
        std::condition_variable changed;
        enum class Step { Waiting, Running, Done, Skipped } step = Step::Waiting;
        bool abandoned = false;
    };
    // The handoff is shared with the posted closure, so it stays alive when the worker gives up
    // and the closure runs later.
    auto handoff = std::make_shared<Handoff>();
    shared_->post([handoff, shared = shared_, work = std::move(work)] {
        {
            std::lock_guard lock(handoff->mutex);
            if (handoff->abandoned || shared->stopping()) {
                handoff->step = Handoff::Step::Skipped;
                handoff->changed.notify_all();
                return;
            }
            handoff->step = Handoff::Step::Running;
        }
        // The waiting worker learns the end even when the work throws.
        struct Finish {
            Handoff& h;
            ~Finish() {
                std::lock_guard lock(h.mutex);
                h.step = Handoff::Step::Done;
                h.changed.notify_all();
            }
        } finish{*handoff};
        work();
    });
    // The stop is polled: it is a plain flag that nobody notifies.
    std::unique_lock lock(handoff->mutex);
    for (;;) {
        if (handoff->step == Handoff::Step::Done) return true;
        if (handoff->step == Handoff::Step::Skipped) return false;
        // Only a call that has not begun is abandoned, under the same lock the UI thread takes to
        // set Running. Once it runs, the worker waits for Done.
        if (handoff->step == Handoff::Step::Waiting && shared_->stopping()) {
            handoff->abandoned = true;
            return false;
        }
        handoff->changed.wait_for(lock, std::chrono::milliseconds(2));
    }
}

void UiCaller::Queue(std::function<void()> work) const {
    if (shared_->stopping()) return;
    shared_->post([shared = shared_, work = std::move(work)] {
        if (!shared->stopping()) work();
    });
}

void UiCaller::Cancel() const { shared_->cancelled = true; }

} // namespace platform
