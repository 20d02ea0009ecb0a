// The chart data file against golden files made by data/make_chart_golden.py
// (struct packing from the record layout), and hostile files.
#include "platform/core/ChartDataFile.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Returns the whole file from the directory SV_TEST_DATA_DIR as raw bytes; a missing file only
// records a failure and yields an empty string, so the caller's comparison fails as well.
std::string readGolden(const char* name) {
    std::ifstream in(std::string(SV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds chart data from copies of the items and a long-text table that is moved in.
TrcChartData dataOf(const std::vector<TrcChartItem>& items, std::vector<std::string> longTexts = {}) {
    TrcChartData d;
    for (const TrcChartItem& item : items) d.DataContainer.push_back(item);
    d.LongTextsData = std::move(longTexts);
    return d;
}

// Sets the fields every test item needs; all other fields keep TrcChartItem's defaults.
TrcChartItem make(TrcItem kind, int32_t layer, double x, double y, int32_t color, int32_t lwid) {
    TrcChartItem i;
    i.ItemKind = kind;
    i.Layer = layer;
    i.x = x;
    i.y = y;
    i.Color = color;
    i.LWid = lwid;
    return i;
}

// The items of plot_measurement.noise.
TrcChartData plotMeasurement() {
    // Seven MoveTo and LineTo items on layers 1 to 3, then a time-mark text and its arrow, so the
    // mark is the eighth item.
    std::vector<TrcChartItem> items = {make(TrcItem::tkMoveTo, 2, 0, 0, clRed, 1),      make(TrcItem::tkMoveTo, 1, 0, 0, clBlack, 1),
               make(TrcItem::tkMoveTo, 3, 0, 0, clBlue, 1),     make(TrcItem::tkMoveTo, 1, 0, 12.34, clBlack, 1),
               make(TrcItem::tkLineto, 1, 1, 12.41, clBlack, 1), make(TrcItem::tkMoveTo, 2, 0, 12.3, clRed, 1),
               make(TrcItem::tkLineto, 2, 1, 12.35, clRed, 1)};
    TrcChartItem mark = make(TrcItem::tkText, 3, 11, -4, clBlue, 0);
    mark.Text = "14:05";
    mark.Param1 = 10;
    TrcChartItem arrow = make(TrcItem::tkArrow, 3, 11, -3, clBlue, 1);
    arrow.x2 = 11;
    arrow.y2 = 5;
    arrow.Param1 = 5;
    items.push_back(mark);
    items.push_back(arrow);
    return dataOf(items);
}

// The items of long_texts.noise.
TrcChartData longTexts() {
    // Exercises every field: a is a text item whose LWid 1 points at the first long text and whose
    // Text holds that text's first 15 bytes; x2 = -0.0 and y2 = 1e-300 check exact bit copies.
    TrcChartItem a = make(TrcItem::tkText, 2, -1.5, 3.25e10, 0x123456, 1);
    a.x2 = -0.0;
    a.y2 = 1e-300;
    a.FillColor = 0xABCDEF;
    a.ShadowColor = 0x010203;
    a.HiLightColor = 0xFFEEDD;
    a.PenStyle = TPenStyle::psDashDot;
    a.Tag = 7;
    a.ItemClass = 3;
    a.Transp = 1;
    a.FrameStyle = TFrameStyle::fsRaised;
    a.Text = "A long text lab";
    a.Param1 = 12;
    a.Param2 = 1;
    a.Param3 = 2;
    a.CoordMode = TCoordMode::cmXScreenYWorld;
    // In a line item LWid is a width, not a long-text index, so merging must leave it as it is.
    TrcChartItem b = make(TrcItem::tkLine, 5, 2, 3, 0, 2);
    b.x2 = 4;
    b.y2 = 5;
    b.Tag = -42;
    b.PenStyle = TPenStyle::psDash;
    // A short text with LWid 0 needs no long text.
    TrcChartItem c = make(TrcItem::tkTextOfs, 1, 1, 1, 0, 0);
    c.x2 = 3;
    c.y2 = -3;
    c.Text = "short";
    // LWid 2 points at the second long text, and Text is its first 15 bytes.
    TrcChartItem e = make(TrcItem::tkTextOfs, 1, 7, 8, 0, 2);
    e.Text = "second long tex";
    e.FrameStyle = TFrameStyle::fsEngraved;
    e.CoordMode = TCoordMode::cmXWorldYScreen;
    return dataOf({a, b, c, e}, {"A long text label here", "second long text \xe9\xb5 bytes"});
}

// Doubles are compared bit for bit with memcmp, because EXPECT_EQ would treat -0.0 and 0.0 as
// equal.
void expectSameItem(const TrcChartItem& a, const TrcChartItem& b, size_t index) {
    SCOPED_TRACE("item " + std::to_string(index));
    EXPECT_EQ(std::memcmp(&a.x, &b.x, sizeof a.x), 0);
    EXPECT_EQ(std::memcmp(&a.y, &b.y, sizeof a.y), 0);
    EXPECT_EQ(std::memcmp(&a.x2, &b.x2, sizeof a.x2), 0);
    EXPECT_EQ(std::memcmp(&a.y2, &b.y2, sizeof a.y2), 0);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.FillColor, b.FillColor);
    EXPECT_EQ(a.ShadowColor, b.ShadowColor);
    EXPECT_EQ(a.HiLightColor, b.HiLightColor);
    EXPECT_EQ(a.PenStyle, b.PenStyle);
    EXPECT_EQ(a.Tag, b.Tag);
    EXPECT_EQ(a.LWid, b.LWid);
    EXPECT_EQ(a.ItemClass, b.ItemClass);
    EXPECT_EQ(a.ItemKind, b.ItemKind);
    EXPECT_EQ(a.Layer, b.Layer);
    EXPECT_EQ(a.Transp, b.Transp);
    EXPECT_EQ(a.FrameStyle, b.FrameStyle);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.Param1, b.Param1);
    EXPECT_EQ(a.Param2, b.Param2);
    EXPECT_EQ(a.Param3, b.Param3);
    EXPECT_EQ(a.CoordMode, b.CoordMode);
}

void expectSame(const TrcChartData& a, const TrcChartData& b) {
    // ASSERT stops the check before the loop indexes past the shorter item list.
    ASSERT_EQ(a.NumChartItems(), b.NumChartItems());
    for (size_t i = 0; i < a.DataContainer.size(); ++i) expectSameItem(a.DataContainer[i], b.DataContainer[i], i);
    EXPECT_EQ(a.LongTextsData, b.LongTextsData);
}

// Little-endian field writers for hand-made hostile files.
void put32(std::string& s, size_t at, int32_t v) {
    // Writes v's two's-complement bytes least significant first, so -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

// A valid file of `n` records of default items (layer 1) and `t` lines.
std::string fileOf(int n, int t) {
    // Built through the encoder, so each hostile case made from it differs from a written file
    // only by its own edit.
    TrcChartData d;
    for (int i = 0; i < n; ++i) d.DataContainer.push_back(TrcChartItem{});
    for (int i = 0; i < t; ++i) d.LongTextsData.push_back("long text " + std::to_string(i + 1) + " of the table");
    return encodeChartData(d);
}

} // namespace

// The encoder must reproduce both golden files byte for byte.
TEST(ChartDataFile, WritesTheGoldenFiles) {
    EXPECT_EQ(encodeChartData(plotMeasurement()), readGolden("plot_measurement.noise"));
    EXPECT_EQ(encodeChartData(longTexts()), readGolden("long_texts.noise"));
}

TEST(ChartDataFile, ReadsTheGoldenFiles) {
    // Each golden file must parse back to exactly the data the writing test encodes, and
    // loadDataResult reports the item count on success.
    for (auto [name, expected] : {std::pair{"plot_measurement.noise", plotMeasurement()},
                                  std::pair{"long_texts.noise", longTexts()}}) {
        SCOPED_TRACE(name);
        const ChartDataParse p = parseChartData(readGolden(name));
        ASSERT_EQ(p.status, ChartDataStatus::Ok) << p.error;
        EXPECT_EQ(p.loadDataResult(), expected.NumChartItems());
        expectSame(p.data, expected);
    }
}

TEST(ChartDataFile, HeaderOnlyFileIsAnEmptyChart) {
    // Hand-made: ClearChartItem defaults, "[DATAFORMAT]", LWid -2, N = T = 0.
    std::string h(104, '\0');
    // Offsets 36 to 44 take the default colours, 56 the LWid and 64 the layer; byte 70 is the text
    // length, 12 for the bytes of [DATAFORMAT] starting at 71.
    put32(h, 36, 0xFFFFFF);
    put32(h, 40, 0x808080);
    put32(h, 44, 0xFFFFFF);
    put32(h, 56, -2);
    put32(h, 64, 1);
    h[70] = 12;
    std::memcpy(h.data() + 71, "[DATAFORMAT]", 12);
    // An empty chart encodes to just this 104-byte header, with the counts at offsets 88 and 92
    // left zero, and parses back as a valid empty chart.
    EXPECT_EQ(encodeChartData({}), h);
    const ChartDataParse p = parseChartData(h);
    EXPECT_EQ(p.status, ChartDataStatus::Ok);
    EXPECT_EQ(p.loadDataResult(), 0);
    EXPECT_TRUE(p.data.DataContainer.empty());
}

TEST(ChartDataFile, ReaderIgnoresPaddingAndTextBeyondItsLength) {
    std::string f = readGolden("plot_measurement.noise");
    // The header takes one 104-byte record and seven items come before the mark, so its record
    // starts at 104 × 8 = 832.
    const size_t mark = 104 * 8; // the time-mark text record
    // These bytes follow the single-byte pen style at 48, item kind at 61 and coordinate mode at
    // 100; the reader must not use them.
    for (size_t at : {49u, 50u, 51u, 62u, 63u, 101u, 102u, 103u}) f[mark + at] = '\x5A';
    // The text is 5 bytes long, so byte 71 + 5 lies past its length and must be ignored.
    f[mark + 71 + 5] = 'X'; // after "14:05"
    const ChartDataParse p = parseChartData(f);
    ASSERT_EQ(p.status, ChartDataStatus::Ok) << p.error;
    expectSame(p.data, plotMeasurement());
}

TEST(ChartDataFile, HostileFilesAreRefusedWhole) {
    struct Case {
        const char* what;
        std::string bytes;
        ChartDataStatus status;
    };
    // Copies the file and applies one change to the copy, so each case starts from the unedited
    // bytes.
    auto edit = [](std::string s, auto change) {
        change(s);
        return s;
    };
    const std::string good = readGolden("long_texts.noise");
    // rec1 is item a, a text whose LWid is long-text index 1; rec4 is item e, whose LWid is index
    // 2.
    const size_t rec1 = 104, rec4 = 4 * 104;
    // Offset 88 holds the item count and 92 the long-text count, which may not exceed 50; cutting
    // 27 bytes removes the whole last line, its 25 text bytes plus CR LF.
    const std::vector<Case> cases = {
        {"empty", "", ChartDataStatus::Malformed},
        {"shorter than the header", good.substr(0, 103), ChartDataStatus::Malformed},
        {"other header text", edit(good, [](std::string& s) { s[71] = '('; }), ChartDataStatus::NotChartData},
        {"header text length 11", edit(good, [](std::string& s) { s[70] = 11; }), ChartDataStatus::NotChartData},
        {"header LWid 0", edit(good, [](std::string& s) { put32(s, 56, 0); }), ChartDataStatus::NotChartData},
        {"header LWid positive", edit(good, [](std::string& s) { put32(s, 56, 3); }), ChartDataStatus::NotChartData},
        {"negative item count", edit(good, [](std::string& s) { put32(s, 88, -1); }), ChartDataStatus::Malformed},
        {"item count beyond the file", edit(good, [](std::string& s) { put32(s, 88, 6); }),
         ChartDataStatus::Malformed},
        {"huge item count", edit(good, [](std::string& s) { put32(s, 88, 0x7FFFFFFF); }),
         ChartDataStatus::Malformed},
        {"a record cut short", fileOf(3, 0).substr(0, 4 * 104 - 1), ChartDataStatus::Malformed},
        {"negative long-text count", edit(fileOf(1, 0), [](std::string& s) { put32(s, 92, -1); }),
         ChartDataStatus::Malformed},
        {"51 long texts", edit(fileOf(0, 0), [](std::string& s) { put32(s, 92, 51); }),
         ChartDataStatus::Malformed},
        {"fewer lines than announced", good.substr(0, good.size() - 27), ChartDataStatus::Malformed},
        {"last line without CR LF", good.substr(0, good.size() - 2), ChartDataStatus::Malformed},
        {"bytes after the last line", good + "x", ChartDataStatus::Malformed},
        {"more text items than lines", edit(good, [&](std::string& s) { put32(s, 92, 1); }),
         ChartDataStatus::Malformed},
        {"long-text index 51", edit(good, [&](std::string& s) { put32(s, rec1 + 56, 51); }),
         ChartDataStatus::Malformed},
        {"long-text index -1", edit(good, [&](std::string& s) { put32(s, rec4 + 56, -1); }),
         ChartDataStatus::Malformed},
        {"unknown item kind", edit(good, [&](std::string& s) { s[rec1 + 61] = 24; }), ChartDataStatus::Malformed},
        {"unknown coordinate mode", edit(good, [&](std::string& s) { s[rec1 + 100] = 6; }),
         ChartDataStatus::Malformed},
        {"unknown pen style", edit(good, [&](std::string& s) { s[rec1 + 48] = 9; }), ChartDataStatus::Malformed},
        {"unknown frame style", edit(good, [&](std::string& s) { s[rec1 + 69] = 6; }), ChartDataStatus::Malformed},
        {"text length 18", edit(good, [&](std::string& s) { s[rec1 + 70] = 18; }), ChartDataStatus::Malformed},
        {"layer 0", edit(good, [&](std::string& s) { put32(s, rec1 + 64, 0); }), ChartDataStatus::Malformed},
    };
    // The unedited file parses, so each refusal below comes from that case's own change.
    ASSERT_EQ(parseChartData(good).status, ChartDataStatus::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartDataParse p = parseChartData(c.bytes);
        // Every refusal must give a reason and leave both the items and the long texts empty, so
        // nothing is kept from a partly read file.
        EXPECT_EQ(p.status, c.status);
        // loadDataResult gives -2 when the header does not mark chart data and -1 for every other
        // failure.
        EXPECT_EQ(p.loadDataResult(), c.status == ChartDataStatus::NotChartData ? -2 : -1);
        EXPECT_FALSE(p.error.empty());
        EXPECT_TRUE(p.data.DataContainer.empty());
        EXPECT_TRUE(p.data.LongTextsData.empty());
    }
}

TEST(ChartDataFile, LongTextLinesAreBytesUpToTheFirstCrLf) {
    TrcChartItem t;
    t.ItemKind = TrcItem::tkText;
    t.LWid = 1;
    t.Text = "lone CR and LF ";
    // Only the pair CR LF ends a long-text line; a lone CR or LF stays inside the text.
    const TrcChartData d = dataOf({t}, {"lone CR \r and LF \n stay in the text"});
    const ChartDataParse p = parseChartData(encodeChartData(d));
    ASSERT_EQ(p.status, ChartDataStatus::Ok) << p.error;
    EXPECT_EQ(p.data.LongTextsData, d.LongTextsData);
}

TEST(ChartDataFile, EncoderRefusesWhatNoFileCanHold) {
    TrcChartItem longText;
    longText.Text = std::string(18, 'a');
    // The encoder throws instead of writing an 18-byte short text, a long text containing CR LF,
    // or 51 long texts, all of which the reader refuses.
    EXPECT_THROW(encodeChartData(dataOf({longText})), std::invalid_argument);
    EXPECT_THROW(encodeChartData(dataOf({}, {"two\r\nlines"})), std::invalid_argument);
    TrcChartData tooMany;
    tooMany.LongTextsData.assign(51, "text");
    EXPECT_THROW(encodeChartData(tooMany), std::invalid_argument);
}

TEST(ChartDataFile, ReplaceEmptiesTheChartFirst) {
    TrcChartData chart = plotMeasurement();
    chart.LongTextsData = {"an old long text of the chart"};
    const ChartDataParse p = parseChartData(readGolden("long_texts.noise"));
    // Replacing drops the chart's old items and long texts and returns the 4 items loaded.
    EXPECT_EQ(mergeChartData(chart, p.data, false), 4);
    expectSame(chart, longTexts());
}

TEST(ChartDataFile, AppendRenumbersLongTextsAfterTheChartsOwn) {
    TrcChartData chart = plotMeasurement();
    // With k = 3 long texts already in the chart, incoming indexes 1 and 2 become 4 and 5.
    chart.LongTextsData = {"first long text of the chart", "second long text of the chart", "third one, long enough"};
    const ChartDataParse p = parseChartData(readGolden("long_texts.noise"));
    EXPECT_EQ(mergeChartData(chart, p.data, true), 4);
    const TrcChartItemList& items = chart.DataContainer;
    // The 9 items of plotMeasurement stay first, then the 4 loaded items follow in file order.
    ASSERT_EQ(items.size(), 9u + 4u);
    EXPECT_EQ(items[9].LWid, 4);  // k + 1
    EXPECT_EQ(items[10].LWid, 2); // a line's width stays
    EXPECT_EQ(items[11].LWid, 0);
    EXPECT_EQ(items[12].LWid, 5); // k + 2
    // The two incoming long texts are appended after the chart's three.
    ASSERT_EQ(chart.LongTextsData.size(), 5u);
    EXPECT_EQ(chart.LongTextsData[3], "A long text label here");
    EXPECT_EQ(chart.LongTextsData[4], "second long text \xe9\xb5 bytes");
}

TEST(ChartDataFile, AppendBeyondFiftySlotsKeepsTheShortText) {
    TrcChartData chart;
    // With 49 slots taken only one is left: item a gets index 50 and item e gets none.
    chart.LongTextsData.assign(49, "a long text already in the chart");
    const ChartDataParse p = parseChartData(readGolden("long_texts.noise"));
    EXPECT_EQ(mergeChartData(chart, p.data, true), 4);
    EXPECT_EQ(chart.LongTextsData.size(), 50u);
    EXPECT_EQ(chart.LongTextsData[49], "A long text label here");
    EXPECT_EQ(chart.DataContainer[0].LWid, 50);
    // No slot left: the item shows its first 15 characters and points nowhere.
    EXPECT_EQ(chart.DataContainer[3].LWid, 0);
    EXPECT_EQ(chart.DataContainer[3].Text, "second long tex");
}

TEST(ChartDataFile, TextItemsWithoutTheirLongTextsLeaveTheChartAsItWas) {
    TrcChartItem t;
    t.ItemKind = TrcItem::tkTextOfs;
    t.LWid = 1;
    for (bool appendIt : {true, false}) {
        TrcChartData chart = plotMeasurement();
        // An item pointing at long text 1 while no long texts come with it makes merge throw, and
        // in both modes the chart must compare equal afterwards.
        EXPECT_THROW(mergeChartData(chart, dataOf({t}), appendIt), std::invalid_argument);
        expectSame(chart, plotMeasurement());
    }
}

TEST(ChartDataFile, ExtraLinesWithoutTextItemsAreDropped) {
    // Two default items and three lines: since no item points at a line, appending keeps none of
    // the lines.
    const ChartDataParse p = parseChartData(fileOf(2, 3));
    ASSERT_EQ(p.status, ChartDataStatus::Ok) << p.error;
    TrcChartData chart;
    EXPECT_EQ(mergeChartData(chart, p.data, true), 2);
    EXPECT_TRUE(chart.LongTextsData.empty());
}

TEST(ChartDataFile, FilesOnDisk) {
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("Plot.noise").toStdString();
    // A round trip through a real file must give back the same data.
    writeChartDataFile(path, longTexts());
    const ChartDataParse p = readChartDataFile(path);
    ASSERT_EQ(p.status, ChartDataStatus::Ok) << p.error;
    expectSame(p.data, longTexts());

    const ChartDataParse missing = readChartDataFile(QDir(dir.path()).filePath("none.noise").toStdString());
    // A missing file is Unreadable, and loadDataResult maps that to -1.
    EXPECT_EQ(missing.status, ChartDataStatus::Unreadable);
    EXPECT_EQ(missing.loadDataResult(), -1);

    // Writing into a folder that does not exist throws EFCreateError.
    EXPECT_THROW(writeChartDataFile(QDir(dir.path()).filePath("no/such/folder.noise").toStdString(), {}),
                 EFCreateError);
}
