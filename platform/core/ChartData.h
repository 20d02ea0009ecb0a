#pragma once
// The data of a chart: its item list and its long-text table. Plain data, so
// that the chart data file codec (ChartDataFile.h) reads and writes it without
// widgets; the chart (platform/gui/Chart.h) keeps one and draws it.
#include "ChartItem.h"

#include <cstddef>
#include <cstdint>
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

// The item list. A measurement appends to it for hours and never trims it,
// so it grows in fixed pages: appending never moves what is stored (no pause
// to copy a list of millions, no doubled memory while it grows).
//
// Most items are pen moves and line ends that differ from their neighbours
// only in X and Y. Those are kept compact: a style number (every other field,
// shared in a table) and the place of their X/Y pair in the page, a pair that
// a move-to starting where its layer's last point ended shares with that
// point. Every other item (texts, arrows, marks) is kept whole beside them.
// The records are built where they are read.
class TrcChartItemList {
public:
    static constexpr std::size_t PageBits = 12;
    static constexpr std::size_t PageSize = std::size_t{1} << PageBits;
    static constexpr std::size_t KeptPages = 32; // kept by clear(): 131,072 items

    TrcChartItemList();
    TrcChartItemList(const TrcChartItemList& other);
    TrcChartItemList& operator=(const TrcChartItemList& other);
    TrcChartItemList(TrcChartItemList&&) noexcept;
    TrcChartItemList& operator=(TrcChartItemList&&) noexcept;
    ~TrcChartItemList();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    TrcChartItem operator[](std::size_t i) const;
    TrcChartItem back() const { return (*this)[size_ - 1]; }
    // Replaces item i (i < size()).
    void set(std::size_t i, const TrcChartItem& item);

    // What drawing reads of item i, without building the record.
    TrcItem kind(std::size_t i) const {
        const Page& p = page(i);
        const uint16_t s = p.style[i & (PageSize - 1)];
        return s == Whole ? p.whole[p.slot[i & (PageSize - 1)]].ItemKind : styles_[s].ItemKind;
    }
    double x(std::size_t i) const {
        const Page& p = page(i);
        const std::size_t k = i & (PageSize - 1);
        return p.style[k] == Whole ? p.whole[p.slot[k]].x : p.coords[2 * std::size_t{p.slot[k]}];
    }
    double y(std::size_t i) const {
        const Page& p = page(i);
        const std::size_t k = i & (PageSize - 1);
        return p.style[k] == Whole ? p.whole[p.slot[k]].y : p.coords[2 * std::size_t{p.slot[k]} + 1];
    }

    // Every field of item i but its first point (X and Y read 0 there),
    // without building the record.
    const TrcChartItem& fields(std::size_t i) const {
        const Page& p = page(i);
        const uint16_t s = p.style[i & (PageSize - 1)];
        return s == Whole ? p.whole[p.slot[i & (PageSize - 1)]] : styles_[s];
    }
    int32_t layer(std::size_t i) const {
        const Page& p = page(i);
        const uint16_t s = p.style[i & (PageSize - 1)];
        return s == Whole ? p.whole[p.slot[i & (PageSize - 1)]].Layer : styles_[s].Layer;
    }
    double x2(std::size_t i) const {
        const Page& p = page(i);
        return p.style[i & (PageSize - 1)] == Whole ? p.whole[p.slot[i & (PageSize - 1)]].x2 : 0.0;
    }
    // Same colour, width and pen style.
    bool sameStroke(std::size_t i, std::size_t j) const;

    void push_back(const TrcChartItem& item);
    // Empties the list; the first pages stay allocated for reuse.
    void clear();
    // Drops the items from index `n` on (n <= size()).
    void truncate(std::size_t n);

    // Bytes held, for the memory accounting of long runs.
    std::size_t bytesUsed() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TrcChartItem;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TrcChartItem;
        const_iterator() = default;
        const_iterator(const TrcChartItemList* list, std::size_t i) : list_(list), i_(i) {}
        TrcChartItem operator*() const { return (*list_)[i_]; }
        // The record built for `->`, alive to the end of the expression.
        struct Arrow {
            TrcChartItem item;
            const TrcChartItem* operator->() const { return &item; }
        };
        Arrow operator->() const { return {(*list_)[i_]}; }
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
    static constexpr uint16_t Whole = 0xFFFF; // style number of an item kept whole
    struct Page {
        uint16_t style[PageSize];
        uint16_t slot[PageSize];  // pair number in coords, or index in whole
        std::vector<double> coords; // x, y pairs
        std::vector<TrcChartItem> whole;
    };
    struct StyleKey;
    struct StyleTable;

    const Page& page(std::size_t i) const { return *pages_[i >> PageBits]; }
    Page& pageFor(std::size_t i);
    uint16_t styleOf(const TrcChartItem& item);
    void forgetRecent();

    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<TrcChartItem> styles_; // X and Y are zero
    std::unique_ptr<StyleTable> lookup_;
    std::size_t size_ = 0;
    // The pair of each layer's last compact item, so that a move-to to where
    // the layer's pen stands shares it (within one page).
    static constexpr int RecentLayers = 16;
    struct Recent {
        std::size_t page = SIZE_MAX;
        uint16_t slot = 0;
    };
    Recent recent_[RecentLayers];
    uint16_t lastStyle_ = Whole;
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
