#include "ChartData.h"

#include <utility>

namespace platform {

TrcChartItemList::TrcChartItemList(const TrcChartItemList& other) {
    for (const auto& item : other) push_back(item);
}

TrcChartItemList& TrcChartItemList::operator=(const TrcChartItemList& other) {
    if (this != &other) {
        TrcChartItemList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TrcChartItem& TrcChartItemList::grow() {
    if ((size_ >> PageBits) == pages_.size()) pages_.push_back(std::make_unique<TrcChartItem[]>(PageSize));
    return (*this)[size_++];
}

void TrcChartItemList::push_back(const TrcChartItem& item) { grow() = item; }

void TrcChartItemList::push_back(TrcChartItem&& item) { grow() = std::move(item); }

void TrcChartItemList::clear() {
    // A chart cleared for every frame reuses its first pages instead of
    // allocating and faulting them in again; a long list gives the rest back.
    if (pages_.size() > KeptPages) pages_.resize(KeptPages);
    size_ = 0;
}

void StoreItemText(TrcChartData& data, TrcChartItem& item, const std::string& text) {
    item.LWid = 0;
    if (text.size() <= MaxShortText) {
        item.Text = text;
        return;
    }
    item.Text = text.substr(0, MaxShortText);
    if (data.NumLongTextsData() < MaxLongTexts) {
        data.LongTextsData.push_back(text);
        item.LWid = data.NumLongTextsData();
    }
}

const std::string& FullItemText(const TrcChartData& data, const TrcChartItem& item) {
    if (item.LWid >= 1 && item.LWid <= data.NumLongTextsData()) return data.LongTextsData[item.LWid - 1];
    return item.Text;
}

} // namespace platform
