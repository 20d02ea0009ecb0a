#include "ProcessorWait.h"

#include "Services.h"

#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::optional<int64_t> parseSchedstatWaitUs(std::string_view text) {
    uint64_t fields[3] = {};
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (uint64_t& f : fields) {
        while (p < end && *p == ' ') ++p;
        const auto [next, error] = std::from_chars(p, end, f);
        if (error != std::errc() || next == p) return std::nullopt;
        p = next;
    }
    if (fields[0] == 0 && fields[1] == 0 && fields[2] == 0) return std::nullopt;
    return static_cast<int64_t>(fields[1] / 1000);
}

std::optional<int64_t> threadProcessorWaitUs() {
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    return parseSchedstatWaitUs(std::string_view(buffer, static_cast<size_t>(n)));
}

ProcessorWaitReader processorWaitReader() {
    ProcessorWaitReader reader = services().processorWait;
    if (reader) return reader;
    return [] { return threadProcessorWaitUs(); };
}

} // namespace platform
