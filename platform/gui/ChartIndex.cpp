#include "ChartIndex.h"

#include <cmath>

namespace platform::chart {

bool isLineKind(TrcItem kind) {
    return kind == TrcItem::tkMoveTo || kind == TrcItem::tkLineto || kind == TrcItem::tkLine ||
           kind == TrcItem::tkArrow;
}

bool isPointKind(TrcItem kind) { return kind == TrcItem::tkText || kind == TrcItem::tkMarkAt; }

bool itemExtent(const TrcChartItem& item, const Pen& pen, double& lo, double& hi) {
    switch (item.ItemKind) {
    case TrcItem::tkLineto:
        if (!pen.valid) return false;
        lo = std::min(pen.x, item.x);
        hi = std::max(pen.x, item.x);
        break;
    case TrcItem::tkLine:
    case TrcItem::tkArrow:
        lo = std::min(item.x, item.x2);
        hi = std::max(item.x, item.x2);
        break;
    case TrcItem::tkText:
    case TrcItem::tkMarkAt:
        lo = hi = item.x;
        break;
    default: // move-to and the kinds this chart does not draw
        return false;
    }
    // NaN anywhere draws nothing.
    return lo <= hi && !std::isnan(item.y) && (item.ItemKind != TrcItem::tkLineto || !std::isnan(pen.y));
}

void Track::clear() {
    entries_.clear();
    blocks_.clear();
    prefixMaxHi_.clear();
    suffixMinLo_.clear();
    staleFrom_ = 0;
    pen_ = {};
}

void Track::append(uint32_t itemIndex, const TrcChartItem& item) {
    if (entries_.size() % BlockSize == 0) {
        Block block;
        block.penAtStart = pen_;
        blocks_.push_back(block);
        prefixMaxHi_.push_back(prefixMaxHi_.empty() ? -std::numeric_limits<double>::infinity() : prefixMaxHi_.back());
        suffixMinLo_.push_back(std::numeric_limits<double>::infinity());
    }
    entries_.push_back(itemIndex);
    std::size_t b = blocks_.size() - 1;
    double lo, hi;
    if (itemExtent(item, pen_, lo, hi)) {
        Block& block = blocks_[b];
        block.lo = std::min(block.lo, lo);
        block.hi = std::max(block.hi, hi);
        prefixMaxHi_[b] = std::max(prefixMaxHi_[b], hi);
        staleFrom_ = std::min(staleFrom_, b);
    }
    pen_ = penAfter(item, pen_);
}

void Track::settle() {
    std::size_t n = blocks_.size();
    if (staleFrom_ >= n) return;
    // Block minima only fall as items arrive, so the walk back stops at the
    // first block before the stale ones whose suffix minimum stays the same.
    for (std::size_t b = n; b-- > 0;) {
        double v = blocks_[b].lo;
        if (b + 1 < n) v = std::min(v, suffixMinLo_[b + 1]);
        if (b < staleFrom_ && v == suffixMinLo_[b]) break;
        suffixMinLo_[b] = v;
    }
    staleFrom_ = n;
}

} // namespace platform::chart
