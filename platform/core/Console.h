#pragma once
// Standard output lines of the station. Every line is flushed as it is
// written, so the lines are there when output goes to a file or a pipe.
#include <cstdio>
#include <string_view>

namespace platform {

// To the environment's console (Services.h), else standard output.
void consoleLine(std::string_view text);

} // namespace platform
