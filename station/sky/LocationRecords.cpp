/*
 * Reads and appends the named location records in the settings file's locations section, and
 * copies a location between a record and the station state. Each file operation reads the whole
 * file and cuts out the section's lines with splitLines and locationLinesOf. An append builds the
 * full new text and passes it to the atomic writer, so a refusal writes nothing. The damage check
 * reuses decodeLocationRecord, so an append is refused exactly when loading an existing record
 * would fail. Record counts round up, so a record cut short still counts as one.
 */
#include "LocationRecords.h"

#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"
#include "station/core/SettingsFile.h"
#include "station/core/StationState.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace station {

namespace {

// Fixed notation with `decimals` places, "." whatever the locale, as a C++
// stream writes it with std::fixed. The buffer holds the largest double (309
// digits) with its decimals: a record loaded from a hand-edited file may carry
// any finite number, and a short buffer would write unspecified bytes.
std::string fixed(double value, int decimals) {
    char buffer[320 + 16];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // When the buffer is too short, to_chars reports an error code, and that code becomes an
    // exception rather than a truncated field.
    if (r.ec != std::errc()) throw std::length_error("a location number too long to write");
    return std::string(buffer, r.ptr);
}

std::string rightAligned(std::string text, size_t width) {
    // For example, fixed(52.5, 4) is "52.5000", which gets five leading blanks to reach 12
    // columns. Text at least `width` long is returned unchanged.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string lineAt(const std::vector<std::string>& lines, size_t index) {
    // An index past the end reads as empty, which lets a record that is cut short be decoded line
    // by line.
    return index < lines.size() ? lines[index] : std::string();
}

// The section's lines, or nullopt when the file has no locations section.
std::optional<std::vector<std::string>> sectionOf(const std::vector<std::string>& lines) {
    std::vector<std::string> section = locationLinesOf(lines);
    // An empty section leaves the header line last.
    if (section.empty() && (lines.empty() || lines.back() != LocationsMarker)) return std::nullopt;
    return section;
}

std::optional<std::vector<std::string>> sectionOfFile(const std::string& path) {
    const std::optional<std::string> bytes = platform::readFileBytes(path);
    // A file that cannot be read is treated like a file without the section.
    if (!bytes) return std::nullopt;
    return sectionOf(splitLines(*bytes));
}

int recordCount(const std::vector<std::string>& section) {
    // The count rounds up: 0 lines give 0 records, 10 give 1 and 11 give 2.
    return static_cast<int>((section.size() + LocationRecordLines - 1) / LocationRecordLines);
}

const char* const FullListMessage =
    "The list of locations is full: it holds 19 locations, the most the station keeps.\nNo location was added.";

std::string damagedSectionMessage(const std::string& why) {
    return "The list of locations is damaged: " + why + ".\nNo location was added.";
}

// The refusal of an append to this section, or empty.
std::string sectionAppendRefusal(const std::vector<std::string>& section) {
    // Damage is checked before fullness, so a damaged list that is also full reports the damage.
    if (std::string damage = locationSectionDamage(section); !damage.empty()) return damagedSectionMessage(damage);
    // FullListMessage spells out 19 in its text, so that text must change along with
    // MaxLocationRecords.
    if (recordCount(section) >= MaxLocationRecords) return FullListMessage;
    return {};
}

} // namespace

// Copies the same twelve fields that setStationLocation writes back, so the two functions
// round-trip a location.
LocationRecord stationLocation(const StationState& s) {
    LocationRecord r;
    r.Name = s.LocationName;
    r.Latitude = s.Latitude;
    r.Longitude = s.Longitude;
    r.LatitudeDeg = s.LatitudeDeg;
    r.LatitudeMin = s.LatitudeMin;
    r.LatitudeSec = s.LatitudeSec;
    r.LatitudeHemisphere = s.LatitudeHemisphere;
    r.LongitudeDeg = s.LongitudeDeg;
    r.LongitudeMin = s.LongitudeMin;
    r.LongitudeSec = s.LongitudeSec;
    r.LongitudeHemisphere = s.LongitudeHemisphere;
    r.QraLocator = s.QraLocator;
    return r;
}

void setStationLocation(StationState& s, const LocationRecord& r) {
    s.LocationName = r.Name;
    s.Latitude = r.Latitude;
    s.Longitude = r.Longitude;
    s.LatitudeDeg = r.LatitudeDeg;
    s.LatitudeMin = r.LatitudeMin;
    s.LatitudeSec = r.LatitudeSec;
    s.LatitudeHemisphere = r.LatitudeHemisphere;
    s.LongitudeDeg = r.LongitudeDeg;
    s.LongitudeMin = r.LongitudeMin;
    s.LongitudeSec = r.LongitudeSec;
    s.LongitudeHemisphere = r.LongitudeHemisphere;
    s.QraLocator = r.QraLocator;
}

std::string locationNameRefusal(std::string_view name) {
    // The order of checks is line break, then header text, then length. A long name that also
    // holds a line break therefore reports the line break.
    if (name.find_first_of("\r\n") != std::string_view::npos)
        return "ERROR: The name of location must be a single line.";
    if (name == LocationsMarker) return "ERROR: \"SARVENHOLT LOCATIONS\" cannot be the name of a location.";
    // The length is counted in bytes of the string.
    if (name.size() > LocationNameColumns)
        return "ERROR: The name of location can have at most 16 characters.";
    return {};
}

std::string paddedLocationName(std::string name) {
    if (name.size() < LocationNameColumns) name.append(LocationNameColumns - name.size(), ' ');
    return name;
}

std::vector<std::string> encodeLocationRecord(const LocationRecord& r) {
    return {paddedLocationName(r.Name) + rightAligned(fixed(r.Latitude, 4), 12) + rightAligned(fixed(r.Longitude, 4), 12),
            fixed(r.LatitudeDeg, 0),
            fixed(r.LatitudeMin, 0),
            fixed(r.LatitudeSec, 0),
            r.LatitudeHemisphere,
            fixed(r.LongitudeDeg, 0),
            fixed(r.LongitudeMin, 0),
            fixed(r.LongitudeSec, 0),
            r.LongitudeHemisphere,
            r.QraLocator};
}

std::vector<std::string> locationListOf(const std::vector<std::string>& section) {
    std::vector<std::string> list;
    // Takes every tenth line starting from the first, so a trailing partial record still adds its
    // first line.
    for (size_t i = 0; i < section.size(); i += LocationRecordLines) list.push_back(section[i]);
    return list;
}

LocationRecord decodeLocationRecord(const std::vector<std::string>& section, size_t index) {
    const size_t first = index * LocationRecordLines;
    // Lines are numbered from 1 as in the record layout, so line(1) is the head line.
    auto line = [&](size_t n) { return lineAt(section, first + n - 1); };
    LocationRecord r;
    // A line StrToFloat cannot convert throws here, and locationSectionDamage relies on that to
    // detect a bad record.
    r.LatitudeDeg = platform::StrToFloat(line(2));
    r.LatitudeMin = platform::StrToFloat(line(3));
    r.LatitudeSec = platform::StrToFloat(line(4));
    r.LatitudeHemisphere = line(5);
    r.LongitudeDeg = platform::StrToFloat(line(6));
    r.LongitudeMin = platform::StrToFloat(line(7));
    r.LongitudeSec = platform::StrToFloat(line(8));
    r.LongitudeHemisphere = line(9);
    r.QraLocator = line(10);
    const std::string head = line(1);
    // Columns past the end of a short head line read as empty, and substr clips a count that runs
    // past the end. The slices 0-15, 16-27 and 28-39 match the 16 + 12 + 12 layout that
    // encodeLocationRecord writes.
    auto columns = [&head](size_t from, size_t count) { return from < head.size() ? head.substr(from, count) : std::string(); };
    r.Name = columns(0, LocationNameColumns);
    r.Latitude = platform::StrToFloat(columns(16, 12));
    r.Longitude = platform::StrToFloat(columns(28, 12));
    return r;
}

std::string locationSectionDamage(const std::vector<std::string>& section) {
    const size_t records = static_cast<size_t>(recordCount(section));
    for (size_t index = 0; index < records; ++index) {
        const std::string which = "location " + std::to_string(index + 1);
        // Counts the lines left for this record, capped at ten. Only the last record can come up
        // short, because the count rounds up.
        const size_t lines = std::min(section.size() - index * LocationRecordLines, size_t{LocationRecordLines});
        if (lines < LocationRecordLines)
            return which + " has " + std::to_string(lines) + " of its " + std::to_string(LocationRecordLines) + " lines";
        try {
            // The record is decoded only to see whether it throws, and the result is discarded.
            decodeLocationRecord(section, index);
        } catch (const platform::EConvertError& error) {
            return which + " cannot be read: " + error.what();
        }
    }
    return {};
}

std::string positionRefusal(double latitudeDeg, double longitudeDeg) {
    // The negated comparisons make NaN fail the first test, so a NaN latitude is refused with
    // "Must be <= 90".
    if (!(latitudeDeg <= 90)) return "Must be <= 90";
    if (!(latitudeDeg >= -90)) return "Must be >= -90";
    if (!(longitudeDeg <= 180)) return "Must be <= 180";
    if (!(longitudeDeg >= -180)) return "Must be >= -180";
    return {};
}

std::optional<std::vector<std::string>> readLocationList(const std::string& path) {
    const auto section = sectionOfFile(path);
    if (!section) return std::nullopt;
    return locationListOf(*section);
}

int locationRecordCount(const std::string& path) {
    const auto section = sectionOfFile(path);
    return section ? recordCount(*section) : 0;
}

std::string locationAppendRefusal(const std::string& path, std::string_view name) {
    // The name is checked before the file is read. A missing file, or one without a section, gives
    // no refusal here, while appendLocationRecord refuses both.
    if (std::string why = locationNameRefusal(name); !why.empty()) return why;
    const auto section = sectionOfFile(path);
    return section ? sectionAppendRefusal(*section) : std::string();
}

std::string appendLocationRecord(const std::string& path, const LocationRecord& record) {
    if (std::string why = locationNameRefusal(record.Name); !why.empty()) return why;
    std::optional<std::string> bytes = platform::readFileBytes(path);
    if (!bytes) return "The settings file cannot be read.";
    const auto section = sectionOf(splitLines(*bytes));
    if (!section) return "The settings file has no list of locations.";
    if (std::string why = sectionAppendRefusal(*section); !why.empty()) return why;
    // Every byte already there stays; a last line without its line end gets one.
    std::string text = std::move(*bytes);
    // A last line that ends in a bare LF is left as it is; only a missing line end gets CR LF.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    for (const std::string& line : encodeLocationRecord(record)) text += line + "\r\n";
    // The writer's result becomes this function's result, which is empty on success.
    return platform::writeFileAtomically(path, text);
}

std::optional<LocationRecord> readLocationRecord(const std::string& path, size_t index) {
    const auto section = sectionOfFile(path);
    // An index at or past the record count gives nullopt. A last record that is cut short is still
    // decoded, with its missing lines reading as empty.
    if (!section || index >= static_cast<size_t>(recordCount(*section))) return std::nullopt;
    return decodeLocationRecord(*section, index);
}

bool deleteSettingsFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A file that is already absent counts as deleted; otherwise the result is whether
    // QFile::remove succeeded.
    return !file.exists() || file.remove();
}

} // namespace station
