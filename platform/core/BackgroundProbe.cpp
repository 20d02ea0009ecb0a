#include "BackgroundProbe.h"

#include "NetProbe.h"
#include "UiMailbox.h"
#include "WorkerThread.h"

#include <mutex>

namespace platform {

// The way back from the probe's thread, cut by the owner when it goes away,
// and the thread itself: the probe's work holds the link, so a probe that
// outlives its owner keeps it until it ends (its thread then lets itself go).
struct BackgroundProbe::Link {
    std::mutex mutex;
    UiMailbox* mailbox = nullptr;
    WorkerThread thread;
};

BackgroundProbe::BackgroundProbe(std::string url, std::function<void(bool)> answered)
    : link_(std::make_shared<Link>()), mailbox_(std::make_unique<UiMailbox>()) {
    link_->mailbox = mailbox_.get();
    auto deliver = [this, answered = std::move(answered)](bool reachable) {
        answered_ = true;
        answered(reachable);
    };
    link_->thread.Start([link = link_, url = std::move(url), deliver = std::move(deliver), probe = internetProbe()] {
        bool reachable = false;
        try {
            reachable = probe(url);
        } catch (...) {
            reachable = false; // a probe that fails counts as no connection
        }
        std::lock_guard lock(link->mutex);
        if (link->mailbox) link->mailbox->post([deliver, reachable] { deliver(reachable); });
    });
}

BackgroundProbe::~BackgroundProbe() {
    std::lock_guard lock(link_->mutex);
    link_->mailbox = nullptr;
}

} // namespace platform
