/*
 * Converts chart data to and from a flat little-endian file: a header record carrying the item and
 * long-text counts, one fixed-size record per item, then each long text ended by CR LF.
 * parseChartData checks every field that decodeChartRecord would take blindly and reports
 * Malformed or NotChartData instead of throwing. The encoders throw invalid_argument on data the
 * format cannot hold. readChartDataFile and writeChartDataFile wrap file access around them, and
 * mergeChartData renumbers a parsed file's long-text slots before placing it in a chart.
 */
#include "ChartDataFile.h"

#include "FileIO.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

// Record layout: byte offsets of the fields.
enum Offset : int {
    // Fields sit at fixed byte offsets, and the gaps between them stay zero from the memset in
    // encodeChartRecord. The text field is a length byte at OffText followed by its characters, up
    // to OffParam1.
    OffX = 0, OffY = 8, OffX2 = 16, OffY2 = 24,
    OffColor = 32, OffFillColor = 36, OffShadowColor = 40, OffHiLightColor = 44,
    OffPenStyle = 48, OffTag = 52, OffLWid = 56, OffItemClass = 60, OffItemKind = 61,
    OffLayer = 64, OffTransp = 68, OffFrameStyle = 69, OffText = 70,
    OffParam1 = 88, OffParam2 = 92, OffParam3 = 96, OffCoordMode = 100,
};

constexpr std::string_view HeaderText = "[DATAFORMAT]";
// Written as -2; the reader accepts any negative LWid in the header.
constexpr int32_t HeaderLWid = -2;

// The highest known enum values; parseChartData rejects any record byte above them.
constexpr uint8_t LastItemKind = static_cast<uint8_t>(TrcItem::tkCursorHoriz);
constexpr uint8_t LastCoordMode = static_cast<uint8_t>(TCoordMode::cmXWorldYScreen);
constexpr uint8_t LastPenStyle = static_cast<uint8_t>(TPenStyle::psAlternate);
constexpr uint8_t LastFrameStyle = static_cast<uint8_t>(TFrameStyle::fsEngraved);

// Least significant byte first, whatever the machine's byte order.
void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putI32(uint8_t* p, int32_t v) { putU32(p, static_cast<uint32_t>(v)); }
void putF64(uint8_t* p, double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}
uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t getI32(const uint8_t* p) { return static_cast<int32_t>(getU32(p)); }
double getF64(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(p[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

bool isTextItem(const TrcChartItem& item) {
    return item.ItemKind == TrcItem::tkText || item.ItemKind == TrcItem::tkTextOfs;
}

ChartDataParse failure(ChartDataStatus status, std::string why) {
    ChartDataParse p;
    p.status = status;
    p.error = std::move(why);
    return p;
}

ChartDataParse malformed(std::string why) { return failure(ChartDataStatus::Malformed, std::move(why)); }

constexpr qint64 MaxChartDataFileBytes = qint64(1) << 30;

// Items are numbered from 1 in messages.
std::string itemWhere(int64_t index) { return "item " + std::to_string(index + 1); }

} // namespace

void encodeChartRecord(const TrcChartItem& item, uint8_t* r) {
    if (item.Text.size() > static_cast<size_t>(MaxItemTextBytes))
        throw std::invalid_argument("chart item text longer than 17 characters");
    // Zeroing first makes unused bytes, the rest of the text field included, the same on every
    // write.
    std::memset(r, 0, ChartRecordBytes);
    putF64(r + OffX, item.x);
    putF64(r + OffY, item.y);
    putF64(r + OffX2, item.x2);
    putF64(r + OffY2, item.y2);
    putI32(r + OffColor, item.Color);
    putI32(r + OffFillColor, item.FillColor);
    putI32(r + OffShadowColor, item.ShadowColor);
    putI32(r + OffHiLightColor, item.HiLightColor);
    r[OffPenStyle] = static_cast<uint8_t>(item.PenStyle);
    putI32(r + OffTag, item.Tag);
    putI32(r + OffLWid, item.LWid);
    r[OffItemClass] = item.ItemClass;
    r[OffItemKind] = static_cast<uint8_t>(item.ItemKind);
    putI32(r + OffLayer, item.Layer);
    r[OffTransp] = item.Transp;
    r[OffFrameStyle] = static_cast<uint8_t>(item.FrameStyle);
    // The text length byte; the size check above keeps it within the field.
    r[OffText] = static_cast<uint8_t>(item.Text.size());
    std::memcpy(r + OffText + 1, item.Text.data(), item.Text.size());
    putI32(r + OffParam1, item.Param1);
    putI32(r + OffParam2, item.Param2);
    putI32(r + OffParam3, item.Param3);
    r[OffCoordMode] = static_cast<uint8_t>(item.CoordMode);
}

TrcChartItem decodeChartRecord(const uint8_t* r) {
    TrcChartItem item;
    item.x = getF64(r + OffX);
    item.y = getF64(r + OffY);
    item.x2 = getF64(r + OffX2);
    item.y2 = getF64(r + OffY2);
    item.Color = getI32(r + OffColor);
    item.FillColor = getI32(r + OffFillColor);
    item.ShadowColor = getI32(r + OffShadowColor);
    item.HiLightColor = getI32(r + OffHiLightColor);
    item.PenStyle = static_cast<TPenStyle>(r[OffPenStyle]);
    item.Tag = getI32(r + OffTag);
    item.LWid = getI32(r + OffLWid);
    item.ItemClass = r[OffItemClass];
    item.ItemKind = static_cast<TrcItem>(r[OffItemKind]);
    item.Layer = getI32(r + OffLayer);
    item.Transp = r[OffTransp];
    item.FrameStyle = static_cast<TFrameStyle>(r[OffFrameStyle]);
    // The length byte is clamped so a bad value never reads past the text field. Enum bytes are
    // taken as they are, so callers with untrusted input check them first, as parseChartData does.
    const size_t length = std::min<size_t>(r[OffText], MaxItemTextBytes);
    item.Text.assign(reinterpret_cast<const char*>(r + OffText + 1), length);
    item.Param1 = getI32(r + OffParam1);
    item.Param2 = getI32(r + OffParam2);
    item.Param3 = getI32(r + OffParam3);
    item.CoordMode = static_cast<TCoordMode>(r[OffCoordMode]);
    return item;
}

TrcChartItem chartDataHeader(int32_t itemCount, int32_t longTextCount) {
    TrcChartItem header;
    ClearChartItem(header);
    header.Text = std::string(HeaderText);
    header.LWid = HeaderLWid;
    // The reader relies on these two counts to size the item records and the long-text section.
    header.Param1 = itemCount;
    header.Param2 = longTextCount;
    return header;
}

std::string encodeChartData(const TrcChartData& data) {
    const TrcChartItemList& items = data.DataContainer;
    if (data.LongTextsData.size() > static_cast<size_t>(MaxLongTexts))
        throw std::invalid_argument("more than 50 long texts");
    // The header stores the count as an int32.
    if (items.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::invalid_argument("too many chart items");
    std::string out;
    // The header plus one record per item are sized at once; the long texts are appended after
    // them.
    out.resize((items.size() + 1) * ChartRecordBytes);
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    encodeChartRecord(chartDataHeader(data.NumChartItems(), data.NumLongTextsData()), p);
    for (const TrcChartItem& item : items) {
        p += ChartRecordBytes;
        encodeChartRecord(item, p);
    }
    for (const std::string& text : data.LongTextsData) {
        // A CR LF inside a text would split it in two on reading; a lone CR or LF passes.
        if (text.find("\r\n") != std::string::npos) throw std::invalid_argument("long text holds a line end");
        out += text;
        out += "\r\n";
    }
    return out;
}

int32_t ChartDataParse::loadDataResult() const {
    // Gives the item count on success, -2 for a file of another kind and -1 for any other failure.
    switch (status) {
    case ChartDataStatus::Ok:
        return data.NumChartItems();
    case ChartDataStatus::NotChartData:
        return -2;
    default:
        return -1;
    }
}

ChartDataParse parseChartData(std::string_view bytes) {
    const auto* base = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    if (size < static_cast<size_t>(ChartRecordBytes))
        return malformed("the file is shorter than its header (" + std::to_string(size) + " bytes)");

    const uint8_t* h = base;
    // The header must hold exactly the header text, length byte included, and a negative LWid.
    // Anything else counts as a different kind of file rather than a damaged one.
    const bool dataFormat = h[OffText] == HeaderText.size() &&
                            std::memcmp(h + OffText + 1, HeaderText.data(), HeaderText.size()) == 0 &&
                            getI32(h + OffLWid) < 0;
    if (!dataFormat) return failure(ChartDataStatus::NotChartData, "the file is not a chart data file");

    const int32_t n = getI32(h + OffParam1);
    const int32_t t = getI32(h + OffParam2);
    if (n < 0) return malformed("negative item count " + std::to_string(n));
    if (t < 0 || t > MaxLongTexts)
        return malformed("long-text count " + std::to_string(t) + " is outside 0 to 50");
    // Counts only whole records after the header: for a file of three records plus 10 more bytes,
    // available is 2.
    const size_t available = (size - ChartRecordBytes) / ChartRecordBytes;
    if (static_cast<uint64_t>(n) > available)
        return malformed("the header announces " + std::to_string(n) + " items, the file holds " +
                         std::to_string(available));

    TrcChartData data;
    int32_t textsWithSlot = 0;
    for (int64_t i = 0; i < n; ++i) {
        const uint8_t* r = base + ChartRecordBytes * (i + 1);
        // Enum bytes and the text length are checked before decoding, so decodeChartRecord's casts
        // only ever see known values.
        if (r[OffItemKind] > LastItemKind) return malformed(itemWhere(i) + " has an unknown kind");
        if (r[OffCoordMode] > LastCoordMode) return malformed(itemWhere(i) + " has an unknown coordinate mode");
        if (r[OffPenStyle] > LastPenStyle) return malformed(itemWhere(i) + " has an unknown pen style");
        if (r[OffFrameStyle] > LastFrameStyle) return malformed(itemWhere(i) + " has an unknown frame style");
        if (r[OffText] > MaxItemTextBytes) return malformed(itemWhere(i) + " has a text longer than 17 characters");
        TrcChartItem item = decodeChartRecord(r);
        if (item.Layer < 1) return malformed(itemWhere(i) + " has layer " + std::to_string(item.Layer));
        // Each text item with a nonzero LWid counts against the announced long texts. The LWid
        // value itself is only range-checked, not matched to a particular text.
        if (isTextItem(item) && item.LWid != 0) {
            if (item.LWid < 0 || item.LWid > MaxLongTexts)
                return malformed(itemWhere(i) + " refers to long text " + std::to_string(item.LWid) +
                                 ", outside 1 to 50");
            if (++textsWithSlot > t)
                return malformed(itemWhere(i) + " needs long text " + std::to_string(textsWithSlot) +
                                 ", the file holds " + std::to_string(t));
        }
        data.DataContainer.push_back(std::move(item));
    }

    // Long texts start right after the last announced record and are read up to each CR LF in
    // turn.
    size_t pos = ChartRecordBytes * (static_cast<size_t>(n) + 1);
    for (int32_t j = 0; j < t; ++j) {
        const size_t end = bytes.find("\r\n", pos);
        if (end == std::string_view::npos)
            return malformed("long text " + std::to_string(j + 1) + " of " + std::to_string(t) +
                             " is missing or not ended");
        data.LongTextsData.emplace_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    // The texts must end exactly at the end of the file, so extra records or bytes beyond the
    // announced ones fail.
    if (pos != size)
        return malformed(std::to_string(size - pos) + " bytes follow the announced contents");

    ChartDataParse ok;
    ok.data = std::move(data);
    return ok;
}

ChartDataParse readChartDataFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return failure(ChartDataStatus::Unreadable, file.errorString().toStdString());
    // A measurement of the longest run makes well under 100 MB; anything far
    // beyond that is not read into memory.
    if (file.size() > MaxChartDataFileBytes)
        return failure(ChartDataStatus::Malformed, "the file is too large (" + std::to_string(file.size()) + " bytes)");
    // A failed read is detected by error() afterwards, not by the size of the result.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(ChartDataStatus::Unreadable, file.errorString().toStdString());
    return parseChartData(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void writeChartDataFile(const std::string& path, const TrcChartData& data) {
    // encodeChartData runs before replaceFileContents is called, so data it rejects leaves the
    // file untouched.
    replaceFileContents(path, encodeChartData(data));
}

int32_t mergeChartData(TrcChartData& chart, TrcChartData file, bool appendIt) {
    TrcChartItemList& items = file.DataContainer;
    size_t needed = 0;
    // Each text item with a nonzero LWid needs one of the file's long texts. Having fewer texts
    // than such items is an error raised before anything changes.
    for (const TrcChartItem& item : items)
        if (isTextItem(item) && item.LWid != 0) ++needed;
    if (needed > file.LongTextsData.size()) throw std::invalid_argument("text items without their long texts");

    // The file's data is renumbered on its own first, so the chart is touched
    // only by the final move or append.
    const size_t base = appendIt ? chart.LongTextsData.size() : 0;
    const size_t freeSlots = base < static_cast<size_t>(MaxLongTexts) ? MaxLongTexts - base : 0;
    size_t used = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        TrcChartItem item = items[i];
        if (!isTextItem(item) || item.LWid == 0) continue;
        // Slots are handed out in item order after the chart's own. With 48 texts in the chart and
        // three such items appended, they get 49 and 50, and the third gets LWid 0 and keeps at
        // most 15 characters.
        if (used < freeSlots) {
            item.LWid = static_cast<int32_t>(base + ++used);
        } else {
            item.LWid = 0;
            if (item.Text.size() > MaxShortText) item.Text.resize(MaxShortText);
        }
        items.set(i, item);
    }
    // Keeps the file's first used texts, matching the slots just handed out in order; the rest are
    // dropped.
    file.LongTextsData.resize(used);
    const auto added = static_cast<int32_t>(items.size());

    if (!appendIt) {
        chart = std::move(file);
        return added;
    }
    const size_t oldItems = chart.DataContainer.size();
    try {
        chart.LongTextsData.insert(chart.LongTextsData.end(), std::make_move_iterator(file.LongTextsData.begin()),
                                   std::make_move_iterator(file.LongTextsData.end()));
        for (size_t i = 0; i < items.size(); ++i) chart.DataContainer.push_back(items[i]);
    } catch (...) {
        // On a throw, both parts are cut back to their old sizes, so the chart is left as it was.
        chart.LongTextsData.resize(base);
        chart.DataContainer.truncate(oldItems);
        throw;
    }
    // Returns the file's item count in either mode.
    return added;
}

} // namespace platform
