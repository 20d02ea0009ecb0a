#pragma once
// Start-up reachability check of a web address, through libcurl with a short
// time-out so that a machine without network does not hold up start-up.
#include <functional>
#include <string>

namespace platform {

// true when `url` answers an HTTP(S) HEAD request within timeoutMs.
bool probeUrl(const std::string& url, long timeoutMs);

// The probe the station uses; tests install one that answers at once.
using InternetProbe = std::function<bool(const std::string& url)>;
void setInternetProbe(InternetProbe probe);
bool internetReachable(const std::string& url);

} // namespace platform
