#pragma once
// Start-up reachability check of a web address, through libcurl with a short
// time-out so that a machine without network does not hold up start-up.
#include <functional>
#include <string>

namespace platform {

// true when `url` answers an HTTP(S) HEAD request within timeoutMs.
bool probeUrl(const std::string& url, long timeoutMs);

// The probe the station uses: the environment's (Services.h), else probeUrl
// with the start-up time-out. A probe run on another thread is taken here,
// on the thread that starts it, so it never reads the environment while
// that thread may be changing or ending it.
std::function<bool(const std::string& url)> internetProbe();

} // namespace platform
