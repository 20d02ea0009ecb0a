#pragma once
// The station's named locations: records of ten lines in the settings file's
// locations section (after "SARVENHOLT LOCATIONS"), back to back, only ever
// appended. Line 1 is the name padded to 16 characters and the latitude and
// longitude right-aligned in 12 characters with 4 decimals (also the text the
// location list shows); lines 2-4 and 6-8 the degrees, minutes and seconds
// of latitude and longitude as whole magnitudes, lines 5 and 9 the
// hemisphere letters, line 10 the locator. CR LF ends every line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station {

struct StationState;

inline constexpr int LocationRecordLines = 10;
// The main window keeps the section in 199 line slots.
inline constexpr int MaxLocationRecords = 19;
inline constexpr size_t LocationNameColumns = 16;

// One location as the station holds it (and as a record carries it).
struct LocationRecord {
    std::string Name;
    double Latitude = 0, Longitude = 0; // decimal degrees, north and east positive
    double LatitudeDeg = 0, LatitudeMin = 0, LatitudeSec = 0; // magnitudes
    std::string LatitudeHemisphere;                           // "N" or "S"
    double LongitudeDeg = 0, LongitudeMin = 0, LongitudeSec = 0;
    std::string LongitudeHemisphere; // "E" or "W"
    std::string QraLocator;
};

LocationRecord stationLocation(const StationState& state);
// Writes every location field of the station, the name included.
void setStationLocation(StationState& state, const LocationRecord& location);

// Why a name cannot go into a record, or empty: longer than 16 characters
// (its numbers would leave columns 17-40 and the record could never be
// loaded), equal to the section's header line, or holding a line break.
std::string locationNameRefusal(std::string_view name);

// The name padded with blanks to 16 characters (longer names unchanged).
std::string paddedLocationName(std::string name);

// The ten lines of a record, without line ends.
std::vector<std::string> encodeLocationRecord(const LocationRecord& record);

// Line 1 of every record of a section, in file order (a record cut short
// still shows its first line).
std::vector<std::string> locationListOf(const std::vector<std::string>& sectionLines);

// Record `index` (from 0) of a section. Missing lines read as empty; a
// number that does not convert throws EConvertError with the class
// library's message. The name is columns 1-16 with its blanks.
LocationRecord decodeLocationRecord(const std::vector<std::string>& sectionLines, size_t index);

// Why the section cannot be read whole by the record rules, or empty: a
// record cut short (the section's lines are no whole number of records), or
// a record whose numbers do not convert, as loading it would report.
std::string locationSectionDamage(const std::vector<std::string>& sectionLines);

// Why a loaded or entered position cannot be the station's, or empty: the
// window's range messages ("Must be <= 90", ...).
std::string positionRefusal(double latitudeDeg, double longitudeDeg);

// --- The settings file at `path` (operations keep every other byte as is).

// Line 1 of every record; nullopt when the file cannot be read or has no
// locations section.
std::optional<std::vector<std::string>> readLocationList(const std::string& path);

// Number of records (a record cut short counts); 0 without a file.
int locationRecordCount(const std::string& path);

// Why a record with this name cannot be appended now, or empty: the name's
// refusal, a damaged section (a record behind it would be misread), or a
// list that already holds 19 records.
std::string locationAppendRefusal(const std::string& path, std::string_view name);

// Appends one record to the file through the atomic writer. Returns empty on
// success, else the reason; nothing is written when the name is refused, the
// section is damaged, the list is full, or the file is missing or has no
// locations section.
std::string appendLocationRecord(const std::string& path, const LocationRecord& record);

// Record `index` of the file; nullopt when the file cannot be read, has no
// locations section or fewer records. Throws as decodeLocationRecord.
std::optional<LocationRecord> readLocationRecord(const std::string& path, size_t index);

// Removes the settings file. False when a file is there and stays.
bool deleteSettingsFile(const std::string& path);

} // namespace station
