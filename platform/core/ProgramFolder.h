#pragma once
// The program folder: the folder of the running executable, where the
// settings file, the viewer and the manual are found. It does not depend on
// the folder the program was started from.
#include <optional>
#include <string>

namespace platform {

// Absolute; the executable's folder unless a test has set another.
std::string programFolder();
// For tests, which run from a test executable: another folder, or nullopt to
// use the executable's folder again.
void setProgramFolder(std::optional<std::string> folder);

} // namespace platform
