#pragma once
// Standard output lines of the station. Every line is flushed as it is
// written, so the lines are there when output goes to a file or a pipe.
#include <cstdio>
#include <string_view>

namespace platform {

void consoleLine(std::string_view text);

// Tests point the console at a file of their own.
void setConsoleStream(std::FILE* stream);

} // namespace platform
