#pragma once
// The update check: fetch the version file from the maker's web site, keep a
// copy beside the program, find its VERSION entry and tell whether the
// installed program is the latest release. Runs off the UI thread; the
// window shows the one message the check returns.
#include "platform/core/Download.h"
#include "platform/core/Services.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

namespace station {

inline constexpr const char* VersionFileName = "sarvenholt_version.txt";

// The value of the first line that, trimmed of blanks and control characters,
// starts with "VERSION=" (upper case), itself trimmed; nullopt without such a
// line. Lines end at CR LF, LF or CR; a UTF-8 or UTF-16 byte-order mark
// selects the encoding.
std::optional<std::string> findVersionEntry(const QByteArray& fileBytes);

// Orders two version texts. Dotted numbers compare part by part as numbers
// (missing parts count as 0: "13.0" equals "13.0.0", "13.10" is after
// "13.9"); texts that are not dotted numbers only compare equal or not, and
// unequal counts as later.
int compareVersions(const std::string& available, const std::string& installed);

using UpdateCheckPlace = platform::UpdateCheckPlace;

// The maker's addresses and the folder of the running executable, unless the
// environment (platform/core/Services.h) names another place.
UpdateCheckPlace updateCheckPlace();

enum class UpdateOutcome { ConnectionFailed, TooLarge, CopyNotWritten, ReadFailed, Invalid, Latest, Newer };

struct UpdateCheckResult {
    UpdateOutcome outcome;
    std::string message; // the text of the one message box
};

using Downloader = std::function<platform::DownloadResult(const std::string& url)>;

// The whole check, one outcome on every path. The copy beside the program
// stays after Latest, Invalid and ReadFailed and is removed otherwise.
UpdateCheckResult checkForUpdate(const UpdateCheckPlace& place, const std::string& installedVersion,
                                 const Downloader& download);

// The real download, with its time-out.
platform::DownloadResult downloadVersionFile(const std::string& url);

} // namespace station
