#pragma once
// Fetches a small file over HTTP or HTTPS into memory through libcurl, with
// time-outs and a size cap, for use off the UI thread.
#include <cstddef>
#include <string>

namespace platform {

// libcurl's global set-up, done once for the process before the first
// transfer of any kind (downloads, the Internet probe).
void initCurlOnce();

struct DownloadResult {
    bool ok = false;
    std::string body;  // the file's bytes when ok
    std::string error; // libcurl's reason otherwise
    bool tooLarge = false; // the body was longer than the cap (never ok)
};

// Redirects are followed within HTTP(S); an HTTP error status is a failure;
// a body longer than maxBytes is refused.
DownloadResult downloadUrl(const std::string& url, long timeoutMs, size_t maxBytes);

} // namespace platform
