#pragma once
// Fetches a small file over HTTP or HTTPS into memory through libcurl, with
// time-outs and a size cap, for use off the UI thread.
#include <cstddef>
#include <string>

namespace platform {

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
