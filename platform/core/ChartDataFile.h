#pragma once
// The chart data file (".noise"): a 104-byte header record, the chart's items
// as 104-byte records and the long texts as CR LF lines. Pure codecs over
// bytes plus the chart's load rules (append or replace, long texts moved to
// the chart's next free slots), so the chart's SaveData/LoadData only move
// bytes to and from disk.
//
// Texts are byte strings, one byte per character (Latin-1), exactly as they
// stand in the file.
#include "ChartData.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int ChartRecordBytes = 104;
constexpr int MaxItemTextBytes = 17; // capacity of a record's Text

// One record, little-endian, zero bytes in padding and unused Text bytes.
// Throws std::invalid_argument for a Text over 17 bytes.
void encodeChartRecord(const TrcChartItem& item, uint8_t* record);
// Decodes one record without checking it (see parseChartData).
TrcChartItem decodeChartRecord(const uint8_t* record);

// The header record of a file with `itemCount` items and `longTextCount`
// long texts.
TrcChartItem chartDataHeader(int32_t itemCount, int32_t longTextCount);

// The whole file. Throws std::invalid_argument for what no file may hold:
// more than 50 long texts, a long text with a CR LF in it, a Text over 17
// bytes.
std::string encodeChartData(const TrcChartData& data);

enum class ChartDataStatus {
    Ok,
    NotChartData, // the header is not "[DATAFORMAT]" with a negative LWid
    Malformed,    // short, counts that the file cannot hold, bad fields
    Unreadable,   // the file cannot be opened or read
};

struct ChartDataParse {
    ChartDataStatus status = ChartDataStatus::Ok;
    std::string error; // why, for the user; empty when Ok
    TrcChartData data; // empty unless Ok
    // The chart's LoadData result: the item count, -2 for NotChartData, -1
    // for any other failure.
    int32_t loadDataResult() const;
};

// Strict parse. A file is accepted only when every count and index fits: the
// header's item count N and long-text count T (0..50) are non-negative, the
// file holds N whole records and then exactly T lines each ended by CR LF,
// every record's enumerations are in range, its Text length is at most 17,
// its layer is 1 or more, a text item's long-text index is 0..50, and there
// are no more text items with a long text than long-text lines. Anything else
// gives an error and no data.
ChartDataParse parseChartData(std::string_view bytes);

// Reads and parses a file (Unreadable when it cannot be read).
ChartDataParse readChartDataFile(const std::string& path);

// Writes a file through a temporary file renamed over the old one. Throws
// EFCreateError when it cannot be written.
void writeChartDataFile(const std::string& path, const TrcChartData& data);

// The chart's load rule applied to a parsed file: the file's items follow the
// chart's (appendIt) or replace them, and the long texts take the chart's next
// free slots in file order, each text item's LWid renumbered to its slot; lines
// that no text item uses are dropped. When the 50 slots are full, a text item
// keeps only its first 15 characters and LWid 0, as when a long text is added
// to a full chart. Returns the number of items added.
// Throws std::invalid_argument, before touching the chart, when the file's
// text items need more long texts than it holds (parseChartData never gives
// such data). On any exception the chart stays as it was.
int32_t mergeChartData(TrcChartData& chart, TrcChartData file, bool appendIt);

} // namespace platform
