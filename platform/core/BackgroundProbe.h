#pragma once
// The Internet probe of start-up on a thread of its own, so that start-up
// never waits on the network: the answer reaches the owner's thread through
// a mailbox when it is ready. A probe still running when its owner goes away
// ends on its own and its answer is dropped.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class UiMailbox;

class BackgroundProbe {
public:
    // Starts probing `url` (internetProbe) at once; answered(reachable)
    // runs later on the calling thread, unless this object is gone by then.
    BackgroundProbe(std::string url, std::function<void(bool reachable)> answered);
    ~BackgroundProbe();
    BackgroundProbe(const BackgroundProbe&) = delete;
    BackgroundProbe& operator=(const BackgroundProbe&) = delete;

    // The answer has arrived (owner's thread).
    bool Answered() const { return answered_; }

private:
    struct Link;
    std::shared_ptr<Link> link_;
    std::unique_ptr<UiMailbox> mailbox_;
    bool answered_ = false;
};

} // namespace platform
