/*
 * Checks reachability with a libcurl request that fetches no body, bounded by one time-out for
 * both the connection and the transfer.
 */
#include "NetProbe.h"

#include "Download.h"
#include "Services.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {
constexpr long StartupProbeTimeoutMs = 3000;
} // namespace

bool probeUrl(const std::string& url, long timeoutMs) {
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // Without signals, libcurl can time out on any thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Redirects are followed, and any transfer error or time-out counts as not reachable.
    return rc == CURLE_OK;
}

std::function<bool(const std::string& url)> internetProbe() {
    // An environment probe that is set takes precedence; the fallback captures nothing, so it can
    // run on any thread.
    if (InternetProbe probe = services().internetProbe) return probe;
    return [](const std::string& url) { return probeUrl(url, StartupProbeTimeoutMs); };
}

} // namespace platform
