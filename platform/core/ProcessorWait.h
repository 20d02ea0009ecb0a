#pragma once
// How long a thread has waited for a processor: runnable, but the computer
// busy with other work. Linux keeps it per thread in
// /proc/self/task/<tid>/schedstat (second field, nanoseconds), brought up to
// date each time the thread gets a processor, so a thread that reads its own
// figure sees every wait until then, and any other thread of the process
// sees the waits the thread has ended; whether it wants a processor right
// now (state R in /proc/self/task/<tid>/stat) tells a wait still under way.
// Tests replace the reading through Services::threadSchedule.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

struct ThreadSchedule {
    // Its wait for a processor since it began, microseconds; none where the
    // system does not say.
    std::optional<int64_t> waitUs;
    // Running or waiting for a processor now (not sleeping, not stopped).
    bool wantsProcessor = false;
};

// The calling thread's id as Linux numbers its threads.
int currentThreadId();

// Linux's figures for thread `tid` of this process; none when the thread is
// gone.
std::optional<ThreadSchedule> linuxThreadSchedule(int tid);

using ThreadScheduleReader = std::function<std::optional<ThreadSchedule>(int tid)>;
// The environment's reader (Services::threadSchedule), or else Linux's:
// fetched once by a thread that reads figures often.
ThreadScheduleReader threadScheduleReader();

// The calling thread's wait for a processor since it began, microseconds;
// none where the system does not say.
using ProcessorWaitReader = std::function<std::optional<int64_t>()>;
// The calling thread's figure through threadScheduleReader(), for the
// thread that calls it.
ProcessorWaitReader processorWaitReader();

// The wait in a schedstat text ("<on processor ns> <waiting ns> <slices>"),
// microseconds; none for text of another form or all zeros (a kernel that
// keeps none).
std::optional<int64_t> parseSchedstatWaitUs(std::string_view text);

// The state letter of a /proc stat text ("<pid> (<name>) <state> ..."; the
// name may hold spaces and parentheses); none for text of another form.
std::optional<char> parseStatState(std::string_view text);

} // namespace platform
