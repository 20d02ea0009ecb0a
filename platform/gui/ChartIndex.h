#pragma once
// The chart's per-layer lookup of the items in an X window, so that a repaint
// costs what is in view and not what the item list holds. Each layer keeps
// its drawable items in list order, in blocks with the X extent of each block;
// traces are appended in increasing X, so the blocks of a window are found by
// binary search. Any other order still works, only slower.
#include "platform/core/ChartData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform::chart {

constexpr int MaxLayers = 10;

// The pen of a layer: where its last move-to or draw-to left it.
struct Pen {
    double x = 0, y = 0;
    bool valid = false;
};

// Items that draw from the layer's pen or between two points (move-to,
// draw-to, line, arrow) go to the line track; items drawn around one point
// (text, mark) to the point track, which the window query widens.
bool isLineKind(TrcItem kind);
bool isPointKind(TrcItem kind);

class Track {
public:
    static constexpr std::size_t BlockSize = 256;

    void clear();
    void append(uint32_t itemIndex, const TrcChartItem& item);
    bool empty() const { return entries_.empty(); }

    // Calls f(itemIndex, penBefore) in list order for every item whose X
    // extent meets [x0, x1] (x0 <= x1). penBefore is the layer's pen before
    // the item (only move-to and draw-to change it).
    template <typename F>
    void visit(const TrcChartItemList& items, double x0, double x1, F&& f);

private:
    struct Block {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
        Pen penAtStart;
    };
    void settle();

    std::vector<uint32_t> entries_;
    std::vector<Block> blocks_;
    std::vector<double> prefixMaxHi_;  // max of hi over blocks 0..b: never decreases
    std::vector<double> suffixMinLo_;  // min of lo over blocks b..end: never decreases
    std::size_t staleFrom_ = 0;        // suffixMinLo_ is stale from this block on
    Pen pen_;
};

// X extent of an item drawn from pen `pen`; false when it draws nothing.
bool itemExtent(const TrcChartItem& item, const Pen& pen, double& lo, double& hi);
// The pen after the item.
inline Pen penAfter(const TrcChartItem& item, const Pen& pen) {
    if (item.ItemKind == TrcItem::tkMoveTo || item.ItemKind == TrcItem::tkLineto) return {item.x, item.y, true};
    return pen;
}

struct LayerIndex {
    Track lines;
    Track points;
    void clear() {
        lines.clear();
        points.clear();
    }
};

template <typename F>
void Track::visit(const TrcChartItemList& items, double x0, double x1, F&& f) {
    if (blocks_.empty()) return;
    settle();
    auto first = std::lower_bound(prefixMaxHi_.begin(), prefixMaxHi_.end(), x0) - prefixMaxHi_.begin();
    auto last = std::upper_bound(suffixMinLo_.begin(), suffixMinLo_.end(), x1) - suffixMinLo_.begin();
    for (auto b = first; b < last; ++b) {
        const Block& block = blocks_[b];
        if (block.hi < x0 || block.lo > x1) continue;
        Pen pen = block.penAtStart;
        std::size_t end = std::min(entries_.size(), (b + 1) * BlockSize);
        for (std::size_t e = b * BlockSize; e < end; ++e) {
            const TrcChartItem& item = items[entries_[e]];
            double lo, hi;
            if (itemExtent(item, pen, lo, hi) && hi >= x0 && lo <= x1) f(entries_[e], pen);
            pen = penAfter(item, pen);
        }
    }
}

} // namespace platform::chart
