/*
 * Collects process names from a /proc-style folder. For each all-digit entry, it adds the command
 * name from comm, then adds the file name of the first argument from cmdline when that name
 * differs. runningProcessNames uses the lister from services() when one is set, and /proc
 * otherwise.
 */
#include "ProcessList.h"

#include "Services.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform {

namespace {

// A process may end while it is read (its files then fail with ESRCH, which
// the stream reports by throwing): it counts as gone.
std::string readFile(const std::filesystem::path& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened also reads as empty, so a process that has ended adds no
        // name.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return std::string();
    }
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The last part of a Unix or Windows path.
std::string baseName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
} // namespace

std::vector<std::string> processNamesUnder(const std::string& procRoot) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(procRoot, ec), end;
    if (ec) return names;
    // Errors arrive through error_code, so an iteration error ends the walk and keeps the names
    // found so far.
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string pid = it->path().filename().string();
        if (!allDigits(pid)) continue;
        std::string comm = readFile(it->path() / "comm");
        while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
        if (!comm.empty()) names.push_back(comm);
        const std::string cmdline = readFile(it->path() / "cmdline");
        const std::string argv0 = cmdline.substr(0, cmdline.find('\0'));
        const std::string program = baseName(argv0);
        // argv0 stops at the first NUL and loses its '/' or '\' folders, so "C:\Apps\tool.exe"
        // adds "tool.exe". An empty cmdline adds nothing, and names may repeat across processes.
        if (!program.empty() && program != comm) names.push_back(program);
    }
    return names;
}

std::vector<std::string> runningProcessNames() {
    const ProcessLister lister = services().processLister;
    return lister ? lister() : processNamesUnder("/proc");
}

} // namespace platform
