/*
 * Keeps running totals of the time the station was stopped and the time the watched thread waited
 * for a processor, fed by look() from the pulse thread. Each look appends these cumulative totals
 * to a ring of Kept samples, and during() takes the difference between two instants, interpolating
 * between samples. beginPulse() must come before a pulse's looks, and its number makes the account
 * ignore looks from an older pulse. One mutex guards all of this state.
 */
#include "HoldBackAccount.h"

#include "BusyDelay.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace platform {

void HoldBackAccount::watch(int tid) {
    std::lock_guard lock(mutex_);
    watched_ = tid;
}

void HoldBackAccount::unwatch(int tid) {
    std::lock_guard lock(mutex_);
    if (watched_ == tid) watched_ = 0;
}

int HoldBackAccount::watchedThread() const {
    std::lock_guard lock(mutex_);
    return watched_;
}

int HoldBackAccount::beginPulse() {
    std::lock_guard lock(mutex_);
    running_ = true;
    lastAtUs_.reset();
    lastOwnWaitUs_.reset();
    seen_ = 0;
    // Clearing the last look means the new pulse's first look counts no gap, so the time between
    // two pulses is never taken as a stop.
    return ++pulses_;
}

void HoldBackAccount::endPulse(int pulse) {
    std::lock_guard lock(mutex_);
    if (pulse == pulses_) running_ = false;
}

void HoldBackAccount::look(int pulse, int64_t nowUs, std::optional<int64_t> ownWaitUs,
                           std::optional<ThreadSchedule> watched) {
    std::lock_guard lock(mutex_);
    // Looks from an ended or superseded pulse change nothing, and so do looks that are not later
    // than the last one.
    if (pulse != pulses_ || !running_) return;
    if (lastAtUs_ && nowUs <= *lastAtUs_) return;
    // The part of the gap since the last look in which the station did not
    // run: beyond the sleep and beyond the pulse's own wait for a processor
    // (where the system says; otherwise held back either way).
    int64_t stoppedUs = 0, ranUs = 0;
    if (lastAtUs_) {
        const int64_t gapUs = nowUs - *lastAtUs_;
        // Example: looks 65 ms apart, with the pulse's own wait grown by 10 ms, leave 65 - 20 - 10
        // = 35 ms beyond, which is at least 20 ms, so 35 ms count as stopped and 30 ms as ran.
        int64_t beyondUs = gapUs - int64_t{1000} * PulseMs;
        if (ownWaitUs && lastOwnWaitUs_) beyondUs -= std::max<int64_t>(0, *ownWaitUs - *lastOwnWaitUs_);
        if (beyondUs >= StationStoppedMinUs) stoppedUs = std::min(beyondUs, gapUs);
        ranUs = gapUs - stoppedUs;
    }
    stationUs_ += stoppedUs;

    if (watched && watched_ != 0) {
        // A newly watched thread starts its figures afresh, and watchedBaseUs_ carries the earlier
        // total so that watchedUs_ goes on from where it was.
        if (seen_ != watched_) {
            seen_ = watched_;
            watchedBaseUs_ = watchedUs_;
            firstWaitUs_ = lastWaitUs_ = watched->waitUs;
            ongoingUs_ = foldedUs_ = 0;
            wanted_ = false;
        }
        // A wait that has ended is in its figure; one under way is counted
        // while it wants a processor at two looks in a row.
        const bool figureMoved = watched->waitUs && lastWaitUs_ && *watched->waitUs != *lastWaitUs_;
        if (figureMoved) {
            ongoingUs_ = 0;
        } else if (watched->wantsProcessor && wanted_) {
            ongoingUs_ += ranUs;
        } else if (!watched->wantsProcessor) {
            foldedUs_ += ongoingUs_;
            ongoingUs_ = 0;
        }
        if (watched->waitUs) lastWaitUs_ = watched->waitUs;
        wanted_ = watched->wantsProcessor;
        // With figures at both ends, the ended waits are the figure's growth since the thread was
        // first seen; otherwise the folded waits stand in for them.
        const int64_t ended = watched->waitUs && firstWaitUs_ ? *watched->waitUs - *firstWaitUs_ : foldedUs_;
        // The max keeps the total from falling when an ongoing wait is dropped because its figure
        // moved.
        watchedUs_ = std::max(watchedUs_, watchedBaseUs_ + ended + ongoingUs_);
    } else {
        seen_ = 0;
    }

    lastAtUs_ = nowUs;
    if (ownWaitUs) lastOwnWaitUs_ = ownWaitUs;
    ring_[count_ % Kept] = Sample{nowUs, stationUs_, watchedUs_};
    ++count_;
}

HoldBackAccount::Sample HoldBackAccount::at(int64_t us) const {
    const size_t n = kept();
    if (n == 0) return {us, 0, 0};
    if (us <= sample(0).atUs) return sample(0);
    if (us >= sample(n - 1).atUs) return sample(n - 1);
    size_t lo = 0, hi = n - 1; // sample(lo).atUs < us <= sample(hi).atUs
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (sample(mid).atUs < us) lo = mid;
        else hi = mid;
    }
    const Sample& a = sample(lo);
    const Sample& b = sample(hi);
    // Example: looks at 100 and 120 with stationUs 0 and 2000 give 1000 at us = 110.
    const auto part = [&](int64_t x, int64_t y) {
        return x + static_cast<int64_t>(static_cast<double>(y - x) * static_cast<double>(us - a.atUs) /
                                        static_cast<double>(b.atUs - a.atUs));
    };
    return {us, part(a.stationUs, b.stationUs), part(a.watchedUs, b.watchedUs)};
}

HoldBackAccount::Share HoldBackAccount::during(int64_t fromUs, int64_t toUs) const {
    std::lock_guard lock(mutex_);
    // While a pulse runs, time after its last look may still be found stopped, so the span ends
    // there; with no look yet it ends at fromUs and comes out empty.
    if (running_) toUs = std::min(toUs, lastAtUs_.value_or(fromUs));
    Share share;
    if (toUs <= fromUs) return share;
    share.spanUs = toUs - fromUs;
    const Sample a = at(fromUs), b = at(toUs);
    // The clamps keep each share within the span and stationUs + watchedUs within spanUs, so
    // ownUs() never goes negative.
    share.stationUs = std::clamp<int64_t>(b.stationUs - a.stationUs, 0, share.spanUs);
    share.watchedUs = std::clamp<int64_t>(b.watchedUs - a.watchedUs, 0, share.spanUs - share.stationUs);
    return share;
}

bool HoldBackAccount::settledThrough(int64_t toUs) const {
    std::lock_guard lock(mutex_);
    return !running_ || (lastAtUs_ && *lastAtUs_ >= toUs);
}

HoldBackPulse::HoldBackPulse(HoldBackAccount& account) : account_(account) {
    // Without a thread of its own the account finds no stop: every span
    // then counts whole.
    try {
        start();
    } catch (const std::system_error&) {
    }
}

void HoldBackPulse::start() {
    thread_.Start(
        [this] {
            const int pulse = account_.beginPulse();
            const ThreadScheduleReader read = threadScheduleReader();
            const int self = currentThreadId();
            for (;;) {
                const std::optional<ThreadSchedule> own = read(self);
                const int watched = account_.watchedThread();
                account_.look(pulse, SteadyMicroseconds(), own ? own->waitUs : std::nullopt,
                              watched != 0 ? read(watched) : std::nullopt);
                std::unique_lock lock(mutex_);
                // The predicate lets a stop that was set before the wait began end the loop at
                // once, rather than after another PulseMs.
                if (wake_.wait_for(lock, std::chrono::milliseconds(PulseMs), [this] { return stop_; })) break;
            }
            account_.endPulse(pulse);
        },
        [this] { stop(); });
}

HoldBackPulse::~HoldBackPulse() {
    // Stop comes before join so that the thread leaves its wait and the join returns; the thread
    // uses account_ until then.
    stop();
    thread_.Join();
}

void HoldBackPulse::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

} // namespace platform
