#pragma once
// One account of who held back what the station's watchdogs wait for (a
// receiver block, a reading made of blocks): the whole station not running
// (suspended, stopped, a computer that froze it), the thread that delivers
// (the capture thread) waiting for a processor, or else the source itself
// (the receiver) delivering nothing.
//
// A pulse thread (HoldBackPulse) looks every PulseMs. A gap between two of
// its looks that neither its sleep nor its own wait for a processor explains
// is time in which no thread of the station ran: Linux counts no wait for a
// stopped process, so the pulse's own figure tells a stop from a busy
// computer. At each look it also reads the watched thread's figures: its
// waits for a processor that have ended, and whether it wants one now (a
// wait still under way, which Linux adds to its figure only once the thread
// runs again). Watchdogs then count of any time span only the part that
// neither explains, whenever they look, however seldom.
#include "ProcessorWait.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "WorkerThread.h"

namespace platform {

// How often the pulse looks.
constexpr int PulseMs = 20;
// Of a gap between the pulse's looks, the part beyond its sleep and its own
// wait for a processor that says the station did not run; less is the
// ordinary lateness of a sleep.
constexpr int64_t StationStoppedMinUs = 20000;

class HoldBackAccount {
public:
    // Of a time span (platform::SteadyMicroseconds).
    struct Share {
        int64_t spanUs = 0;    // the part of it accounted for
        int64_t stationUs = 0; // the whole station did not run
        int64_t watchedUs = 0; // the watched thread waited for a processor
        int64_t heldBackUs() const { return stationUs + watchedUs; }
        // What neither explains: the source's own silence.
        int64_t ownUs() const { return spanUs - heldBackUs(); }
    };

    // The thread whose deliveries the watchdogs wait for (Linux thread id);
    // unwatch() forgets it only when it is still the one watched.
    void watch(int tid);
    void unwatch(int tid);
    int watchedThread() const;

    // A pulse begins and ends (HoldBackPulse); only the newest one's looks
    // are taken.
    int beginPulse();
    void endPulse(int pulse);
    // One look of pulse `pulse` at `nowUs`: its own wait for a processor so
    // far and the watched thread's figures (none: no thread watched, or it
    // is gone).
    void look(int pulse, int64_t nowUs, std::optional<int64_t> ownWaitUs, std::optional<ThreadSchedule> watched);

    // Of [fromUs, toUs]: while a pulse runs, the part up to its last look
    // (the next look may find the station held back until then); otherwise
    // all of it. Time before the account's oldest look counts as not held
    // back.
    Share during(int64_t fromUs, int64_t toUs) const;
    // Whether during() reaches `toUs`: the pulse has looked at or after it,
    // or none runs.
    bool settledThrough(int64_t toUs) const;

private:
    struct Sample {
        int64_t atUs = 0;
        int64_t stationUs = 0; // held back so far, in all
        int64_t watchedUs = 0;
    };
    static constexpr size_t Kept = 4096; // 80 s of looks
    // The cumulative figures at `us`, on the line between the looks either
    // side of it.
    Sample at(int64_t us) const;
    const Sample& sample(size_t k) const { return ring_[(count_ - kept() + k) % Kept]; }
    size_t kept() const { return count_ < Kept ? count_ : Kept; }

    mutable std::mutex mutex_;
    std::array<Sample, Kept> ring_{};
    size_t count_ = 0;
    int pulses_ = 0;     // pulses begun so far
    bool running_ = false;
    // The newest pulse's last look.
    std::optional<int64_t> lastAtUs_, lastOwnWaitUs_;
    int64_t stationUs_ = 0, watchedUs_ = 0;
    // The watched thread and what its looks found.
    int watched_ = 0;
    int seen_ = 0;                      // the thread the figures below are of
    int64_t watchedBaseUs_ = 0;         // watchedUs_ when it was first seen
    std::optional<int64_t> firstWaitUs_, lastWaitUs_;
    int64_t ongoingUs_ = 0;             // its wait under way, not yet in its figure
    int64_t foldedUs_ = 0;              // waits seen under way, where the system keeps no figure
    bool wanted_ = false;               // it wanted a processor at the last look
};

// The pulse of an account: a thread that looks every PulseMs from the
// pulse's construction to its destruction (none when no thread can be
// made).
class HoldBackPulse {
public:
    explicit HoldBackPulse(HoldBackAccount& account);
    ~HoldBackPulse();
    HoldBackPulse(const HoldBackPulse&) = delete;
    HoldBackPulse& operator=(const HoldBackPulse&) = delete;

private:
    void start();
    void stop();
    HoldBackAccount& account_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false; // guarded by mutex_
    WorkerThread thread_;
};

} // namespace platform
