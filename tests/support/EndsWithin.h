#pragma once
// Runs `destroy` on a thread of its own and waits at most `bound` for it to
// return; then calls `release`, which ends whatever `destroy` may still wait
// for, and joins. True when `destroy` returned within the bound. A plain
// thread on purpose: the worker shell's own join is what such a test checks,
// and a fault there must fail the test, not hang it.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline bool endsWithin(std::chrono::milliseconds bound, const std::function<void()>& destroy,
                       const std::function<void()>& release) {
    std::atomic<bool> returned{false};
    std::thread owner([&] {
        destroy();
        returned = true;
    });
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!returned && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool ended = returned.load();
    release();
    owner.join();
    return ended;
}

} // namespace testsupport
