#pragma once
// The viewer's file operations on the listed folder: the CSV export of a
// loaded map and the deletion of a listed file. No widgets.
#include "NoiseMap.h"

#include <QString>

#include <optional>
#include <string>

namespace terrazoom {

// The largest map file the viewer reads: far above the largest map the
// station writes (a few hundred kB), far below what would strain memory.
constexpr qint64 MaxMapFileBytes = 64ll * 1024 * 1024;

struct MapFileRead {
    std::string bytes; // empty when not readable (the first line is then empty)
    bool tooLarge = false;
    std::string failure; // why it could not be read ("Permission denied"), or empty
};
// The bytes of a noise map file. Only a regular file (or a link to one) is
// read, and only when it holds at most MaxMapFileBytes.
MapFileRead readMapFile(const QString& path);

// A read file loaded as a noise map (loadNoiseMap). One that could not be read
// is refused with the conversion message of its empty first line and the
// line "the file cannot be read: <reason>" after it.
MapLoad loadMapFile(const MapFileRead& read);

// The export of a loaded map, one grid row a line, CR LF after every line,
// numbers as a C++ stream writes them by default (6 significant digits).
// Scan: elevation index 1 to 5, each line the readings at azimuth index 5 down
// to 1, "," between them. Horizon: azimuth index 1 to A, each line the
// readings of elevation row E down to 1, each followed by ",".
std::string encodeViewerCsv(const LoadedMap& map);

// The export's name: the loaded file's name with ".csv" in place of ".nsm"
// (".csv" added to any other name).
QString csvExportName(const QString& loadedFileName);

// Writes the export beside the loaded file (`folder` is the loaded file's)
// through a temporary file renamed over an old one; returns the name written.
// Throws EFCreateError when it cannot be written.
QString exportMapCsv(const QString& folder, const QString& loadedFileName, const LoadedMap& map);

// Why `name` cannot be deleted from `folder`, or nothing when it can: only a
// plain file name (no folder part, not "." or "..") of a file that is there.
std::optional<QString> deletionProblem(const QString& folder, const QString& name);

// Deletes the file; the reason when it could not be deleted, else nothing.
std::optional<QString> deleteListedFile(const QString& folder, const QString& name);

} // namespace terrazoom
