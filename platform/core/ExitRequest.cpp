/*
 * Runs any installed terminator first, then flushes all C streams and leaves through _Exit, so no
 * destructors or atexit handlers run.
 */
#include "ExitRequest.h"

#include "Services.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

void endProgram(int code) {
    if (const std::function<void(int)> t = services().programTerminator) t(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
