#pragma once
// Fetching the daily solar radio flux list by anonymous FTP into the local
// copy "SunFlowNoaa.txt". The copy is replaced only by a list that parses
// whole, through a temporary file renamed over it, so a failed or broken
// download keeps the previous copy. Runs off the UI thread; the window shows
// the one message the fetch returns.
#include <atomic>
#include <optional>
#include <string>

namespace station {

struct SolarFluxSource {
    std::string host;
    int port = 21;
    std::string directory;
    std::string fileName;
    std::string password;
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 60000;
};

// The configured NOAA server, unless a test has set another source.
SolarFluxSource solarFluxSource();
void setSolarFluxSource(std::optional<SolarFluxSource> source);

// "ftp://<host>/pub/lists/radio/rad.txt" (the port only when it is not 21).
std::string solarFluxListAddress(const SolarFluxSource& source);

enum class SolarFluxFetchOutcome { Saved, ConnectionFailed, Refused, ListInvalid, NotSaved };

struct SolarFluxFetch {
    SolarFluxFetchOutcome outcome = SolarFluxFetchOutcome::Saved;
    std::string message; // for the user; empty when Saved
};

inline constexpr const char* SolarFluxConnectionMessage =
    "ERROR accessing NOAA ftp site for real time sun flux data. Please check internet connection or try "
    "later.\nOld solar flux data (if available) will be used.";

// Downloads the list, parses it and, when it parses, writes it to copyPath.
// `cancel` ends a running transfer early (the window closes).
SolarFluxFetch fetchSolarFluxList(const SolarFluxSource& source, const std::string& copyPath,
                                  const std::atomic<bool>* cancel = nullptr);

} // namespace station
