#pragma once
// One bound shared by several waits in a row: each waits for what is left.
#include <algorithm>
#include <chrono>

namespace platform {

class Deadline {
public:
    explicit Deadline(int timeoutMs)
        : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs))) {}
    // Milliseconds left, 0 once passed.
    int leftMs() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
        return static_cast<int>(std::max<long long>(0, left));
    }

private:
    std::chrono::steady_clock::time_point end_;
};

} // namespace platform
