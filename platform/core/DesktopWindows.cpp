#include "DesktopWindows.h"

#include "Services.h"

namespace platform {

DesktopWindows& desktopWindows() {
    // The environment's stand-in stays alive for the call through this copy's
    // owner: a test keeps it in its ScopedServices for its whole run.
    if (DesktopWindows* own = services().desktopWindows.get()) return *own;
    static NoDesktopWindows none;
    return none;
}

} // namespace platform
