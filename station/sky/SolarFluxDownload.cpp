/*
 * Fetches the flux list over FTP, checks it with parseSolarFluxList and only then writes it over
 * the local copy. Each failure maps to one outcome and a user message ending with the note that
 * old data stays in use. The source is the site configuration unless setSolarFluxSource has stored
 * an override. The override is shared across threads under a mutex.
 */
#include "SolarFluxDownload.h"

#include "platform/core/Download.h"
#include "platform/core/FileIO.h"
#include "station/core/SiteConfig.h"
#include "station/sky/SolarFlux.h"

#include <mutex>

namespace station {

namespace {
std::mutex sourceMutex;
std::optional<SolarFluxSource> sourceOverride;

constexpr const char* KeepOldCopy = "\nOld solar flux data (if available) will be used.";
} // namespace

SolarFluxSource solarFluxSource() {
    {
        // The lock covers only the override. The default is built outside it, from site constants.
        std::lock_guard lock(sourceMutex);
        if (sourceOverride) return *sourceOverride;
    }
    SolarFluxSource s;
    s.host = site::SolarFluxFtpHost;
    s.port = site::SolarFluxFtpPort;
    s.directory = site::SolarFluxFtpDirectory;
    s.fileName = site::SolarFluxFtpFile;
    s.password = site::AnonymousFtpPassword;
    return s;
}

void setSolarFluxSource(std::optional<SolarFluxSource> source) {
    std::lock_guard lock(sourceMutex);
    // Passing nullopt restores the configured server.
    sourceOverride = std::move(source);
}

std::string solarFluxListAddress(const SolarFluxSource& source) {
    std::string address = "ftp://" + source.host;
    if (source.port != 21) address += ":" + std::to_string(source.port);
    if (source.directory.empty() || source.directory.front() != '/') address += "/";
    address += source.directory;
    if (address.back() != '/') address += "/";
    return address + source.fileName;
}

SolarFluxFetch fetchSolarFluxList(const SolarFluxSource& source, const std::string& copyPath,
                                  const std::atomic<bool>* cancel) {
    platform::FtpRequest request;
    request.host = source.host;
    request.port = source.port;
    request.directory = source.directory;
    request.fileName = source.fileName;
    request.password = source.password;
    request.connectTimeoutMs = source.connectTimeoutMs;
    request.totalTimeoutMs = source.totalTimeoutMs;
    // The transfer and the parser share one size bound.
    request.maxBytes = SolarFluxListMaxBytes;
    request.cancel = cancel;
    const platform::DownloadResult fetched = platform::downloadFtp(request);
    if (!fetched.ok) {
        if (fetched.connectionFailed) return {SolarFluxFetchOutcome::ConnectionFailed, SolarFluxConnectionMessage};
        return {SolarFluxFetchOutcome::Refused,
                "ERROR : NOAA ftp site did not deliver the sun flux data:\n" + fetched.error + KeepOldCopy};
    }
    const SolarFluxParse parsed = parseSolarFluxList(fetched.body);
    if (!parsed.list)
        return {SolarFluxFetchOutcome::ListInvalid,
                "ERROR : The sun flux data from the NOAA ftp site is not valid:\n" + parsed.error + KeepOldCopy};
    // The fetched bytes are written unchanged, not rebuilt from the parsed list. An empty result
    // means the write succeeded.
    const std::string failure = platform::writeFileAtomically(copyPath, fetched.body);
    if (!failure.empty())
        return {SolarFluxFetchOutcome::NotSaved,
                "ERROR : unable to save the Sun flux data file " + copyPath + ":\n" + failure + KeepOldCopy};
    return {};
}

} // namespace station
