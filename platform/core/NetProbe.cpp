#include "NetProbe.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {
std::once_flag curlInit;
std::mutex probeMutex;
InternetProbe currentProbe;
constexpr long StartupProbeTimeoutMs = 3000;
} // namespace

bool probeUrl(const std::string& url, long timeoutMs) {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}

void setInternetProbe(InternetProbe probe) {
    std::lock_guard lock(probeMutex);
    currentProbe = std::move(probe);
}

bool internetReachable(const std::string& url) {
    InternetProbe probe;
    {
        std::lock_guard lock(probeMutex);
        probe = currentProbe;
    }
    if (probe) return probe(url);
    return probeUrl(url, StartupProbeTimeoutMs);
}

} // namespace platform
