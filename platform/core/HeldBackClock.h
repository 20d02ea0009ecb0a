#pragma once
// The time a watchdog counts while it waits for something to arrive (a
// receiver block, a reading): the time between its looks, except where the
// watcher itself was held back, a busy or suspended computer that gave it no
// processor. Two looks more than HeldBackMs apart say so, and the time
// between them is left out whole; the time before and after it still counts.
namespace platform {

constexpr long long HeldBackMs = 100;

class HeldBackClock {
public:
    explicit HeldBackClock(long long nowMs) : lastLookMs_(nowMs) {}
    // One look; returns the time counted since the last restart.
    long long look(long long nowMs);
    // Something arrived: the count starts again from zero.
    void restart(long long nowMs);
    long long countedMs() const { return countedMs_; }
    // Left out since the last restart.
    long long heldBackMs() const { return heldBackMs_; }

private:
    long long lastLookMs_;
    long long countedMs_ = 0;
    long long heldBackMs_ = 0;
};

} // namespace platform
