#pragma once
// The environment of services the process runs in: the receiver driver, the
// audio output, the Internet probe, the process list, the end of program,
// the console, the dialogs, the launcher, the update-check place, the
// program folder, the wall clock, the other programs' windows and a
// thread's wait for a processor. Each left empty means the real one. The
// program runs in the empty environment; a test installs its own as a whole
// with ScopedServices and gets the previous one back at its end, so no test
// leaves a stand-in behind.
#include "ProcessorWait.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ReceiverDriver;
class AudioOutput;
class Clock;    // DateTime.h
class Dialogs;  // platform/gui
class Launcher; // platform/gui
class DesktopWindows; // DesktopWindows.h

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
using InternetProbe = std::function<bool(const std::string& url)>;
using ProcessLister = std::function<std::vector<std::string>()>;

// Where the update check fetches the version file, the site it names to the
// user and the folder where it keeps its copy.
struct UpdateCheckPlace {
    std::string versionFileUrl;
    std::string siteUrl;
    std::string localFolder;
};

struct Services {
    std::shared_ptr<ReceiverDriver> receiver;      // librtlsdr
    AudioOutputFactory audioOutput;                // the ALSA "default" device
    InternetProbe internetProbe;                   // a libcurl HEAD request
    ProcessLister processLister;                   // /proc
    std::function<void(int)> programTerminator;    // runs before the process ends; may throw instead
    std::FILE* console = nullptr;                  // standard output
    std::shared_ptr<Dialogs> dialogs;              // message boxes
    std::shared_ptr<Launcher> launcher;            // the desktop
    std::optional<UpdateCheckPlace> updateCheckPlace; // the maker's site and the program folder
    std::optional<std::string> programFolder;      // the running executable's folder
    std::shared_ptr<Clock> clock;                  // the system clock and time zone
    std::shared_ptr<DesktopWindows> desktopWindows; // other programs' windows: none on Linux
    // A thread's wait for a processor so far and whether it wants one now
    // (ProcessorWait.h), by its Linux thread id; none when it is gone.
    std::function<std::optional<ThreadSchedule>(int tid)> threadSchedule; // /proc/self/task/<tid>/
};

// A copy of the current environment; any thread.
Services services();
// Replaces the whole environment; any thread.
void setServices(Services services);

class ScopedServices {
public:
    explicit ScopedServices(Services services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services previous_;
};

} // namespace platform
