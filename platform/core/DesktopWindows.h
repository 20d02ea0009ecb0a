#pragma once
// The windows of other programs on the desktop, as far as the station may
// find and press their buttons (the GO clicker presses PstRotator's GO).
// On Linux no window of another program can be enumerated or sent a click,
// so the desktop of the running program lists no windows: every search finds
// nothing. Tests install a desktop of their own through Services.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using WindowHandle = uint64_t; // 0: none

// A child window (control) of a top-level window.
struct ChildWindow {
    WindowHandle handle = 0;
    std::string className;
    int32_t controlId = 0;
    int32_t width = 0, height = 0; // window rectangle, pixels
    bool visible = false;
    bool enabled = false;
};

struct TopLevelWindow {
    WindowHandle handle = 0;
    std::vector<ChildWindow> children; // at every depth, in the system's order
};

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    // The top-level windows in the system's order.
    virtual std::vector<TopLevelWindow> topLevelWindows() = 0;
    // Shows the window in its normal size if it was minimised and makes it
    // the foreground window. The outcome is not reported.
    virtual void restoreAndRaise(WindowHandle topLevel) = 0;
    // Presses the button as a mouse would: a click message that is waited
    // for, then left button down and up at client point (6, 6). The outcome
    // is not reported.
    virtual void click(WindowHandle button) = 0;
};

// What Linux offers: no window of another program.
class NoDesktopWindows final : public DesktopWindows {
public:
    std::vector<TopLevelWindow> topLevelWindows() override { return {}; }
    void restoreAndRaise(WindowHandle) override {}
    void click(WindowHandle) override {}
};

// The environment's desktop (Services.h), else NoDesktopWindows.
DesktopWindows& desktopWindows();

} // namespace platform
