#pragma once
// How long a thread has waited for a processor: runnable, but the computer
// busy with other work. Linux keeps it per thread in
// /proc/thread-self/schedstat (second field, nanoseconds), brought up to
// date each time the thread gets a processor, so a thread that reads its own
// figure sees every wait until then. Tests replace the reading through
// Services::processorWait.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// The calling thread's wait for a processor since it began, microseconds;
// none where the system does not say.
using ProcessorWaitReader = std::function<std::optional<int64_t>()>;

// The environment's reader (Services::processorWait), or else Linux's:
// fetched once by a thread that reads its figure often.
ProcessorWaitReader processorWaitReader();

// Linux's figure for the calling thread; none when the file is missing or
// all its figures are 0 (a kernel that keeps none).
std::optional<int64_t> threadProcessorWaitUs();

// The wait in a schedstat text ("<on processor ns> <waiting ns> <slices>"),
// microseconds; none for text of another form or all zeros.
std::optional<int64_t> parseSchedstatWaitUs(std::string_view text);

} // namespace platform
