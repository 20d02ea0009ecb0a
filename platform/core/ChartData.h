#pragma once
// The data of a chart: its item list and its long-text table. Plain data, so
// that the chart data file codec (ChartDataFile.h) reads and writes it without
// widgets; the chart (platform/gui/Chart.h) keeps one and draws it.
#include "ChartItem.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Texts longer than this many characters keep only their head in the item
// and the whole text in the long-text table.
constexpr std::size_t MaxShortText = 15;
// Slots of the long-text table, numbered 1 to 50.
constexpr int MaxLongTexts = 50;

// The item list. A measurement appends to it for hours and never trims it, so
// it grows in fixed pages: appending never moves the items already stored
// (no pause to copy a list of millions, no doubled memory while it grows).
class TrcChartItemList {
public:
    static constexpr std::size_t PageBits = 12;
    static constexpr std::size_t PageSize = std::size_t{1} << PageBits;
    static constexpr std::size_t KeptPages = 32; // kept by clear(): 131,072 items

    TrcChartItemList() = default;
    TrcChartItemList(const TrcChartItemList& other);
    TrcChartItemList& operator=(const TrcChartItemList& other);
    TrcChartItemList(TrcChartItemList&&) noexcept = default;
    TrcChartItemList& operator=(TrcChartItemList&&) noexcept = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const TrcChartItem& operator[](std::size_t i) const { return pages_[i >> PageBits][i & (PageSize - 1)]; }
    TrcChartItem& operator[](std::size_t i) { return pages_[i >> PageBits][i & (PageSize - 1)]; }
    const TrcChartItem& back() const { return (*this)[size_ - 1]; }

    void push_back(const TrcChartItem& item);
    void push_back(TrcChartItem&& item);
    // Empties the list (stale items in kept pages are overwritten on reuse).
    void clear();
    // Drops the items from index `n` on (n <= size()); pages stay allocated.
    void truncate(std::size_t n) {
        if (n < size_) size_ = n;
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TrcChartItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const TrcChartItem*;
        using reference = const TrcChartItem&;
        const_iterator() = default;
        const_iterator(const TrcChartItemList* list, std::size_t i) : list_(list), i_(i) {}
        reference operator*() const { return (*list_)[i_]; }
        pointer operator->() const { return &(*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const TrcChartItemList* list_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    TrcChartItem& grow();
    std::vector<std::unique_ptr<TrcChartItem[]>> pages_;
    std::size_t size_ = 0;
};

// Everything a chart stores besides its settings.
struct TrcChartData {
    TrcChartItemList DataContainer;         // the items, in drawing order
    std::vector<std::string> LongTextsData; // slot k (1..50) at index k - 1

    int NumChartItems() const { return static_cast<int>(DataContainer.size()); }
    int NumLongTextsData() const { return static_cast<int>(LongTextsData.size()); }
};

// Puts `text` (one byte per character) into a text item: up to 15 characters
// go into the item itself with LWid 0; a longer text keeps its first 15
// characters in the item and goes whole into the next free long-text slot,
// whose number becomes LWid. With all 50 slots taken the text is only cut and
// LWid is 0.
void StoreItemText(TrcChartData& data, TrcChartItem& item, const std::string& text);

// The whole text of a text item: its long text when LWid names a stored slot,
// else the item's own text.
const std::string& FullItemText(const TrcChartData& data, const TrcChartItem& item);

} // namespace platform
