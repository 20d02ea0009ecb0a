/*
 * A step between looks longer than HeldBackMs goes whole to heldBackMs_, a shorter positive one
 * goes to countedMs_, and restart() zeroes both.
 */
#include "HeldBackClock.h"

namespace platform {

long long HeldBackClock::look(long long nowMs) {
    const long long step = nowMs - lastLookMs_;
    lastLookMs_ = nowMs;
    if (step > HeldBackMs) heldBackMs_ += step;
    else if (step > 0) countedMs_ += step;
    return countedMs_;
}

void HeldBackClock::restart(long long nowMs) {
    lastLookMs_ = nowMs;
    countedMs_ = 0;
    heldBackMs_ = 0;
}

} // namespace platform
