/*
 * Decides whether the web site offers a release newer than the installed one. checkForUpdate
 * deletes any old copy of the version file, downloads it through the given downloader, writes it
 * beside the program and reads that copy back. It then looks for the VERSION line and orders it
 * against the installed version text. Each failure along the way returns at once, with its own
 * outcome and message text.
 */
#include "UpdateCheck.h"

#include "platform/core/FileIO.h"
#include "platform/core/ProgramFolder.h"
#include "station/core/SiteConfig.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <vector>

namespace station {

namespace {

// These limits go to platform::downloadUrl, and the TooLarge message prints the byte cap divided
// by 1024, giving 64.
constexpr long DownloadTimeoutMs = 15000;
constexpr size_t VersionFileMaxBytes = 64 * 1024;

// The byte-order mark is cut off before decoding. Bytes without a mark are read in the local 8-bit
// encoding.
QString decodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    return QString::fromLocal8Bit(bytes);
}

// Every code unit at or below the space (0x20) counts as blank, so tabs, CR and NUL are cut from
// both ends. An all-blank text comes back empty.
QString trimControls(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return s.mid(b, e - b);
}

// Dotted decimal parts, or nothing when the text is not of that form.
std::optional<std::vector<unsigned long long>> versionParts(const std::string& text) {
    std::vector<unsigned long long> parts;
    unsigned long long current = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // At most 18 digits keep a part below 10^18, within unsigned long long, so a 19-digit
            // part rejects the whole text instead of overflowing.
            if (digits >= 18) return std::nullopt;
            current = current * 10 + static_cast<unsigned>(c - '0');
            ++digits;
        } else if (c == '.') {
            // An empty part, as in "13..0" or ".13", makes the text not a version.
            if (digits == 0) return std::nullopt;
            parts.push_back(current);
            current = 0;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    // A trailing dot or an empty text is rejected here. For example, "13.10" gives {13, 10}.
    if (digits == 0) return std::nullopt;
    parts.push_back(current);
    return parts;
}

std::string cannotOpen(const QString& path, const QFile& file) {
    return "Cannot open file \"" + QDir::toNativeSeparators(path).toStdString() + "\". " +
           file.errorString().toStdString();
}
} // namespace

std::optional<std::string> findVersionEntry(const QByteArray& fileBytes) {
    const QString text = decodeText(fileBytes);
    qsizetype start = 0;
    // The bound includes text.size(), so an empty text or a final empty line is still tested. The
    // break below ends the loop.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        const QString line = trimControls(text.mid(start, end - start));
        if (line.startsWith(QStringLiteral("VERSION="), Qt::CaseSensitive))
            return trimControls(line.mid(8)).toStdString();
        if (end >= text.size()) break;
        // CR LF counts as one line end and skips two characters. A lone CR or LF skips one.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return std::nullopt;
}

int compareVersions(const std::string& available, const std::string& installed) {
    const auto a = versionParts(available);
    const auto b = versionParts(installed);
    // When either text is not dotted numbers, "13.0.0-beta" against "13.0.0" gives 1, which counts
    // as newer.
    if (!a || !b) return available == installed ? 0 : 1;
    // For "13.0" against "13.0.0", n is 3 and the missing third part reads as 0, so the result is
    // 0.
    const size_t n = std::max(a->size(), b->size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned long long x = i < a->size() ? (*a)[i] : 0;
        const unsigned long long y = i < b->size() ? (*b)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

UpdateCheckPlace updateCheckPlace() {
    // A place set in the services replaces the built-in addresses and folder.
    if (std::optional<UpdateCheckPlace> place = platform::services().updateCheckPlace) return *place;
    return {site::VersionFileUrl, site::MakerSiteUrl, platform::programFolder()};
}

platform::DownloadResult downloadVersionFile(const std::string& url) {
    return platform::downloadUrl(url, DownloadTimeoutMs, VersionFileMaxBytes);
}

UpdateCheckResult checkForUpdate(const UpdateCheckPlace& place, const std::string& installedVersion,
                                 const Downloader& download) {
    const QString copyPath =
        QDir(QString::fromStdString(place.localFolder)).filePath(QString::fromLatin1(VersionFileName));
    // A copy left by an earlier check is never read.
    if (QFile::exists(copyPath)) QFile::remove(copyPath);

    // The downloader is passed in, so the real download or any other can be used.
    const platform::DownloadResult fetched = download(place.versionFileUrl);
    // An oversized file is reported before the ok flag is looked at.
    if (fetched.tooLarge)
        return {UpdateOutcome::TooLarge, "The Sarvenholt version file on the web site is larger than " +
                                             std::to_string(VersionFileMaxBytes / 1024) +
                                             " KB, so it was not read.\nPlease look for a new version at:\n" +
                                             place.siteUrl};
    if (!fetched.ok)
        return {UpdateOutcome::ConnectionFailed,
                "Error connecting to the Sarvenholt web site.\nPlease check your Internet connection and try again."};

    const std::string notWritten =
        platform::writeFileAtomically(copyPath.toStdString(), std::string_view(fetched.body));
    // writeFileAtomically returns an empty text on success, or the error text otherwise.
    if (!notWritten.empty())
        return {UpdateOutcome::CopyNotWritten,
                "The Sarvenholt version file was downloaded but could not be saved beside the program:\n" +
                    QDir::toNativeSeparators(copyPath).toStdString() + "\n" + notWritten};

    QFile in(copyPath);
    if (!in.open(QIODevice::ReadOnly))
        return {UpdateOutcome::ReadFailed, "Error while reading the Sarvenholt version file:\n" + cannotOpen(copyPath, in)};
    // The saved copy is read instead of fetched.body, so the text that is judged is the text that
    // was stored.
    const QByteArray bytes = in.readAll();
    in.close();

    const std::optional<std::string> available = findVersionEntry(bytes);
    // "VERSION=" with nothing after it counts as no entry.
    if (!available || available->empty())
        return {UpdateOutcome::Invalid, "The Sarvenholt version file is invalid.\nThe VERSION entry was not found."};

    // An older release on the site is no reason to offer it.
    if (compareVersions(*available, installedVersion) <= 0)
        return {UpdateOutcome::Latest, "You have the latest version of Sarvenholt " + installedVersion + "."};

    QFile::remove(copyPath);
    return {UpdateOutcome::Newer, "A newer version of Sarvenholt is available.\n\nInstalled version: " +
                                      installedVersion + "\nAvailable version: " + *available +
                                      "\n\nPlease download it from:\n" + place.siteUrl};
}

} // namespace station
