#include "ProcessorWait.h"

#include "Services.h"

#include <charconv>
#include <string>

#include <fcntl.h>
#include <sys/syscall.h>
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

std::optional<char> parseStatState(std::string_view text) {
    const size_t close = text.rfind(')');
    if (close == std::string_view::npos || close + 2 >= text.size() || text[close + 1] != ' ') return std::nullopt;
    return text[close + 2];
}

int currentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

namespace {
// The file's text; empty when it cannot be read.
std::string readSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}
} // namespace

std::optional<ThreadSchedule> linuxThreadSchedule(int tid) {
    const std::string folder = "/proc/self/task/" + std::to_string(tid) + "/";
    const std::optional<char> state = parseStatState(readSmallFile(folder + "stat"));
    if (!state) return std::nullopt;
    return ThreadSchedule{parseSchedstatWaitUs(readSmallFile(folder + "schedstat")), *state == 'R'};
}

ThreadScheduleReader threadScheduleReader() {
    ThreadScheduleReader reader = services().threadSchedule;
    if (reader) return reader;
    return [](int tid) { return linuxThreadSchedule(tid); };
}

ProcessorWaitReader processorWaitReader() {
    return [reader = threadScheduleReader()]() -> std::optional<int64_t> {
        const std::optional<ThreadSchedule> s = reader(currentThreadId());
        return s ? s->waitUs : std::nullopt;
    };
}

} // namespace platform
