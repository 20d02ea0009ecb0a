#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since the program started, from the monotonic clock. 64 bits,
// so a wait never straddles a wrap of the count.
int64_t MillisecondClock();

// Microseconds of the monotonic clock (steady_clock's own epoch, the same in
// every process of the machine): the time stamps of capture blocks and
// position reports, compared with each other.
int64_t SteadyMicroseconds();

// Waits at least `milliseconds` on the calling thread by polling the clock.
// It never sleeps or processes events: a UI thread neither repaints nor
// reacts meanwhile. 0 or a negative count returns at once.
void BusyDelay(int32_t milliseconds);

} // namespace platform
