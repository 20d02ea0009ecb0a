#include "ExitRequest.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {
std::mutex terminatorMutex;
std::function<void(int)> terminator;
} // namespace

void endProgram(int code) {
    std::function<void(int)> t;
    {
        std::lock_guard lock(terminatorMutex);
        t = terminator;
    }
    if (t) t(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

void setProgramTerminator(std::function<void(int)> t) {
    std::lock_guard lock(terminatorMutex);
    terminator = std::move(t);
}

} // namespace platform
