// A chart data file (".noise") from another machine: only real chart data
// files are accepted, an accepted file saves again, the saved bytes read back
// to the same data, and loading it into a chart (appended or replacing, with
// free or full long-text slots) keeps the chart whole.
#include "FuzzCheck.h"

#include "platform/core/ChartDataFile.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ChartDataParse parse = parseChartData(bytes);
    const int32_t result = parse.loadDataResult();
    if (parse.status != ChartDataStatus::Ok) {
        FUZZ_CHECK(!parse.error.empty());
        FUZZ_CHECK(parse.data.NumChartItems() == 0 && parse.data.NumLongTextsData() == 0);
        FUZZ_CHECK(result == -1 || result == -2);
        return 0;
    }
    FUZZ_CHECK(result == parse.data.NumChartItems());
    FUZZ_CHECK(bytes.size() >= static_cast<size_t>(ChartRecordBytes));
    const TrcChartItem header = decodeChartRecord(data);
    FUZZ_CHECK(header.Text == "[DATAFORMAT]" && header.LWid < 0);

    const std::string saved = encodeChartData(parse.data);
    const ChartDataParse again = parseChartData(saved);
    FUZZ_CHECK(again.status == ChartDataStatus::Ok);
    FUZZ_CHECK(encodeChartData(again.data) == saved);

    TrcChartData empty;
    mergeChartData(empty, parse.data, true);
    FUZZ_CHECK(empty.NumChartItems() == parse.data.NumChartItems());
    TrcChartData full;
    full.LongTextsData.assign(48, "long text of the chart");
    TrcChartItem line;
    line.ItemKind = TrcItem::tkLine;
    full.DataContainer.push_back(line);
    mergeChartData(full, parse.data, true);
    FUZZ_CHECK(full.NumLongTextsData() <= 50);
    FUZZ_CHECK(full.NumChartItems() == 1 + parse.data.NumChartItems());
    mergeChartData(full, parse.data, false);
    FUZZ_CHECK(full.NumChartItems() == parse.data.NumChartItems());
    // Every long-text number the chart holds names one of its slots.
    for (const TrcChartItem& item : full.DataContainer)
        if (item.ItemKind == TrcItem::tkText || item.ItemKind == TrcItem::tkTextOfs)
            FUZZ_CHECK(item.LWid >= 0 && item.LWid <= full.NumLongTextsData());
    return 0;
}
