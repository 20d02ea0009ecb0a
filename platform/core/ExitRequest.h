#pragma once
// "End the program at once": flush the standard streams and leave with the
// exit code, so that detached workers never touch freed windows. Tests
// install a terminator that throws ExitRequest instead, and catch it.
#include <functional>

namespace platform {

struct ExitRequest {
    int code;
};

// Runs the environment's terminator first (Services.h), which may throw.
[[noreturn]] void endProgram(int code);

} // namespace platform
