#pragma once
// The program folder: the folder of the running executable, where the
// settings file, the viewer and the manual are found. It does not depend on
// the folder the program was started from.
#include <optional>
#include <string>

namespace platform {

// Absolute; the executable's folder unless the environment (Services.h)
// names another, as tests do: they run from a test executable.
std::string programFolder();

} // namespace platform
