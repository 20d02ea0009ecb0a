#pragma once
// "End the program at once": flush the standard streams and leave with the
// exit code, so that detached workers never touch freed windows. Tests
// install a terminator that throws ExitRequest instead, and catch it.
#include <functional>

namespace platform {

struct ExitRequest {
    int code;
};

[[noreturn]] void endProgram(int code);

// The terminator must not return (it exits or throws).
void setProgramTerminator(std::function<void(int)> terminator);

} // namespace platform
