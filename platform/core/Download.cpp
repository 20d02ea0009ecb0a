/*
 * Fetches one file into memory with libcurl, either from an HTTP or HTTPS URL or from an FTP
 * server. Both downloads follow the same path: create an easy handle, route received bytes through
 * collect into a Sink capped at a byte limit, run the transfer, free the handle, and on failure
 * clear the body and fill in the error text. initCurlOnce runs libcurl's global setup once before
 * any handle is created. The FTP download builds an absolute URL from the request. It can be
 * stopped through an atomic flag that the progress callback reads, and it also reports whether a
 * failure came from the connection.
 */
#include "Download.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

// The target that collect appends to; overflowed records that the byte limit, rather than another
// write error, stopped the transfer.
struct Sink {
    std::string* body;
    size_t maxBytes;
    bool overflowed = false;
};

// Write callback. Returning fewer than size*count bytes makes curl_easy_perform fail with
// CURLE_WRITE_ERROR. Example: with a body of 900 bytes, maxBytes 1000 and a 200-byte chunk, 1100 >
// 1000, so nothing is appended and overflowed is set.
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

// std::call_once makes the global setup run once, even when downloads start on several threads at
// the same time.
void initCurlOnce() {
    static std::once_flag done;
    std::call_once(done, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadResult downloadUrl(const std::string& url, long timeoutMs, size_t maxBytes) {
    initCurlOnce();
    DownloadResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not be started";
        return result;
    }
    // libcurl writes its detailed message here; when it stays empty, the short text from
    // curl_easy_strerror is used instead.
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink{&result.body, maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only HTTP and HTTPS are allowed, both for the first URL and for each of at most 5 redirects.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // An HTTP status of 400 or more fails the transfer instead of collecting the error page as the
    // body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // The same timeoutMs bounds both the connection and the whole transfer.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // A server that announces a size above maxBytes is refused before the body arrives; collect
    // enforces the limit when no size is announced.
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

namespace {
// Percent-encodes all but the unreserved characters and the path's slashes.
std::string encodePath(const std::string& path) {
    // Each byte outside the kept set becomes % and two upper-case hex digits, so a space (0x20)
    // gives %20.
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

// Progress callback: a non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, so
// setting the flag stops the download at the next progress call.
int cancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

// Network and server failures; a cancelled transfer counts here too. A refused login or a missing
// file falls to the default case.
bool isConnectionFailure(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_ABORTED_BY_CALLBACK:
        return true;
    default:
        return false;
    }
}
} // namespace

DownloadResult downloadFtp(const FtpRequest& request) {
    initCurlOnce();
    DownloadResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not be started";
        return result;
    }
    // "%2F" makes the directory absolute; one CWD takes the whole path.
    std::string directory = request.directory;
    while (!directory.empty() && directory.front() == '/') directory.erase(0, 1);
    while (!directory.empty() && directory.back() == '/') directory.pop_back();
    const std::string url = "ftp://" + request.host + ":" + std::to_string(request.port) + "/%2F" +
                            encodePath(directory) + (directory.empty() ? "" : "/") + encodePath(request.fileName);
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink{&result.body, request.maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    // One CWD to the whole directory, then retrieval of the file.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // No CURLOPT_FTPPORT: the data connection is passive, opened by us.
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // image type: the bytes as stored
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Progress callbacks are off by default, so NOPROGRESS must be 0 for cancelled to be called at
    // all.
    if (request.cancel) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, cancelled);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.cancel);
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    result.ok = rc == CURLE_OK;
    if (!result.ok) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(rc);
        result.tooLarge = rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && sink.overflowed);
        result.connectionFailed = isConnectionFailure(rc);
        // A failed result never carries the partial bytes received before the failure.
        result.body.clear();
    }
    return result;
}

} // namespace platform
