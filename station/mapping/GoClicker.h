#pragma once
// The GO clicker's poll: it watches the rotator azimuth the noise horizon
// window shows and, whenever its whole-degree value has not changed since
// the previous poll, logs a line and presses the GO button in PstRotator's
// window through the desktop service (platform/core/DesktopWindows.h). On
// Linux the desktop lists no windows of other programs: no button is found
// and the poll only logs its line.
#include "platform/core/DesktopWindows.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace station::clicker {

// PstRotator's GO button as its window class, control identifier and size
// (pixels) give it away.
inline constexpr const char* GoButtonClassName = "ThunderRT6CommandButton";
constexpr int32_t GoButtonId = 29;
constexpr int32_t GoButtonWidth = 45;
constexpr int32_t GoButtonHeight = 33;
// The class name is read into a buffer of this many characters, the last
// one its terminator.
constexpr int ClassNameBufferChars = 128;

// The default polling interval, ms, as the window shows it.
inline constexpr const char* DefaultIntervalText = "10000";

bool isGoButton(const platform::ChildWindow& window);

struct GoButton {
    platform::WindowHandle button = 0;
    platform::WindowHandle topLevel = 0;
};
// The first matching button of the first top-level window that holds one.
std::optional<GoButton> findGoButton(platform::DesktopWindows& desktop);

// "Stop #" n "Mis. =" distance "AZ =" azimuth, no blanks added; the numbers
// in the general form of their single-precision values (124.4 shows as
// 124.400001525879).
QString clickerLogLine(int32_t stopNumber, float flashDistanceDeg, float rotatorAzimuthDeg);

struct PollResult {
    bool toggleLed = false;       // the whole-degree azimuth moved
    std::optional<QString> logLine;
    bool pressed = false;         // GO was found and pressed
};

// The clicker's values, one set for the whole program run.
class GoClicker {
public:
    // "Clicker GO" and "Stop": presses are numbered from 1 again.
    void Restart() { StopNumber = 1; }

    // One poll. `azimuthText`: the horizon window's azimuth text, none when
    // it could not be read; a text that is no number leaves the last value.
    PollResult Poll(const std::optional<QString>& azimuthText, float flashDistanceDeg, float rotatorAzimuthDeg,
                    platform::DesktopWindows& desktop);

    int32_t StopNumber = 0;     // the number after "Stop #"
    int32_t LastAzimuth = 0;    // whole degrees at the previous poll
    double PolledAzimuth = 0;   // the last number read
};

} // namespace station::clicker
