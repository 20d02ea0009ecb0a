#include "Services.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {
std::mutex servicesMutex;
Services& current() {
    static Services s;
    return s;
}
} // namespace

Services services() {
    std::lock_guard lock(servicesMutex);
    return current();
}

void setServices(Services s) {
    Services old;
    {
        std::lock_guard lock(servicesMutex);
        old = std::exchange(current(), std::move(s));
    }
    // `old` goes here, outside the lock: a stand-in's destructor may call back.
}

ScopedServices::ScopedServices(Services s) : previous_(services()) { setServices(std::move(s)); }

ScopedServices::~ScopedServices() { setServices(std::move(previous_)); }

} // namespace platform
