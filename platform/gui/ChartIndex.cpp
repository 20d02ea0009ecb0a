/*
 * Builds the per-layer tree that the header's visit walks. append turns each item into a one-item
 * node with entryNode and folds it into one node per level with merge; it also records the pen at
 * each leaf's start and which leaf entries are draw-tos of the leaf's run. itemExtent gives an
 * item's X extent from the current pen, and both the builder and the walk use it. Items must be
 * appended in list order, because the layer's pen carries from one append to the next. clear
 * empties everything and moves the epoch.
 */
#include "ChartIndex.h"

#include <cmath>

namespace platform::chart {

bool isLineKind(TrcItem kind) {
    // A move-to counts as a line kind though it draws nothing, because it sets the pen that the
    // following draw-tos start from.
    return kind == TrcItem::tkMoveTo || kind == TrcItem::tkLineto || kind == TrcItem::tkLine ||
           kind == TrcItem::tkArrow;
}

bool isPointKind(TrcItem kind) { return kind == TrcItem::tkText || kind == TrcItem::tkMarkAt; }

// A draw-to spans from the pen to its own X: with the pen at x=5 and a draw-to at x=2, lo=2 and
// hi=5. A line or arrow uses its own two X values whatever the pen.
bool itemExtent(const TrcChartItemList& items, std::size_t i, const Pen& pen, double& lo, double& hi) {
    const TrcItem kind = items.kind(i);
    const double x = items.x(i);
    switch (kind) {
    case TrcItem::tkLineto:
        // With no pen position a draw-to has no start, so it draws nothing.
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

void Track::clear() {
    entries_.clear();
    levels_.clear();
    leafPen_.clear();
    leafEnds_.clear();
    // The next append starts with no pen, as at the start of the list.
    pen_ = NoItem;
    // A caller that kept a `from` place learns from the new epoch that the entries before it are
    // no longer the same items.
    ++epoch_;
}

// Builds the node for one item from the layer's pen as it stands before that item. A draw-to with
// finite ends becomes a one-item run from the pen to its end. A move-to stays connected and has no
// run, so it does not break a trace. Any other kind, or a non-finite end, is marked not connected,
// so no node above it is offered whole.
Track::Node Track::entryNode(uint32_t i, const TrcChartItemList& items) const {
    Node node;
    const Pen pen = pen_ == NoItem ? Pen{} : Pen{items.x(pen_), items.y(pen_), true};
    double lo, hi;
    if (itemExtent(items, i, pen, lo, hi)) {
        node.run.lo = lo;
        node.run.hi = hi;
    }
    switch (items.kind(i)) {
    case TrcItem::tkMoveTo: break;
    case TrcItem::tkLineto: {
        if (!pen.valid) break; // draws nothing, like a move-to
        const RunPoint end{items.x(i), items.y(i)};
        if (!std::isfinite(pen.x) || !std::isfinite(pen.y) || !std::isfinite(end.x) || !std::isfinite(end.y)) {
            node.connected = false;
            break;
        }
        const TrcChartItem& f = items.fields(i);
        Run& r = node.run;
        r.start = {pen.x, pen.y};
        r.first = r.last = r.highest = r.lowest = end;
        // Places count from the run's first draw-to, which is place 0. merge shifts them by list
        // offsets.
        r.highestAt = r.lowestAt = 0;
        r.span = 1;
        r.color = f.Color;
        r.width = f.LWid;
        r.style = f.PenStyle;
        node.firstItem = i;
        break;
    }
    default: node.connected = false; break;
    }
    return node;
}

// Folds node b, which follows a in list order, into a. Extents always widen: [1,3] and [2,7] give
// [1,7]. Once either side is not connected, a stays not connected. A side with no draw-to leaves
// the other side's run as it is.
void Track::merge(Node& a, const Node& b) {
    Run& r = a.run;
    const Run& s = b.run;
    r.lo = std::min(r.lo, s.lo);
    r.hi = std::max(r.hi, s.hi);
    if (!a.connected) return;
    if (!b.connected) {
        a.connected = false;
        return;
    }
    if (b.firstItem == NoItem) return;
    if (a.firstItem == NoItem) {
        // a's extent may already cover move-tos before b's run, so it is kept when b's run is
        // taken over.
        const double lo = r.lo, hi = r.hi;
        a.run = s;
        r.lo = lo;
        r.hi = hi;
        a.firstItem = b.firstItem;
        return;
    }
    // The two runs join only when b starts exactly where a's trace ends, in the same pen.
    if (r.color != s.color || r.width != s.width || r.style != s.style || s.start.x != r.last.x ||
        s.start.y != r.last.y) {
        a.connected = false;
        return;
    }
    // b's places count from b's first draw-to, so they are shifted by the list distance between
    // the two first items. If a starts at item 10 and b at item 42 with b's highest at place 3,
    // highestAt becomes 35.
    const uint32_t offset = b.firstItem - a.firstItem;
    // The strict comparisons keep the earlier of equal highs or lows.
    if (s.highest.y > r.highest.y) {
        r.highest = s.highest;
        r.highestAt = offset + s.highestAt;
    }
    if (s.lowest.y < r.lowest.y) {
        r.lowest = s.lowest;
        r.lowestAt = offset + s.lowestAt;
    }
    r.last = s.last;
    r.span = offset + s.span;
}

// Slot and leaf come from the entry count: the entry at index 69 lands in leaf 2, slot 5.
void Track::append(uint32_t itemIndex, const TrcChartItemList& items) {
    const Node e = entryNode(itemIndex, items);
    const std::size_t leaf = entries_.size() >> LeafBits;
    const std::size_t slot = entries_.size() & ((std::size_t{1} << LeafBits) - 1);
    // Each new leaf records the pen item in force before its first entry, so a walk can begin at
    // that leaf without replaying earlier items.
    if (slot == 0) {
        leafPen_.push_back(pen_);
        leafEnds_.push_back(0);
    }
    entries_.push_back(itemIndex);
    // Marks this slot as one of the leaf run's ends, which the walk hands out one by one.
    if (e.firstItem != NoItem) leafEnds_[leaf] |= uint32_t{1} << slot;
    if (levels_.empty()) levels_.emplace_back();
    // At each level the new entry is merged into the node over its leaf, leaf >> (2*level). Leaf 9
    // maps to node 2 at level 1 and to node 0 at level 2.
    for (std::size_t level = 0;; ++level) {
        if (level < levels_.size()) {
            const std::size_t n = leaf >> (FanoutBits * level);
            if (n == levels_[level].size()) levels_[level].emplace_back();
            merge(levels_[level][n], e);
            continue;
        }
        // A new level once the one below has outgrown a single node.
        if (levels_[level - 1].size() <= 1) break;
        // A new top level is built from the nodes below, in groups of four, because those nodes
        // already hold every entry, this one included. The loop then checks whether this level
        // needs a parent too, and it stops at a single top node.
        std::vector<Node> up;
        const std::vector<Node>& below = levels_[level - 1];
        for (std::size_t c = 0; c < below.size(); ++c) {
            if ((c >> FanoutBits) == up.size()) up.emplace_back();
            merge(up.back(), below[c]);
        }
        levels_.push_back(std::move(up));
    }
    const TrcItem kind = items.kind(itemIndex);
    // The pen is updated only after the node is built, so entryNode saw the pen from before this
    // item.
    if (kind == TrcItem::tkMoveTo || kind == TrcItem::tkLineto) pen_ = itemIndex;
}

} // namespace platform::chart
