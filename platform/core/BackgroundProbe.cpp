#include "BackgroundProbe.h"

#include "NetProbe.h"
#include "UiMailbox.h"

#include <mutex>
#include <thread>

namespace platform {

// The way back from the probe's thread: cut by the owner when it goes away.
struct BackgroundProbe::Link {
    std::mutex mutex;
    UiMailbox* mailbox = nullptr;
};

BackgroundProbe::BackgroundProbe(std::string url, std::function<void(bool)> answered)
    : link_(std::make_shared<Link>()), mailbox_(std::make_unique<UiMailbox>()) {
    link_->mailbox = mailbox_.get();
    auto deliver = [this, answered = std::move(answered)](bool reachable) {
        answered_ = true;
        answered(reachable);
    };
    std::thread([link = link_, url = std::move(url), deliver = std::move(deliver)] {
        bool reachable = false;
        try {
            reachable = internetReachable(url);
        } catch (...) {
            reachable = false; // a probe that fails counts as no connection
        }
        std::lock_guard lock(link->mutex);
        if (link->mailbox) link->mailbox->post([deliver, reachable] { deliver(reachable); });
    }).detach();
}

BackgroundProbe::~BackgroundProbe() {
    std::lock_guard lock(link_->mutex);
    link_->mailbox = nullptr;
}

} // namespace platform
