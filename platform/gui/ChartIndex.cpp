#include "ChartIndex.h"

#include <cmath>

namespace platform::chart {

bool isLineKind(TrcItem kind) {
    return kind == TrcItem::tkMoveTo || kind == TrcItem::tkLineto || kind == TrcItem::tkLine ||
           kind == TrcItem::tkArrow;
}

bool isPointKind(TrcItem kind) { return kind == TrcItem::tkText || kind == TrcItem::tkMarkAt; }

bool itemExtent(const TrcChartItemList& items, std::size_t i, const Pen& pen, double& lo, double& hi) {
    const TrcItem kind = items.kind(i);
    const double x = items.x(i);
    switch (kind) {
    case TrcItem::tkLineto:
        if (!pen.valid) return false;
        lo = std::min(pen.x, x);
        hi = std::max(pen.x, x);
        break;
    case TrcItem::tkLine:
    case TrcItem::tkArrow: {
        const double x2 = items.x2(i);
        lo = std::min(x, x2);
        hi = std::max(x, x2);
        break;
    }
    case TrcItem::tkText:
    case TrcItem::tkMarkAt:
        lo = hi = x;
        break;
    default: // move-to and the kinds this chart does not draw
        return false;
    }
    // NaN anywhere draws nothing.
    return lo <= hi && !std::isnan(items.y(i)) && (kind != TrcItem::tkLineto || !std::isnan(pen.y));
}

namespace {

bool finite(const TrcChartItemList& items, uint32_t i) { return std::isfinite(items.x(i)) && std::isfinite(items.y(i)); }

bool samePoint(const TrcChartItemList& items, uint32_t a, uint32_t b) {
    return a == b || (items.x(a) == items.x(b) && items.y(a) == items.y(b));
}

} // namespace

void Track::clear() {
    entries_.clear();
    levels_.clear();
    leafPen_.clear();
    pen_ = NoItem;
}

Track::Node Track::entryNode(uint32_t i, const TrcChartItemList& items) const {
    Node node;
    const Pen pen = pen_ == NoItem ? Pen{} : Pen{items.x(pen_), items.y(pen_), true};
    double lo, hi;
    if (itemExtent(items, i, pen, lo, hi)) {
        node.lo = lo;
        node.hi = hi;
    }
    switch (items.kind(i)) {
    case TrcItem::tkMoveTo: break;
    case TrcItem::tkLineto:
        if (pen_ == NoItem) break; // draws nothing, like a move-to
        if (finite(items, pen_) && finite(items, i)) {
            node.startPen = pen_;
            node.first = node.last = node.highest = node.lowest = i;
        } else {
            node.connected = false;
        }
        break;
    default: node.connected = false; break;
    }
    return node;
}

void Track::merge(Node& a, const Node& b, const TrcChartItemList& items) {
    a.lo = std::min(a.lo, b.lo);
    a.hi = std::max(a.hi, b.hi);
    if (!a.connected) return;
    if (!b.connected) {
        a.connected = false;
        return;
    }
    if (b.first == NoItem) return;
    if (a.first == NoItem) {
        a.startPen = b.startPen;
        a.first = b.first;
        a.last = b.last;
        a.highest = b.highest;
        a.lowest = b.lowest;
        return;
    }
    if (!items.sameStroke(a.first, b.first) || !samePoint(items, b.startPen, a.last)) {
        a.connected = false;
        return;
    }
    a.last = b.last;
    if (items.y(b.highest) > items.y(a.highest)) a.highest = b.highest;
    if (items.y(b.lowest) < items.y(a.lowest)) a.lowest = b.lowest;
}

void Track::append(uint32_t itemIndex, const TrcChartItemList& items) {
    const Node e = entryNode(itemIndex, items);
    const std::size_t leaf = entries_.size() >> LeafBits;
    if ((entries_.size() & ((std::size_t{1} << LeafBits) - 1)) == 0) leafPen_.push_back(pen_);
    entries_.push_back(itemIndex);
    if (levels_.empty()) levels_.emplace_back();
    for (std::size_t level = 0;; ++level) {
        if (level < levels_.size()) {
            const std::size_t n = leaf >> (FanoutBits * level);
            if (n == levels_[level].size()) levels_[level].emplace_back();
            merge(levels_[level][n], e, items);
            continue;
        }
        // A new level once the one below has outgrown a single node.
        if (levels_[level - 1].size() <= 1) break;
        std::vector<Node> up;
        const std::vector<Node>& below = levels_[level - 1];
        for (std::size_t c = 0; c < below.size(); ++c) {
            if ((c >> FanoutBits) == up.size()) up.emplace_back();
            merge(up.back(), below[c], items);
        }
        levels_.push_back(std::move(up));
    }
    const TrcItem kind = items.kind(itemIndex);
    if (kind == TrcItem::tkMoveTo || kind == TrcItem::tkLineto) pen_ = itemIndex;
}

} // namespace platform::chart
