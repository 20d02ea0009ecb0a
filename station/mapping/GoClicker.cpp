/*
 * Decides at each poll whether the rotator azimuth has stood still and, if it has, finds and
 * presses a matching button among the desktop's windows. Poll turns the azimuth text into
 * PolledAzimuth, cuts it to whole degrees and compares the result with LastAzimuth from the
 * previous poll. A change only asks the caller to toggle the lamp. No change yields a log line
 * and, when findGoButton matches a child window through isGoButton, a raise of its top-level
 * window, a click and a higher StopNumber. The fields carry state between polls, so polls must
 * come one at a time.
 */
#include "GoClicker.h"

#include "platform/core/NumberFormat.h"

#include <cmath>
#include <limits>

namespace station::clicker {

bool isGoButton(const platform::ChildWindow& w) {
    // The name is cut to ClassNameBufferChars - 1 characters, as a terminated buffer would hold
    // it, so only its first 127 characters are compared.
    const std::string name = w.className.substr(0, ClassNameBufferChars - 1);
    return name == GoButtonClassName && w.controlId == GoButtonId && w.width == GoButtonWidth &&
           w.height == GoButtonHeight && w.visible && w.enabled;
}

std::optional<GoButton> findGoButton(platform::DesktopWindows& desktop) {
    for (const platform::TopLevelWindow& top : desktop.topLevelWindows())
        for (const platform::ChildWindow& child : top.children)
            if (isGoButton(child)) {
                // The first match with a zero handle ends the search with none; later windows are
                // not tried.
                if (child.handle == 0 || top.handle == 0) return std::nullopt;
                return GoButton{child.handle, top.handle};
            }
    return std::nullopt;
}

QString clickerLogLine(int32_t stopNumber, float flashDistanceDeg, float rotatorAzimuthDeg) {
    return QStringLiteral("Stop #") + QString::number(stopNumber) + QStringLiteral("Mis. =") +
           QString::fromStdString(platform::FloatToStr(static_cast<double>(flashDistanceDeg))) +
           QStringLiteral("AZ =") + QString::fromStdString(platform::FloatToStr(static_cast<double>(rotatorAzimuthDeg)));
}

namespace {

// Cut toward zero, held to the int range.
int32_t wholeDegrees(double value) {
    // For example, 3.7 gives 3 and -3.7 gives -3, so every value from -0.99 to 0.99 gives 0.
    const double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

} // namespace

PollResult GoClicker::Poll(const std::optional<QString>& azimuthText, float flashDistanceDeg, float rotatorAzimuthDeg,
                           platform::DesktopWindows& desktop) {
    if (azimuthText) {
        const auto value = platform::TryStrToFloat(azimuthText->toStdString());
        // No text, text that is no number, or an infinite or NaN value keeps the previous
        // PolledAzimuth, so the comparison below repeats the last reading.
        if (value && std::isfinite(*value)) PolledAzimuth = *value;
    }
    // Readings of 124.4 and then 124.9 both give 124, so there is no move and GO is pressed.
    // Readings of 124.9 and then 125.1 give 124 and 125, which counts as a move.
    const int32_t now = wholeDegrees(PolledAzimuth);
    const int32_t previous = LastAzimuth;
    LastAzimuth = now;

    PollResult result;
    // LastAzimuth starts at 0, so a first poll at any azimuth that does not cut to 0 only toggles
    // the lamp.
    if (now != previous) {
        result.toggleLed = true;
        return result;
    }
    // The line is made before the search, so it is returned even when no button is found.
    result.logLine = clickerLogLine(StopNumber, flashDistanceDeg, rotatorAzimuthDeg);
    const auto button = findGoButton(desktop);
    if (!button) return result;
    desktop.restoreAndRaise(button->topLevel);
    desktop.click(button->button);
    // StopNumber counts only presses that were made.
    ++StopNumber;
    result.pressed = true;
    return result;
}

} // namespace station::clicker
