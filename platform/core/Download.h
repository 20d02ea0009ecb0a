#pragma once
// Fetches a small file over HTTP(S) or anonymous FTP into memory through
// libcurl, with time-outs and a size cap, for use off the UI thread.
#include <atomic>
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
    // The failure lay in reaching the server or in the transfer itself (no
    // connection, time-out, connection lost), not in an answer of the server.
    bool connectionFailed = false;
};

// Redirects are followed within HTTP(S); an HTTP error status is a failure;
// a body longer than maxBytes is refused.
DownloadResult downloadUrl(const std::string& url, long timeoutMs, size_t maxBytes);

struct FtpRequest {
    std::string host;      // name or address
    int port = 21;
    std::string directory; // absolute, e.g. "/pub/lists/radio"
    std::string fileName;
    std::string user = "anonymous";
    std::string password;
    long connectTimeoutMs = 15000; // up to the server's greeting
    long totalTimeoutMs = 60000;   // the whole exchange
    size_t maxBytes = 0;           // a longer file is refused
    const std::atomic<bool>* cancel = nullptr; // set to end the transfer early
};

// One passive-mode binary download: log in, change to the directory, fetch the
// file, log out.
DownloadResult downloadFtp(const FtpRequest& request);

} // namespace platform
