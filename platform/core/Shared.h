#pragma once
// A value that several threads read and write whole, under a lock; for the
// few shared fields (texts, records) that std::atomic cannot hold.
#include <mutex>
#include <utility>

namespace platform {

template <typename T>
class Shared {
public:
    Shared() = default;
    explicit Shared(T value) : value_(std::move(value)) {}

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    Shared& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    operator T() const { return get(); }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace platform
