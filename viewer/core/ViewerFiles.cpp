/*
 * Reads a map file with checks on its kind and size, turns a read that failed into a refused load,
 * writes a loaded map as CSV beside its file, and checks and then deletes a file named in the
 * folder list. readMapFile sets failure or tooLarge when it stops, and only bytes when it
 * succeeds. Deletion runs deletionProblem once for the caller's message and again inside
 * deleteListedFile, just before the remove.
 */
#include "ViewerFiles.h"

#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace terrazoom {

namespace {

// The system's text for an errno value, so these failures read like other system errors.
std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

MapFileRead readMapFile(const QString& path) {
    // Checks run from cheapest to dearest: existence, kind, stated size, then the open and the
    // capped read; each early return leaves bytes empty.
    MapFileRead read;
    const QFileInfo info(path);
    if (!info.exists()) {
        read.failure = reasonOf(ENOENT);
        return read;
    }
    // QFileInfo::isFile follows a link, so a link to a regular file passes; a folder is named with
    // the EISDIR text, and anything else gets a fixed text.
    if (!info.isFile()) {
        read.failure = info.isDir() ? reasonOf(EISDIR) : std::string("Not a regular file");
        return read;
    }
    // The stated size is checked before the open, so a huge file is never read; a file of exactly
    // MaxMapFileBytes (64 MiB) passes.
    if (info.size() > MaxMapFileBytes) {
        read.tooLarge = true;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.failure = file.errorString().toStdString();
        return read;
    }
    // Read one byte more than allowed, so a file that grew since is caught too.
    const QByteArray data = file.read(MaxMapFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        read.failure = file.errorString().toStdString();
        return read;
    }
    // Reached only when the file grew after the size check: the capped read then returns
    // MaxMapFileBytes + 1 bytes.
    if (data.size() > MaxMapFileBytes) {
        read.tooLarge = true;
        return read;
    }
    read.bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return read;
}

MapLoad loadMapFile(const MapFileRead& read) {
    // A read with no failure goes to the parser even when its bytes are empty.
    if (read.failure.empty()) return loadNoiseMap(read.bytes);
    MapLoad load;
    // A failed read gets the status of an unconvertible first line and the parser's message for
    // empty input; detail keeps the raw reason, while error has its whitespace simplified.
    load.status = platform::NoiseMapStatus::KindNotANumber;
    load.error = QString::fromStdString(platform::parseNoiseMapFile({}).error) +
                 QStringLiteral("\nthe file cannot be read: ") + QString::fromStdString(read.failure).simplified();
    load.detail = "the file cannot be read: " + read.failure;
    return load;
}

std::string encodeViewerCsv(const LoadedMap& map) {
    std::string out;
    const MapGrid& g = map.raw;
    if (map.isScan()) {
        for (int row = 1; row <= g.rows(); ++row) {
            for (int col = g.columns(); col >= 1; --col) {
                out += platform::FormatStreamReal(g(col, row));
                if (col > 1) out += ',';
            }
            out += "\r\n";
        }
    } else {
        // Columns are elevation rows, rows azimuth indexes.
        for (int az = 1; az <= g.rows(); ++az) {
            // Each horizon line runs from elevation column E down to 1, with a comma after every
            // value, the last one included.
            for (int el = g.columns(); el >= 1; --el) {
                out += platform::FormatStreamReal(g(el, az));
                out += ',';
            }
            out += "\r\n";
        }
    }
    return out;
}

QString csvExportName(const QString& loadedFileName) {
    QString name = loadedFileName;
    // For example "Scan.NSM" gives "Scan.csv", and "Scan.txt" gives "Scan.txt.csv".
    if (name.endsWith(QStringLiteral(".nsm"), Qt::CaseInsensitive)) name.chop(4);
    return name + QStringLiteral(".csv");
}

QString exportMapCsv(const QString& folder, const QString& loadedFileName, const LoadedMap& map) {
    const QString name = csvExportName(loadedFileName);
    platform::replaceFileContents(QDir(folder).filePath(name).toStdString(), encodeViewerCsv(map));
    return name;
}

std::optional<QString> deletionProblem(const QString& folder, const QString& name) {
    // A plain name has no folder part and no NUL, so the joined path stays inside `folder`.
    const bool plainName = !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
                           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                           !name.contains(QChar(0));
    const QFileInfo info(QDir(folder).filePath(name));
    // isSymLink also accepts a link whose target is gone; a folder fails both tests.
    if (!plainName || !(info.isFile() || info.isSymLink()))
        return QStringLiteral("\"%1\" is no file of the listed folder: nothing was deleted.").arg(name);
    return std::nullopt;
}

std::optional<QString> deleteListedFile(const QString& folder, const QString& name) {
    // Checked again here, so a file that changed since the caller's check is still refused and
    // nothing is removed.
    if (auto problem = deletionProblem(folder, name)) return problem;
    QFile file(QDir(folder).filePath(name));
    if (!file.remove()) return QStringLiteral("\"%1\" could not be deleted: %2").arg(name, file.errorString());
    return std::nullopt;
}

} // namespace terrazoom
