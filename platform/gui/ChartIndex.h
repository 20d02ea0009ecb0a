#pragma once
// The chart's per-layer lookup of the items in an X window, so that a repaint
// costs the pixels in view and not what the item list holds. Each layer keeps
// its drawable items in list order, in a tree: leaves of 32 items, each node
// above holding 4 below. A node knows the X extent of its items and, when
// they form one connected trace in one pen (a run of draw-tos, with move-tos
// only to where the trace stands), the run's first and last point and its
// highest and lowest. A repaint takes such a run whole when it falls into one
// pixel column, so a trace of millions of points costs about the plot's
// width times the tree's height. Traces are appended in increasing X; other
// orders still work, only slower.
#include "platform/core/ChartData.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform::chart {

constexpr int MaxLayers = 10;
constexpr uint32_t NoItem = std::numeric_limits<uint32_t>::max();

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

// A connected run of draw-tos in one pen (colour, width, style): the pen it
// starts from, its first and last end point, and the ends highest and lowest
// (the first of equals) with their places after the first (counted in list
// items, so only their order means something), and the count of items it
// spans from its first draw-to to its last.
struct RunPoint {
    double x = 0, y = 0;
};
struct Run {
    // X extent, the starting pen included; empty until an item comes.
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    RunPoint start, first, last, highest, lowest;
    uint32_t highestAt = 0, lowestAt = 0, span = 0;
    int32_t color = 0, width = 0;
    TPenStyle style{};
};

class Track {
public:
    static constexpr std::size_t LeafBits = 5;   // 32 items
    static constexpr std::size_t FanoutBits = 2; // 4 nodes

    void clear();
    void append(uint32_t itemIndex, const TrcChartItemList& items);
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // Changes on every clear: entries below size() are the same items as
    // long as the epoch stays.
    uint64_t epoch() const { return epoch_; }

    // Walks the items whose X extent meets [x0, x1] (x0 <= x1) in list
    // order. A run inside the window is first offered whole to
    // takeRun(run, nullptr); a leaf's run that is declined is offered again
    // with a function that hands each of its ends (draw-to points) to a sink,
    // takeRun(run, ends). When that is declined too, the walk goes down to
    // the items, calling
    // f(itemIndex, penBefore) for each (penBefore: the layer's pen before the
    // item; only move-to and draw-to change it).
    // With `from`, only the entries from that place on: what a walk up to
    // there left off, so that walks of the list as it grows add up to one
    // walk of the whole.
    template <typename TakeRun, typename F>
    void visit(const TrcChartItemList& items, double x0, double x1, TakeRun&& takeRun, F&& f,
               std::size_t from = 0) const;

private:
    struct alignas(64) Node { // two cache lines
        Run run;
        uint32_t firstItem = NoItem; // its first draw-to; NoItem: none
        bool connected = true;       // its draw-tos (if any) form one run
    };
    Node entryNode(uint32_t itemIndex, const TrcChartItemList& items) const;
    static void merge(Node& a, const Node& b);

    template <typename TakeRun, typename F>
    void walk(const TrcChartItemList& items, std::size_t level, std::size_t n, double x0, double x1, TakeRun& takeRun,
              F& f, std::size_t from) const;

    std::vector<uint32_t> entries_;
    std::vector<std::vector<Node>> levels_; // levels_[0]: the leaves
    std::vector<uint32_t> leafPen_;         // the item that set the pen at each leaf's start
    // Per leaf, a bit for each entry that is a draw-to of the leaf's run (the
    // ones a leaf over more than one column hands out one by one).
    std::vector<uint32_t> leafEnds_;
    static_assert(LeafBits <= 5, "leafEnds_ holds one bit per leaf entry");
    uint32_t pen_ = NoItem;
    uint64_t epoch_ = 0;
};

// X extent of item `i` drawn from pen `pen`; false when it draws nothing.
bool itemExtent(const TrcChartItemList& items, std::size_t i, const Pen& pen, double& lo, double& hi);
// The pen after item `i`.
inline Pen penAfter(const TrcChartItemList& items, std::size_t i, const Pen& pen) {
    const TrcItem kind = items.kind(i);
    if (kind == TrcItem::tkMoveTo || kind == TrcItem::tkLineto) return {items.x(i), items.y(i), true};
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

template <typename TakeRun, typename F>
void Track::visit(const TrcChartItemList& items, double x0, double x1, TakeRun&& takeRun, F&& f,
                  std::size_t from) const {
    if (levels_.empty() || from >= entries_.size()) return;
    const std::size_t top = levels_.size() - 1;
    for (std::size_t n = 0; n < levels_[top].size(); ++n) walk(items, top, n, x0, x1, takeRun, f, from);
}

template <typename TakeRun, typename F>
void Track::walk(const TrcChartItemList& items, std::size_t level, std::size_t n, double x0, double x1,
                 TakeRun& takeRun, F& f, std::size_t from) const {
    const std::size_t shift = LeafBits + FanoutBits * level;
    if (((n + 1) << shift) <= from) return; // walked before
    // A node that began before `from` holds entries walked before: only its
    // newer part is walked, never the node whole.
    const bool whole = (n << shift) >= from;
    const Node& node = levels_[level][n];
    const Run& run = node.run;
    if (run.hi < x0 || run.lo > x1) return;
    if (whole && node.connected && node.firstItem != NoItem && run.lo >= x0 && run.hi <= x1 && takeRun(run, nullptr))
        return;
    if (level == 0) {
        const std::size_t end = std::min(entries_.size(), (n + 1) << LeafBits);
        // A run over more than one column: its ends one by one.
        if (whole && node.connected && node.firstItem != NoItem && run.lo >= x0 && run.hi <= x1 &&
            takeRun(run, [&](auto&& sink) {
                const uint32_t* leaf = entries_.data() + (n << LeafBits);
                for (uint32_t ends = leafEnds_[n]; ends != 0; ends &= ends - 1) {
                    const uint32_t i = leaf[std::countr_zero(ends)];
                    sink(RunPoint{items.x(i), items.y(i)});
                }
            }))
            return;
        const uint32_t p = leafPen_[n];
        Pen pen = p == NoItem ? Pen{} : Pen{items.x(p), items.y(p), true};
        for (std::size_t e = n << LeafBits; e < end; ++e) {
            const uint32_t i = entries_[e];
            double lo, hi;
            if (e >= from && itemExtent(items, i, pen, lo, hi) && hi >= x0 && lo <= x1) f(i, pen);
            pen = penAfter(items, i, pen);
        }
        return;
    }
    const std::size_t below = levels_[level - 1].size();
    const std::size_t end = std::min(below, (n + 1) << FanoutBits);
    for (std::size_t c = n << FanoutBits; c < end; ++c) walk(items, level - 1, c, x0, x1, takeRun, f, from);
}

} // namespace platform::chart
