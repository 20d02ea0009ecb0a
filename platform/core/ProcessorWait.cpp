#include "ProcessorWait.h"

#include "Services.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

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
// The text of an open file read from its start; empty when it cannot be read.
std::string readFromStart(int fd) {
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// One thread's stat and schedstat files, kept open while it is read again
// and again (opening a /proc file costs more than reading it).
class ScheduleFiles {
public:
    explicit ScheduleFiles(int tid) : tid_(tid) {
        const std::string folder = "/proc/self/task/" + std::to_string(tid) + "/";
        stat_ = ::open((folder + "stat").c_str(), O_RDONLY | O_CLOEXEC);
        schedstat_ = ::open((folder + "schedstat").c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~ScheduleFiles() {
        if (stat_ >= 0) ::close(stat_);
        if (schedstat_ >= 0) ::close(schedstat_);
    }
    ScheduleFiles(const ScheduleFiles&) = delete;
    ScheduleFiles& operator=(const ScheduleFiles&) = delete;
    int tid() const { return tid_; }
    std::optional<ThreadSchedule> read() const {
        if (stat_ < 0) return std::nullopt;
        const std::optional<char> state = parseStatState(readFromStart(stat_));
        if (!state) return std::nullopt;
        return ThreadSchedule{schedstat_ >= 0 ? parseSchedstatWaitUs(readFromStart(schedstat_)) : std::nullopt,
                              *state == 'R'};
    }

private:
    int tid_;
    int stat_ = -1, schedstat_ = -1;
};
} // namespace

std::optional<ThreadSchedule> linuxThreadSchedule(int tid) { return ScheduleFiles(tid).read(); }

ThreadScheduleReader threadScheduleReader() {
    ThreadScheduleReader reader = services().threadSchedule;
    if (reader) return reader;
    // The files of the threads read last stay open. Files of a thread that
    // has gone say nothing; its number may since belong to a new thread, so
    // they are opened anew then.
    auto kept = std::make_shared<std::vector<std::unique_ptr<ScheduleFiles>>>();
    return [kept](int tid) -> std::optional<ThreadSchedule> {
        for (auto& files : *kept) {
            if (files->tid() != tid) continue;
            if (std::optional<ThreadSchedule> s = files->read()) return s;
            files = std::make_unique<ScheduleFiles>(tid);
            return files->read();
        }
        if (kept->size() >= 4) kept->erase(kept->begin());
        kept->push_back(std::make_unique<ScheduleFiles>(tid));
        return kept->back()->read();
    };
}

ProcessorWaitReader processorWaitReader() {
    return [reader = threadScheduleReader()]() -> std::optional<int64_t> {
        const std::optional<ThreadSchedule> s = reader(currentThreadId());
        return s ? s->waitUs : std::nullopt;
    };
}

} // namespace platform
