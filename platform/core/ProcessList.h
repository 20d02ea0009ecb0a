#pragma once
// Names of the running processes, read from /proc: each process's command
// name and the file name of its first argument (a Windows program run under
// Wine shows its ".exe" name there, whatever its folder).
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Every name found under `procRoot`; an unreadable folder gives none.
std::vector<std::string> processNamesUnder(const std::string& procRoot);

// The names the station looks at: the environment's list (Services.h), else
// those under /proc.
std::vector<std::string> runningProcessNames();

} // namespace platform
