#include "Download.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {
std::once_flag curlInit;

struct Sink {
    std::string* body;
    size_t maxBytes;
    bool overflowed = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body->size() + n > sink->maxBytes) {
        sink->overflowed = true;
        return 0; // aborts the transfer
    }
    sink->body->append(data, n);
    return n;
}
} // namespace

DownloadResult downloadUrl(const std::string& url, long timeoutMs, size_t maxBytes) {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    DownloadResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not be started";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink{&result.body, maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    result.ok = rc == CURLE_OK;
    if (!result.ok) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(rc);
        result.body.clear();
        // The server announced a larger file, or sent more than announced.
        result.tooLarge = rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && sink.overflowed);
    }
    return result;
}

} // namespace platform
