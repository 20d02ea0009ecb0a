/*
 * A layered chart widget. Items are appended to one data container with the chart's current layer,
 * colour and pen, and indexed per layer by kind. Each layer maps world to pixels through the
 * scales of the layer that controls it. Painting renders into a kept image only when that image is
 * dirty or the wrong size, and paintEvent copies it to the screen. A layer's lines are cut down to
 * a few points per pixel column and kept between repaints while the view stays the same; scale
 * figures and the caption keep their shaping in the same way. PrintIt renders onto a scaled
 * printer painter with printing_ set.
 */
#include "Chart.h"

#include "Form.h"
#include "Guard.h"
#include "platform/core/ChartDataFile.h"
#include "platform/core/Errors.h"

#include <QEvent>
#include <QLineF>
#include <QList>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPrinter>
#include <QStaticText>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Inf is the start value of the bounds in itemBounds, and perPx takes it when 1/|sx| is not
// finite.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr int DefaultFontPx = 11;
constexpr int32_t ShadowColor = 0x808080; // grey text
constexpr int ShadowOffset = 3;
constexpr int TickLength = 4;
// Items reach this many pixels beyond their X extent (heads, marks, wide pens).
constexpr double LinePadPx = 16;
// Pixel coordinates are clipped to the chart area widened by this much
// before they reach the painter, which cannot take arbitrary magnitudes.
constexpr int GuardPx = 2000;

// The low byte is red, the next green, the third blue, so 0x0000FF gives pure red. Any negative
// value draws black.
QColor toQColor(int32_t c) {
    if (c < 0) return Qt::black;
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// psClear draws no line. psSolid and any style not listed draw a solid line.
Qt::PenStyle toQtPenStyle(TPenStyle s) {
    switch (s) {
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Liang-Barsky: clips the segment a-b to `box`; false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box) {
    // t0 and t1 are the fractions of a-b still inside the edges tested so far. Each edge may raise
    // t0 or lower t1, and the segment is gone once they would cross.
    double t0 = 0, t1 = 1;
    double dx = b.x() - a.x(), dy = b.y() - a.y();
    auto edge = [&](double p, double q) {
        // A segment parallel to this edge stays only when a lies on its inner side (q >= 0).
        if (p == 0) return q >= 0;
        double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    };
    // The edges are tested left, right, top, bottom. E.g. a (-10,5), b (10,5) in a box 0..20: the
    // left edge gives p -20, q -10, r 0.5, so t0 becomes 0.5 and a moves to (0,5).
    if (!edge(-dx, a.x() - box.left()) || !edge(dx, box.right() - a.x()) || !edge(-dy, a.y() - box.top()) ||
        !edge(dy, box.bottom() - a.y()))
        return false;
    // b is computed first from the original start kept in a0, because a is overwritten afterwards.
    QPointF a0 = a;
    if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    return true;
}

bool finitePoint(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Tick values of a scale: the largest step of 1, 2, 5 x 10^k that gives at
// least `minTicks` ticks between lo and hi.
std::vector<double> tickValues(double a, double b, int minTicks, double& step) {
    // a and b may come in either order, as a scale's low and high can.
    double lo = std::min(a, b), hi = std::max(a, b);
    double span = hi - lo;
    step = 0;
    // A non-finite end or span gives no ticks and a step of 0.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(span)) return {};
    // A zero span gives the single tick lo and leaves the step at 0.
    if (!(span > 0)) return {lo};
    int n = std::max(2, minTicks);
    // raw is the step that would give exactly n ticks. E.g. 0..10 with minTicks 5: raw is 2.5 and
    // base is 1. The loop below skips 5 and picks 2; count(2) is 6, so the ticks are 0, 2, ...,
    // 10.
    double raw = span / (n - 1);
    double base = std::pow(10.0, std::floor(std::log10(raw)));
    static constexpr double Mult[] = {5, 2, 1};
    // m ends on the largest of 5, 2, 1 times base that is not above raw, within a small tolerance.
    int m = 0;
    while (m < 2 && Mult[m] * base > raw * (1 + 1e-12)) ++m;
    auto count = [&](double s) { return std::floor(hi / s + 1e-9) - std::ceil(lo / s - 1e-9) + 1; };
    double s = Mult[m] * base;
    // When the ends fall between multiples and give fewer than n ticks, the step goes down 5, 2,
    // 1, 0.5, ... for at most 64 steps.
    for (int guard = 0; count(s) < n && guard < 64; ++guard) {
        if (++m == 3) {
            m = 0;
            base /= 10;
        }
        s = Mult[m] * base;
    }
    step = s;
    std::vector<double> out;
    // The small tolerances keep a tick that lies on lo or hi but for rounding.
    double k0 = std::ceil(lo / s - 1e-9), k1 = std::floor(hi / s + 1e-9);
    // More than 1001 ticks gives an empty list, with step still set.
    if (k1 - k0 > 1000) return out;
    for (double k = k0; k <= k1; ++k) out.push_back(k * s);
    return out;
}

// Decimals a tick step needs: none for whole steps, one for 0.5 or 0.2, two
// for 0.05 ...
int stepDecimals(double step) {
    // E.g. for 0.05, -log10 is 1.30, which rounds up to 2. 0.5 and 0.2 give 1. Any step of 1 or
    // more, and 0, give 0.
    return (step > 0 && step < 1) ? static_cast<int>(std::ceil(-std::log10(step) - 1e-9)) : 0;
}

QString tickLabel(double v, int dec) {
    QString s = QString::number(v, 'f', dec);
    bool allZero = true;
    for (QChar c : s)
        if (c != u'-' && c != u'0' && c != u'.') allZero = false;
    // A value that rounds to zero, such as -0.001 with one decimal, would read "-0.0", so its sign
    // is dropped.
    if (allZero && s.startsWith(u'-')) s.remove(0, 1);
    return s;
}

// The figures of a scale's ticks with its set decimals (-1: as the step
// needs). Set decimals that would write two ticks alike (0 decimals on a
// zoomed 0.5 dB step) give way to the step's own: a scale that repeats a
// figure cannot be read.
std::vector<QString> tickLabels(const std::vector<double>& ticks, int decPlaces, double step) {
    auto labels = [&](int dec) {
        std::vector<QString> out;
        out.reserve(ticks.size());
        for (double v : ticks) out.push_back(tickLabel(v, dec));
        return out;
    };
    const int needed = stepDecimals(step);
    // A negative setting follows the step alone.
    if (decPlaces < 0) return labels(needed);
    std::vector<QString> out = labels(decPlaces);
    // Only neighbours are compared. On a repeat, every label takes the larger of the set and the
    // needed decimals, so a setting above what the step needs is kept.
    for (size_t k = 1; k < out.size(); ++k)
        if (out[k] == out[k - 1]) return labels(std::max(decPlaces, needed));
    return out;
}

// Consecutive points of one pixel column, in order: the first, the one
// highest on screen (topSeq places it among them), the lowest, the last, and
// how many (only their order and count > 1 matter).
struct ColumnRun {
    QPointF first, top, bottom, last;
    int64_t topSeq = 0, bottomSeq = 0, n = 0;
    double col = 0;

    // A single point is its own first, top, bottom and last, at sequence 0, in a run of 1, in
    // column floor(x).
    static ColumnRun of(QPointF p) { return {p, p, p, p, 0, 0, 1, std::floor(p.x())}; }
    // Appends `r`, which lies in the same column.
    void merge(const ColumnRun& r) {
        // Only a strictly smaller Y replaces the top, so among equal heights the earliest stays.
        // r's sequence numbers count from its own start, so n is added: r's top at its place 1,
        // after 3 points here, gets topSeq 4.
        if (r.top.y() < top.y()) {
            top = r.top;
            topSeq = n + r.topSeq;
        }
        if (r.bottom.y() > bottom.y()) {
            bottom = r.bottom;
            bottomSeq = n + r.bottomSeq;
        }
        last = r.last;
        n += r.n;
    }
};

// A connected trace for one polyline. Points that fall into one pixel column
// are reduced to the column's first, highest, lowest and last point, which
// covers the same pixels: a spectrum of 65,536 bins on 900 columns draws as
// a few thousand points.
class Trace {
public:
    // The trace is empty only when nothing waits in the column and nothing has been put out.
    bool empty() const { return run_.n == 0 && out_.isEmpty(); }
    // This still returns the last point added after its column is put out, because emitColumn only
    // sets n to 0. Callers test empty() first.
    QPointF last() const { return run_.last; }
    void clear() {
        out_.clear();
        run_.n = 0;
    }
    void add(QPointF p) { addRun(ColumnRun::of(p)); }
    // Points that all fall into the column of their first.
    void addRun(const ColumnRun& r) {
        // A run in the pending column joins it. A run in any other column first puts the pending
        // column out.
        if (run_.n > 0 && r.col == run_.col) {
            run_.merge(r);
            return;
        }
        emitColumn();
        run_ = r;
    }
    const QPolygonF& finish() {
        emitColumn();
        return out_;
    }

private:
    // Puts out the first point, then the highest and lowest in the order they came, then the last.
    // E.g. one column's Y values 5, 2, 9, 4 come out as 5, 2, 9, 4. A column of one point puts out
    // only that point.
    void emitColumn() {
        if (run_.n == 0) return;
        out_ << run_.first;
        if (run_.n > 1) {
            if (run_.topSeq < run_.bottomSeq)
                out_ << run_.top << run_.bottom;
            else
                out_ << run_.bottom << run_.top;
            out_ << run_.last;
        }
        run_.n = 0;
    }
    QPolygonF out_;
    ColumnRun run_;
};

// Consecutive points of one pixel column, gathered before they go to a Trace
// as one run.
class Column {
public:
    // False (and nothing added) when `p` lies in another column.
    bool add(QPointF p) {
        const ColumnRun r = ColumnRun::of(p);
        if (run_.n == 0) {
            run_ = r;
            return true;
        }
        // run_ is left as it was, so the caller can flush it and start the next column with p.
        if (r.col != run_.col) return false;
        run_.merge(r);
        return true;
    }
    // The whole column goes to the trace as one run, and merges with the trace's pending column
    // when that column is the same.
    void flushTo(Trace& trace) {
        if (run_.n == 0) return;
        trace.addRun(run_);
        run_.n = 0;
    }

private:
    ColumnRun run_;
};

// A pen as the items give it.
struct PenKey {
    int32_t color = 0, width = 0;
    TPenStyle style{};
    bool operator==(const PenKey&) const = default;
};

// One call that draws lines: a polyline, or separate lines (a run's time
// marks are hundreds of them, drawn together).
struct LineOp {
    PenKey key;
    QPolygonF poly;
    QVector<QLineF> lines;
};

// Where a walk of a layer's lines stands: connected draw-tos in one pen go
// out as one polyline; lines and arrows in one pen go out together, in their
// order among the traces.
struct LineWalk {
    Trace poly;
    PenKey polyKey;
    QVector<QLineF> lines;
    PenKey linesKey;

    // Puts out the separate lines gathered in one pen as a single op.
    void flushLines(std::vector<LineOp>& out) {
        if (lines.isEmpty()) return;
        out.push_back({linesKey, {}, lines});
        lines.clear();
    }
    // A polyline of fewer than 2 points is dropped. Separate lines still gathered were added
    // before this polyline began, so they go out first.
    void flush(std::vector<LineOp>& out) {
        const QPolygonF& points = poly.finish();
        if (points.size() >= 2) {
            flushLines(out);
            out.push_back({polyKey, points, {}});
        }
        poly.clear();
    }
};

} // namespace

// ---------------------------------------------------------------- scales

void TRChartScale::changed() {
    // A scale that is not attached to a chart changes only itself.
    if (chart_) chart_->changed();
}
void TRChartScale::setRangeLow(double v) {
    low_ = v;
    changed();
}
void TRChartScale::setRangeHigh(double v) {
    high_ = v;
    changed();
}
void TRChartScale::setRange(double low, double high) {
    low_ = low;
    high_ = high;
    changed();
}
void TRChartScale::setVisible(bool on) {
    visible_ = on;
    changed();
}
void TRChartScale::setLocation(TScaleLocation where) {
    location_ = where;
    changed();
}
void TRChartScale::setColorScale(int32_t color) {
    colorScale_ = color;
    changed();
}
void TRChartScale::setColorLabels(int32_t color) {
    colorLabels_ = color;
    changed();
}
void TRChartScale::setCaption(const QString& caption) {
    caption_ = caption;
    changed();
}
void TRChartScale::setDecPlaces(int places) {
    decPlaces_ = places;
    changed();
}
void TRChartScale::setMinTicks(int ticks) {
    minTicks_ = ticks;
    changed();
}

// ---------------------------------------------------------------- chart

struct TRChart::Mapping {
    // xlo..yhi are the controlling layer's ranges, left and bottom are the area's lower-left
    // corner in pixels, and sx and sy are pixels per world unit.
    double xlo, xhi, ylo, yhi;
    double left, bottom, sx, sy;
    // Y is flipped, so ylo lies on the area's bottom edge. E.g. an area at 30,20 of 150x105 with
    // ranges 0..10: sx is 15 and sy is 10.5, so (4,0) maps to (90,125).
    QPointF map(double x, double y) const { return {left + (x - xlo) * sx, bottom - (y - ylo) * sy}; }
};

// There is one line cache per layer, indexed by layer - 1.
TRChart::TRChart(QWidget* parent) : QWidget(parent), lineCache_(std::make_unique<LineCache[]>(MaxLayers)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setDefaults();
}

// A layer's lines as the last screen repaint put them out, and what they
// depended on: the view, and the items walked (the track's epoch and size).
struct TRChart::LineCache {
    // view holds the eight Mapping numbers the kept ops were made with.
    double view[8] = {};
    QRect area;
    // epoch starts at the largest value, so drawLayer resets the cache unless the index's epoch
    // equals it.
    uint64_t epoch = std::numeric_limits<uint64_t>::max();
    // walked counts the line-index entries the kept walk has taken; the next walk starts there.
    std::size_t walked = 0;
    std::vector<LineOp> ops;
    LineWalk state;
};

TRChart::~TRChart() = default;

void TRChart::setDefaults() {
    // Only layer 1's scales show at first, X at the bottom and Y on the left.
    for (int n = 0; n < MaxLayers; ++n) {
        scaleX_[n] = TRChartScale{};
        scaleX_[n].chart_ = this;
        scaleX_[n].location_ = TScaleLocation::slBottom;
        scaleX_[n].visible_ = n == 0;
        scaleY_[n] = TRChartScale{};
        scaleY_[n].chart_ = this;
        scaleY_[n].location_ = TScaleLocation::slLeft;
        scaleY_[n].visible_ = n == 0;
        layers_[n] = LayerState{};
    }
    activeLayer_ = 1;
    dataColor_ = clBlack;
    lineWidth_ = 1;
    textAlign_ = TTextAlign::taCenter;
    textBk_ = TTextBkStyle::tbClear;
    caption_.clear();
    captionPosX_ = captionPosY_ = 0;
    captionAnchor_ = TCaptionAnchorHoriz::cahChartCenter;
    captionAlign_ = TTextAlign::taCenter;
    // The rims are in the order left, right, top, bottom, as the rim setters write them.
    rims_ = {30, 20, 20, 25};
    chartColor_ = clWhite;
    backColor_ = 0xF0F0F0;
    suppress_ = false;
    autoRedraw_ = true;
    fontPx_ = DefaultFontPx;
    // Reset also uses setDefaults, so it ends with a repaint request.
    changed();
}

void TRChart::Reset() {
    // The index is rebuilt from the emptied data before the defaults call changed().
    data_ = TrcChartData{};
    rebuildIndex();
    setDefaults();
}

void TRChart::changed() {
    dirty_ = true;
    // dirty_ is set even when no repaint is requested, so the next ShowGraf or paint redraws the
    // image.
    if (autoRedraw_ && !suppress_) update();
}

// ---------------------------------------------------------------- items

void TRChart::addItem(TrcChartItem item) {
    // Items are added only on the widget's own thread.
    Q_ASSERT(thread() == QThread::currentThread());
    // The chart's current layer and colour, a solid pen, class 0 and world coordinates replace
    // whatever the item held.
    item.Layer = activeLayer_;
    item.Color = dataColor_;
    item.PenStyle = TPenStyle::psSolid;
    item.ItemClass = 0;
    item.CoordMode = TCoordMode::cmAllWorld;
    data_.DataContainer.push_back(item);
    // Only the new item is indexed, so adding an item does not walk the whole container.
    indexItem(static_cast<uint32_t>(data_.DataContainer.size() - 1));
    changed();
}

void TRChart::indexItem(uint32_t index) {
    const TrcChartItemList& items = data_.DataContainer;
    const int32_t layer = items.layer(index);
    // Items of layers outside 1..MaxLayers stay in the data but are never indexed, so they are
    // never drawn.
    if (layer < 1 || layer > MaxLayers) return;
    chart::LayerIndex& li = index_[layer - 1];
    const TrcItem kind = items.kind(index);
    // Line kinds go to the layer's line index and point kinds to its point index. Any other kind
    // is indexed nowhere.
    if (chart::isLineKind(kind))
        li.lines.append(index, items);
    else if (chart::isPointKind(kind))
        li.points.append(index, items);
}

void TRChart::rebuildIndex() {
    for (auto& li : index_) li.clear();
    for (std::size_t i = 0; i < data_.DataContainer.size(); ++i) indexItem(static_cast<uint32_t>(i));
}

void TRChart::MoveTo(double x, double y) {
    TrcChartItem item;
    item.ItemKind = TrcItem::tkMoveTo;
    item.x = x;
    item.y = y;
    item.LWid = lineWidth_;
    addItem(std::move(item));
}

void TRChart::DrawTo(double x, double y) {
    TrcChartItem item;
    item.ItemKind = TrcItem::tkLineto;
    item.x = x;
    item.y = y;
    item.LWid = lineWidth_;
    addItem(std::move(item));
}

void TRChart::Line(double x1, double y1, double x2, double y2) {
    TrcChartItem item;
    item.ItemKind = TrcItem::tkLine;
    item.x = x1;
    item.y = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.LWid = lineWidth_;
    addItem(std::move(item));
}

void TRChart::Arrow(double x1, double y1, double x2, double y2, int headSize) {
    TrcChartItem item;
    item.ItemKind = TrcItem::tkArrow;
    item.x = x1;
    item.y = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.LWid = lineWidth_;
    item.Param1 = headSize;
    addItem(std::move(item));
}

void TRChart::Text(double x, double y, int size, const QString& text) {
    TrcChartItem item;
    item.ItemKind = TrcItem::tkText;
    item.x = x;
    item.y = y;
    item.Param1 = size;
    item.Param2 = static_cast<int32_t>(textBk_);
    item.Param3 = static_cast<int32_t>(textAlign_);
    // The text is kept as Latin-1 bytes through StoreItemText.
    StoreItemText(data_, item, text.toLatin1().toStdString());
    addItem(std::move(item));
}

void TRChart::MarkAt(double x, double y, int mark) {
    TrcChartItem item;
    item.ItemKind = TrcItem::tkMarkAt;
    item.x = x;
    item.y = y;
    item.LWid = lineWidth_;
    item.Param1 = mark;
    addItem(std::move(item));
}

void TRChart::ClearGraf() {
    data_.DataContainer.clear();
    data_.LongTextsData.clear();
    rebuildIndex();
    changed();
}

// Appending indexes only the items past the old end; replacing rebuilds the whole index. The count
// returned comes from mergeChartData.
int32_t TRChart::mergeData(TrcChartData data, bool appendIt) {
    const std::size_t oldSize = data_.DataContainer.size();
    const int32_t added = mergeChartData(data_, std::move(data), appendIt);
    if (appendIt) {
        for (std::size_t i = oldSize; i < data_.DataContainer.size(); ++i) indexItem(static_cast<uint32_t>(i));
    } else {
        rebuildIndex();
    }
    changed();
    return added;
}

void TRChart::ReplaceData(TrcChartData data) { mergeData(std::move(data), false); }

void TRChart::AppendData(TrcChartData data) { mergeData(std::move(data), true); }

void TRChart::SaveData(const QString& fileName) const { writeChartDataFile(fileName.toStdString(), data_); }

int32_t TRChart::LoadData(const QString& fileName, bool appendIt) {
    ChartDataParse parsed = readChartDataFile(fileName.toStdString());
    // A file that does not parse returns its status code and leaves the chart as it was.
    if (parsed.status != ChartDataStatus::Ok) return parsed.loadDataResult();
    const int32_t added = mergeData(std::move(parsed.data), appendIt);
    // Unlike ReplaceData and AppendData, loading paints at once.
    ShowGraf();
    return added;
}

// ---------------------------------------------------------------- settings

void TRChart::setActiveLayer(int layer) {
    // A layer out of range leaves the active layer as it was.
    if (layer >= 1 && layer <= MaxLayers) activeLayer_ = layer;
}
// These four setters only set what later items take, so they request no repaint.
void TRChart::setDataColor(int32_t color) { dataColor_ = color; }
void TRChart::setLineWidth(int width) { lineWidth_ = width; }
void TRChart::setTextAlignment(TTextAlign align) { textAlign_ = align; }
void TRChart::setTextBkStyle(TTextBkStyle style) { textBk_ = style; }

bool TRChart::LayerVisible(int layer) const {
    return layer >= 1 && layer <= MaxLayers && layers_[layer - 1].visible;
}

void TRChart::setLayerVisible(int layer, bool on) {
    if (layer < 1 || layer > MaxLayers) return;
    layers_[layer - 1].visible = on;
    changed();
}

void TRChart::setJointLayer(int layer, int controllingLayer) {
    if (layer < 1 || layer > MaxLayers) return;
    // A controller that is out of range or is the layer itself becomes 0, meaning no joint.
    if (controllingLayer < 0 || controllingLayer > MaxLayers || controllingLayer == layer) controllingLayer = 0;
    layers_[layer - 1].joint = controllingLayer;
    changed();
}

int TRChart::JointLayer(int layer) const {
    return (layer >= 1 && layer <= MaxLayers) ? layers_[layer - 1].joint : 0;
}

// Returns the layer whose scales this layer uses. E.g. joints 3 to 2 and 2 to 1 give controller(3)
// = 1. A loop of 2 to 3 and 3 to 2 runs MaxLayers steps and returns the layer itself. layer must
// lie in 1..MaxLayers.
int TRChart::controller(int layer) const {
    // Follow joints, a chain at most MaxLayers long; a loop keeps the layer's own.
    int l = layer;
    for (int step = 0; step < MaxLayers; ++step) {
        int j = layers_[l - 1].joint;
        if (j == 0) return l;
        l = j;
    }
    return layer;
}

// A number out of range takes the nearest layer, so 0 gives 1.
static int clampLayer(int n) { return std::clamp(n, 1, TRChart::MaxLayers); }

TRChartScale& TRChart::ScaleX(int n) { return scaleX_[clampLayer(n) - 1]; }
TRChartScale& TRChart::ScaleY(int n) { return scaleY_[clampLayer(n) - 1]; }
const TRChartScale& TRChart::ScaleX(int n) const { return scaleX_[clampLayer(n) - 1]; }
const TRChartScale& TRChart::ScaleY(int n) const { return scaleY_[clampLayer(n) - 1]; }

// Each scale's setRange requests its own repaint.
void TRChart::SetRange(int layer, double xLow, double yLow, double xHigh, double yHigh) {
    ScaleX(layer).setRange(xLow, xHigh);
    ScaleY(layer).setRange(yLow, yHigh);
}

// Layer 0 takes the items of every layer, and coordinates that are not finite are left out.
// Returns false when no finite point was found, with x0 still Inf.
bool TRChart::itemBounds(int layer, double& x0, double& x1, double& y0, double& y1) const {
    x0 = y0 = Inf;
    x1 = y1 = -Inf;
    auto add = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    const TrcChartItemList& items = data_.DataContainer;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int32_t l = items.layer(i);
        if (l < 1 || l > MaxLayers || (layer != 0 && l != layer)) continue;
        switch (items.kind(i)) {
        case TrcItem::tkMoveTo:
        case TrcItem::tkLineto:
        case TrcItem::tkText:
        case TrcItem::tkMarkAt:
            add(items.x(i), items.y(i));
            break;
        case TrcItem::tkLine:
        case TrcItem::tkArrow: {
            // The ends of a line or arrow come from a full copy of the item, because only x and y
            // are read by index.
            const TrcChartItem item = items[i];
            add(item.x, item.y);
            add(item.x2, item.y2);
            break;
        }
        default:
            break;
        }
    }
    return x0 <= x1;
}

void TRChart::autoRange(int layer, double marginPercent, bool withY) {
    if (layer < 0 || layer > MaxLayers) return;
    double x0, x1, y0, y1;
    if (!itemBounds(layer, x0, x1, y0, y1)) return;
    auto widen = [&](double& lo, double& hi) {
        double span = hi - lo;
        // A zero span is widened by 1 on each side whatever the margin, so one point at 5 gives
        // 4..6. Otherwise 0..10 with 5 % gives -0.5..10.5.
        if (span == 0) {
            lo -= 1;
            hi += 1;
            return;
        }
        double m = span * marginPercent / 100.0;
        lo -= m;
        hi += m;
    };
    widen(x0, x1);
    widen(y0, y1);
    auto apply = [&](int n) {
        ScaleX(n).setRange(x0, x1);
        if (withY) ScaleY(n).setRange(y0, y1);
    };
    // Layer 0 gives every layer the bounds of all items. A single layer's bounds go to the scales
    // of its controller.
    if (layer == 0)
        for (int n = 1; n <= MaxLayers; ++n) apply(n);
    else
        apply(controller(layer));
}

void TRChart::AutoRange(int layer, double marginPercent) { autoRange(layer, marginPercent, true); }
void TRChart::AutoRangeXOnly(int layer, double marginPercent) { autoRange(layer, marginPercent, false); }

void TRChart::setCaption(const QString& caption) {
    caption_ = caption;
    changed();
}
void TRChart::setCaptionPosX(int px) {
    captionPosX_ = px;
    changed();
}
void TRChart::setCaptionPosY(int px) {
    captionPosY_ = px;
    changed();
}
void TRChart::setCaptionAnchorHoriz(TCaptionAnchorHoriz anchor) {
    captionAnchor_ = anchor;
    changed();
}
void TRChart::setCaptionAlignment(TTextAlign align) {
    captionAlign_ = align;
    changed();
}
void TRChart::setRimLeft(int px) {
    rims_[0] = px;
    changed();
}
void TRChart::setRimRight(int px) {
    rims_[1] = px;
    changed();
}
void TRChart::setRimTop(int px) {
    rims_[2] = px;
    changed();
}
void TRChart::setRimBottom(int px) {
    rims_[3] = px;
    changed();
}
int TRChart::FontSize() const { return fontPx_; }
void TRChart::setFontSize(int px) {
    // The font size is at least 1 px.
    fontPx_ = std::max(1, px);
    changed();
}

// A size level scales the chart's texts as it scales its window's fonts;
// a text designed smaller than the floor keeps its size.
QFont TRChart::shownFont(int px) const {
    // E.g. 11 px at factor 0.8: lround(8.8) is 9, unless min(11, MinShownFontPx) is larger.
    const int scaled = static_cast<int>(std::lround(px * controlSizeFactor(this)));
    QFont f = font();
    f.setPixelSize(std::max({1, scaled, std::min(px, MinShownFontPx)}));
    return f;
}
void TRChart::setChartColor(int32_t color) {
    chartColor_ = color;
    changed();
}
void TRChart::setBackColor(int32_t color) {
    backColor_ = color;
    changed();
}

// ---------------------------------------------------------------- painting

void TRChart::setSuppressPaint(bool on) {
    suppress_ = on;
    // Ending the suppression paints at once.
    if (!on) ShowGraf();
}

void TRChart::setAutoRedraw(bool on) {
    autoRedraw_ = on;
    // Turning auto redraw on repaints only when something changed while it was off.
    if (on && dirty_ && !suppress_) update();
}

void TRChart::ShowGraf() {
    if (suppress_) return;
    // The image is drawn now, so it is ready before update() schedules the copy to the screen.
    if (PictureStale()) paintPicture();
    update();
}

// The picture is stale when something changed or when the image no longer matches the widget in
// device pixels.
bool TRChart::PictureStale() const { return dirty_ || picture_.size() != size() * devicePixelRatioF(); }

void TRChart::paintPicture() {
    QSize s = size();
    // An empty widget keeps its image and stays dirty.
    if (s.isEmpty()) return;
    qreal dpr = devicePixelRatioF();
    QSize px = s * dpr;
    // The image is made anew only when its size changes.
    if (picture_.size() != px) picture_ = QImage(px, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(dpr);
    QPainter p(&picture_);
    Render(p, s);
    dirty_ = false;
    ++paintCount_;
}

void TRChart::paintEvent(QPaintEvent*) {
    // Suppression only holds back changed content: a missing or wrong-sized image is drawn anyway.
    if (picture_.isNull() || picture_.size() != size() * devicePixelRatioF() || (dirty_ && !suppress_))
        paintPicture();
    QPainter p(this);
    // An empty widget has no image, so its background colour is filled instead.
    if (picture_.isNull())
        p.fillRect(rect(), toQColor(backColor_));
    else
        p.drawImage(0, 0, picture_);
}

void TRChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // This only marks the image stale; paintEvent sees the new size and redraws.
    dirty_ = true;
}

void TRChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Texts follow the widget's font through shownFont, so a new font redraws the chart.
    if (event->type() == QEvent::FontChange) changed();
}

QRect TRChart::areaFor(QSize size) const {
    // Width and height are at least 1 even when the rims fill the widget. E.g. 200x150 with rims
    // 30, 20, 20, 25 puts the area at 30,20 with a size of 150x105.
    return QRect(rims_[0], rims_[2], std::max(1, size.width() - rims_[0] - rims_[1]),
                 std::max(1, size.height() - rims_[2] - rims_[3]));
}

QRect TRChart::ChartArea() const { return areaFor(size()); }

TRChart::Mapping TRChart::mapping(int layer, const QRect& area) const {
    // The controlling layer's scales decide the mapping.
    int c = controller(clampLayer(layer));
    const TRChartScale& sx = scaleX_[c - 1];
    const TRChartScale& sy = scaleY_[c - 1];
    Mapping m;
    m.xlo = sx.low_;
    m.xhi = sx.high_;
    m.ylo = sy.low_;
    m.yhi = sy.high_;
    // An empty range is drawn as a span of 1.
    double spanX = m.xhi != m.xlo ? m.xhi - m.xlo : 1;
    double spanY = m.yhi != m.ylo ? m.yhi - m.ylo : 1;
    m.left = area.left();
    m.bottom = area.top() + area.height();
    // A high below low gives a negative factor, and the scale runs backwards.
    m.sx = area.width() / spanX;
    m.sy = area.height() / spanY;
    return m;
}

QPointF TRChart::WorldToPixel(double x, double y, int layer) const { return mapping(layer, ChartArea()).map(x, y); }

QPointF TRChart::PixelToWorld(QPointF pixel, int layer) const {
    Mapping m = mapping(layer, ChartArea());
    // Computes the inverse of Mapping::map with the same mapping.
    return {m.xlo + (pixel.x() - m.left) / m.sx, m.ylo + (m.bottom - pixel.y()) / m.sy};
}

void TRChart::Render(QPainter& p, QSize size, bool blackWhite) {
    QRect area = areaFor(size);
    p.save();
    // Fills the background, then a grey copy of the area shifted by ShadowOffset, then the area
    // itself. Black and white leaves out the shadow and uses white.
    p.fillRect(QRect(QPoint(0, 0), size), blackWhite ? QColor(Qt::white) : toQColor(backColor_));
    if (!blackWhite) p.fillRect(area.translated(ShadowOffset, ShadowOffset), toQColor(ShadowColor));
    p.fillRect(area, blackWhite ? QColor(Qt::white) : toQColor(chartColor_));

    p.save();
    p.setClipRect(area);
    // Layers are drawn in ascending number, so a higher layer draws over a lower one, and all are
    // clipped to the area.
    for (int layer = 1; layer <= MaxLayers; ++layer)
        if (layers_[layer - 1].visible) drawLayer(p, layer, area, blackWhite);
    p.restore();

    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // Moving the rectangle out by half a pixel puts the 1 px pen on the pixel row just outside the
    // area.
    p.drawRect(QRectF(area).adjusted(-0.5, -0.5, 0.5, 0.5));
    drawScales(p, size, area, blackWhite);
    drawCaption(p, size, area, blackWhite);
    p.restore();
}

void TRChart::drawLayer(QPainter& p, int layer, const QRect& area, bool blackWhite) {
    chart::LayerIndex& li = index_[layer - 1];
    if (li.lines.empty() && li.points.empty()) return;
    const Mapping m = mapping(layer, area);
    const TrcChartItemList& items = data_.DataContainer;
    // Coordinates are clipped to the area widened by GuardPx before they reach the painter.
    const QRectF guard = QRectF(area).adjusted(-GuardPx, -GuardPx, GuardPx, GuardPx);
    double xa = std::min(m.xlo, m.xhi), xb = std::max(m.xlo, m.xhi);
    // perPx is not finite only for a degenerate factor. It then becomes Inf, and the visited X
    // range is unbounded.
    double perPx = 1 / std::abs(m.sx); // world X per pixel
    if (!std::isfinite(perPx)) perPx = Inf;

    auto penFor = [&](const PenKey& key) {
        QPen pen(blackWhite ? QColor(Qt::black) : toQColor(key.color));
        pen.setWidth(std::max(1, key.width));
        pen.setStyle(toQtPenStyle(key.style));
        return pen;
    };

    // The lines are kept between repaints while the view stays: items added
    // since are walked on from where the last walk stopped. The printout
    // walks its own page.
    LineCache scratch;
    // The printout walks into a throwaway cache, so the screen's cache stays for the next repaint.
    LineCache& c = printing_ ? scratch : lineCache_[layer - 1];
    const double viewKey[] = {m.xlo, m.xhi, m.ylo, m.yhi, m.left, m.bottom, m.sx, m.sy};
    // The kept walk goes on only with the same index epoch, area and view, and with an index no
    // shorter than what was walked. Anything else starts the walk over from item 0.
    if (!(c.epoch == li.lines.epoch() && c.walked <= li.lines.size() && c.area == area &&
          std::equal(std::begin(viewKey), std::end(viewKey), std::begin(c.view)))) {
        c = LineCache{};
        c.epoch = li.lines.epoch();
        c.area = area;
        std::copy(std::begin(viewKey), std::end(viewKey), std::begin(c.view));
    }
    LineWalk& w = c.state;
    std::vector<LineOp>& ops = c.ops;
    Trace& poly = w.poly;
    auto flush = [&] { w.flush(ops); };

    // LinePadPx pixels in world units widen the visited X range; e.g. sx 15 gives about 1.07.
    double pad = LinePadPx * perPx;
    // A run in one pixel column goes to the trace whole: its points are what
    // the trace would keep of them one by one.
    const double guardTop = guard.top(), guardBottom = guard.bottom();
    // Offers a run of line points. ends is nullptr for a run taken as its summary; otherwise it
    // feeds the run's points one by one. false means nothing was taken.
    auto takeRun = [&](const chart::Run& run, auto&& ends) {
        constexpr bool whole = std::is_same_v<std::decay_t<decltype(ends)>, std::nullptr_t>;
        const QPointF lo = m.map(run.lo, m.ylo), hi = m.map(run.hi, m.ylo);
        if (!std::isfinite(lo.x()) || !std::isfinite(hi.x())) return false;
        // A summary is taken only when the run's X extent falls within one pixel column.
        if (whole && std::floor(lo.x()) != std::floor(hi.x())) return false;
        auto at = [&](const chart::RunPoint& q) { return m.map(q.x, q.y); };
        const QPointF start = at(run.start), high = at(run.highest), low = at(run.lowest);
        // Start, highest and lowest must be finite and within the guard's height.
        for (const QPointF& q : {start, high, low})
            if (!std::isfinite(q.y()) || q.y() < guardTop || q.y() > guardBottom) return false;
        const PenKey key{run.color, run.width, run.style};
        // The run continues the open polyline only in the same pen and only from exactly its last
        // point. Otherwise that polyline goes out and a new one starts at the run's start.
        if (poly.empty() || !(key == w.polyKey) || !(poly.last() == start)) {
            flush();
            w.polyKey = key;
            poly.add(start);
        }
        if constexpr (!whole) {
            // The leaf's points column by column: each column's part goes to
            // the trace as one run, as adding them one by one would.
            Column part;
            ends([&](const chart::RunPoint& q) {
                const QPointF pt = at(q);
                if (!part.add(pt)) {
                    part.flushTo(poly);
                    part.add(pt);
                }
            });
            part.flushTo(poly);
            return true;
        }
        // Pixel Y grows downwards when the scale does not run backwards.
        const QPointF first = at(run.first);
        const double col = std::floor(first.x());
        // With sy > 0 the world's highest point is the screen's top, so it takes the top slot. A
        // backwards Y swaps the two together with their sequence numbers.
        if (m.sy > 0)
            poly.addRun({first, high, low, at(run.last), run.highestAt, run.lowestAt, run.span, col});
        else
            poly.addRun({first, low, high, at(run.last), run.lowestAt, run.highestAt, run.span, col});
        return true;
    };
    li.lines.visit(
        items, xa - pad, xb + pad, takeRun,
        [&](uint32_t i, const chart::Pen& pen) {
            const TrcChartItem& item = items.fields(i);
            QPointF a, b;
            // A draw-to runs from the pen's point; a line or arrow runs between its own two ends.
            if (item.ItemKind == TrcItem::tkLineto) {
                a = m.map(pen.x, pen.y);
                b = m.map(items.x(i), items.y(i));
            } else {
                a = m.map(items.x(i), items.y(i));
                b = m.map(item.x2, item.y2);
            }
            // A segment with a non-finite end is skipped. The next draw-to joins the open polyline
            // only if it starts at that polyline's last point.
            if (!finitePoint(a) || !finitePoint(b)) return;
            QPointF ca = a, cb = b;
            // A segment wholly outside the guard ends the open polyline here.
            if (!clipSegment(ca, cb, guard)) {
                flush();
                return;
            }
            if (item.ItemKind == TrcItem::tkLineto) {
                PenKey key{item.Color, item.LWid, item.PenStyle};
                // The polyline is extended only when the start was not clipped, is where the
                // polyline stopped, and the pen is the same.
                if (!poly.empty() && key == w.polyKey && ca == a && poly.last() == a) {
                    poly.add(cb);
                } else {
                    flush();
                    w.polyKey = key;
                    poly.add(ca);
                    poly.add(cb);
                }
                // A clipped end closes the polyline, so the next segment does not join at the cut.
                if (cb != b) flush();
                return;
            }
            // A line or arrow ends any open polyline, which keeps the drawing order.
            flush();
            const PenKey key{item.Color, item.LWid, item.PenStyle};
            // A new pen puts out the lines gathered in the old one.
            if (!(key == w.linesKey)) {
                w.flushLines(ops);
                w.linesKey = key;
            }
            w.lines.append(QLineF(ca, cb));
            // A head is drawn only when the tip was not clipped. Its arms run back from the tip at
            // 0.45 rad on either side of the shaft, 2 px per unit of Param1, so a head of 5 gives
            // 10 px arms.
            if (item.ItemKind == TrcItem::tkArrow && cb == b) {
                double len = std::hypot(b.x() - a.x(), b.y() - a.y());
                if (len > 0) {
                    double ux = (a.x() - b.x()) / len, uy = (a.y() - b.y()) / len;
                    double side = 2.0 * std::max(0, item.Param1);
                    const double c = std::cos(0.45), s = std::sin(0.45);
                    QPointF h1(b.x() + side * (ux * c - uy * s), b.y() + side * (uy * c + ux * s));
                    QPointF h2(b.x() + side * (ux * c + uy * s), b.y() + side * (uy * c - ux * s));
                    w.lines.append(QLineF(b, h1));
                    w.lines.append(QLineF(b, h2));
                }
            }
        },
        c.walked);
    // The next repaint in this view walks only the entries added after this one.
    c.walked = li.lines.size();

    // What was put out, then what the walk still holds open.
    auto draw = [&](const LineOp& op) {
        p.setPen(penFor(op.key));
        if (op.lines.isEmpty())
            p.drawPolyline(op.poly);
        else
            p.drawLines(op.lines);
    };
    p.setBrush(Qt::NoBrush);
    for (const LineOp& op : ops) draw(op);
    // The kept walk stays open so later items can continue its polyline; a copy of it is closed
    // and drawn instead.
    LineWalk open = w;
    std::vector<LineOp> rest;
    open.flush(rest);
    open.flushLines(rest);
    for (const LineOp& op : rest) draw(op);

    // Texts and marks reach at most an area width beside their point.
    double tpad = area.width() * perPx;
    const QFont base = shownFont(fontPx_);
    // A run's time marks repeat a few texts in one size: each is measured
    // once per repaint.
    struct Measured {
        QFont font;
        QString text;
        double w, h;
        QStaticText shaped;
    };
    // Keyed by size and raw text; lastLabel points into this map from one item to the next.
    std::map<std::pair<int32_t, std::string>, Measured> measured; // nodes stay put
    // On screen a text is drawn from its shaping kept for this repaint; a
    // scaled painter (the printout) lays it out anew, where the glyphs come
    // out differently.
    const bool unscaled = p.deviceTransform().isIdentity();
    int32_t fontSize = -1;
    struct {
        const Measured* text = nullptr;
        QColor color;
        int32_t bk = 0, fill = 0;
        QRectF box;
    } lastLabel;
    // The run callback declines every run offered for the points.
    li.points.visit(
        items, xa - tpad, xb + tpad, [](const chart::Run&, auto&&) { return false; },
        [&](uint32_t i, const chart::Pen&) {
        const TrcChartItem item = items[i];
        QPointF pt = m.map(item.x, item.y);
        // Points outside the guard are not drawn at all rather than clipped.
        if (!finitePoint(pt) || !guard.contains(pt)) return;
        QColor color = blackWhite ? QColor(Qt::black) : toQColor(item.Color);
        if (item.ItemKind == TrcItem::tkMarkAt) {
            QPen pen(color);
            pen.setWidth(std::max(1, item.LWid));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            const double r = 3;
            // Param1 chooses the mark, 3 px in radius: 1 a diagonal cross, 2 a square, 3 a circle,
            // 4 a filled dot of 1.5 px, anything else an upright cross.
            switch (item.Param1) {
            case 1:
                p.drawLine(pt + QPointF(-r, -r), pt + QPointF(r, r));
                p.drawLine(pt + QPointF(-r, r), pt + QPointF(r, -r));
                break;
            case 2: p.drawRect(QRectF(pt.x() - r, pt.y() - r, 2 * r, 2 * r)); break;
            case 3: p.drawEllipse(pt, r, r); break;
            case 4:
                p.setBrush(color);
                p.drawEllipse(pt, 1.5, 1.5);
                p.setBrush(Qt::NoBrush);
                break;
            default:
                p.drawLine(pt + QPointF(-r, 0), pt + QPointF(r, 0));
                p.drawLine(pt + QPointF(0, -r), pt + QPointF(0, r));
                break;
            }
            return;
        }
        const std::string& raw = FullItemText(data_, item);
        // A size of 0 or below uses the chart's font.
        const int32_t size = std::max(0, item.Param1);
        auto key = std::make_pair(size, raw);
        auto it = measured.find(key);
        if (it == measured.end()) {
            const QFont f = size > 0 ? shownFont(size) : base;
            QString text = QString::fromLatin1(raw);
            // Texts are measured against the painter's device, so a printer's DPI gives its own
            // widths.
            QFontMetricsF fm(f, p.device());
            const double tw = fm.horizontalAdvance(text), th = fm.height();
            QStaticText shaped(text);
            shaped.setTextFormat(Qt::PlainText);
            shaped.prepare(QTransform(), f);
            it = measured.emplace(std::move(key), Measured{f, text, tw, th, std::move(shaped)}).first;
        }
        const Measured& mt = it->second;
        // The font is set only when the size differs from the previous text's.
        if (fontSize != size) {
            p.setFont(mt.font);
            fontSize = size;
        }
        const QString& text = mt.text;
        const double w = mt.w, h = mt.h;
        // The text is centred on its point unless Param3 asks for left or right justification. It
        // is always centred vertically.
        double left = pt.x() - w / 2;
        if (item.Param3 == static_cast<int32_t>(TTextAlign::taLeftJustify)) left = pt.x();
        if (item.Param3 == static_cast<int32_t>(TTextAlign::taRightJustify)) left = pt.x() - w;
        QRectF box(left, pt.y() - h / 2, w, h);
        // On screen, the same label less than a quarter of its size beside
        // the one drawn before it would only smear that one: it is left
        // out. Dense time marks of a long run in a wide view keep their
        // arrows and every label that can still be read.
        if (!printing_ && lastLabel.text == &mt && lastLabel.color == color && lastLabel.bk == item.Param2 &&
            lastLabel.fill == item.FillColor && std::abs(box.left() - lastLabel.box.left()) < w / 4 &&
            std::abs(box.top() - lastLabel.box.top()) < h / 4)
            return;
        lastLabel = {&mt, color, item.Param2, item.FillColor, box};
        // Param2 is the background style. Only an opaque style fills the box, and it fills white
        // in black and white.
        if (item.Param2 == static_cast<int32_t>(TTextBkStyle::tbOpaque))
            p.fillRect(box, blackWhite ? QColor(Qt::white) : toQColor(item.FillColor));
        p.setPen(color);
        if (unscaled)
            p.drawStaticText(box.topLeft(), mt.shaped);
        else
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
        recordDrawnText(p, text, box, box); // the area's clip is its room
    });
}

TRChart::ShapedText TRChart::shapedText(const QString& text, const QFont& font, const QFontMetricsF& fm) {
    // The width comes from fm, and the shaping is prepared for the font with no transform so
    // drawStaticText can use it.
    TRChart::ShapedText out{text, fm.horizontalAdvance(text), QStaticText(text)};
    out.shaped.setTextFormat(Qt::PlainText);
    out.shaped.prepare(QTransform(), font);
    return out;
}

// The scales' numbers and captions are laid out again only when the scale's
// range, ticks, caption or the font change: on screen a live plot repaints
// many times a second with the same scales.
const TRChart::ScaleText& TRChart::scaleText(ScaleText& c, const TRChartScale& s, const QPaintDevice* device) {
    const QFont f = shownFont(fontPx_);
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    // Anything that changes the figures or their size lays the scale out again.
    if (c.valid && c.low == s.low_ && c.high == s.high_ && c.minTicks == s.minTicks_ && c.decPlaces == s.decPlaces_ &&
        c.dpiX == dpiX && c.dpiY == dpiY && c.caption == s.caption_ && c.font == f)
        return c;
    c.valid = true;
    c.low = s.low_;
    c.high = s.high_;
    c.minTicks = s.minTicks_;
    c.decPlaces = s.decPlaces_;
    c.caption = s.caption_;
    c.font = f;
    c.dpiX = dpiX;
    c.dpiY = dpiY;
    // The metrics are those of the target device, so screen and printer each get their own heights
    // and widths.
    QFontMetricsF fm(f, const_cast<QPaintDevice*>(device));
    c.height = fm.height();
    c.ticks = tickValues(s.low_, s.high_, s.minTicks_, c.step);
    c.labels.clear();
    c.labels.reserve(c.ticks.size());
    // Makes one shaped text per tick, in tick order.
    for (const QString& label : tickLabels(c.ticks, s.decPlaces_, c.step)) c.labels.push_back(shapedText(label, f, fm));
    c.captionText = shapedText(s.caption_, f, fm);
    return c;
}

void TRChart::drawScales(QPainter& p, QSize size, const QRect& area, bool blackWhite) {
    const double left = area.left(), top = area.top();
    const double right = left + area.width(), bottom = top + area.height();
    p.setFont(shownFont(fontPx_));
    // On screen the labels are drawn from their kept shaping; the printout
    // (a scaled painter) lays them out anew, where the glyphs come out
    // differently.
    const bool kept = !printing_ && p.deviceTransform().isIdentity();
    auto colorOf = [&](int32_t c) { return blackWhite ? QColor(Qt::black) : toQColor(c); };
    auto draw = [&](const ShapedText& t, double x, double y, double th) {
        if (kept)
            p.drawStaticText(QPointF(x, y), t.shaped);
        else
            p.drawText(QRectF(x, y, t.w + 1, th), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, t.text);
        recordDrawnText(p, t.text, QRectF(x, y, t.w, th), QRectF(x, y, t.w, th));
    };

    for (int n = 0; n < MaxLayers; ++n) {
        const TRChartScale& sy = scaleY_[n];
        if (sy.visible_) {
            // Y scales keep their layout in the first MaxLayers entries and X scales in the
            // entries after them.
            const ScaleText& st = scaleText(scaleTexts_[n], sy, p.device());
            const double th = st.height;
            bool onRight = sy.location_ == TScaleLocation::slRight;
            double x = onRight ? right : left;
            double dir = onRight ? 1 : -1;
            p.setPen(colorOf(sy.colorScale_));
            p.drawLine(QPointF(x, top), QPointF(x, bottom));
            double span = sy.high_ != sy.low_ ? sy.high_ - sy.low_ : 1;
            double highestLabelTop = top;
            for (size_t k = 0; k < st.ticks.size(); ++k) {
                // E.g. area top 20, height 105, range 0..10: tick 5 stands at 125 - 52.5 = 72.5.
                double y = bottom - (st.ticks[k] - sy.low_) / span * area.height();
                // Tracks the top of the highest figure, so the caption clears a figure that stands
                // at or above the area's top.
                highestLabelTop = std::min(highestLabelTop, y - th / 2);
                p.setPen(colorOf(sy.colorScale_));
                p.drawLine(QPointF(x, y), QPointF(x + dir * TickLength, y));
                const ShapedText& label = st.labels[k];
                double lx = onRight ? x + TickLength + 2 : x - TickLength - 2 - label.w;
                p.setPen(colorOf(sy.colorLabels_));
                draw(label, lx, y - th / 2, th);
            }
            if (!sy.caption_.isEmpty()) {
                p.setPen(colorOf(sy.colorLabels_));
                double w = st.captionText.w;
                // A right scale's caption ends 2 px from the widget's right edge, and a left
                // scale's caption starts 2 px from its left edge.
                double cx = onRight ? size.width() - 2 - w : 2;
                // Above the area and above the figure at its top edge.
                const double captionBottom = std::min(top - 2, highestLabelTop - 1);
                // The caption never goes above the widget's top.
                draw(st.captionText, cx, std::max(0.0, captionBottom - th), th);
            }
        }
        const TRChartScale& sx = scaleX_[n];
        if (sx.visible_) {
            const ScaleText& st = scaleText(scaleTexts_[MaxLayers + n], sx, p.device());
            const double th = st.height;
            bool onTop = sx.location_ == TScaleLocation::slTop;
            double y = onTop ? top : bottom;
            double dir = onTop ? -1 : 1;
            p.setPen(colorOf(sx.colorScale_));
            p.drawLine(QPointF(left, y), QPointF(right, y));
            double span = sx.high_ != sx.low_ ? sx.high_ - sx.low_ : 1;
            // The figures stand clear of the side scales' figures at the
            // corners, which are centred on the area's edge.
            const double gap = std::max<double>(TickLength + 1, th / 2 + 1);
            for (size_t k = 0; k < st.ticks.size(); ++k) {
                double x = left + (st.ticks[k] - sx.low_) / span * area.width();
                p.setPen(colorOf(sx.colorScale_));
                p.drawLine(QPointF(x, y), QPointF(x, y + dir * TickLength));
                const ShapedText& label = st.labels[k];
                double ly = onTop ? y - gap - th : y + gap;
                p.setPen(colorOf(sx.colorLabels_));
                draw(label, x - label.w / 2, ly, th);
            }
            if (!sx.caption_.isEmpty()) {
                p.setPen(colorOf(sx.colorLabels_));
                double w = st.captionText.w;
                // Below the area the caption stands one line under the figures; above it, one line
                // and 1 px over them.
                double ly = onTop ? y - gap - 1 - 2 * th : y + gap + th;
                draw(st.captionText, left + area.width() / 2.0 - w / 2, ly, th);
            }
        }
    }
}

void TRChart::drawCaption(QPainter& p, QSize size, const QRect& area, bool blackWhite) {
    if (caption_.isEmpty()) return;
    // Starts from the chosen anchor, which captionPosX_ then shifts.
    double ax = 0;
    switch (captionAnchor_) {
    case TCaptionAnchorHoriz::cahLeft: ax = 0; break;
    case TCaptionAnchorHoriz::cahChartLeft: ax = area.left(); break;
    case TCaptionAnchorHoriz::cahChartCenter: ax = area.left() + area.width() / 2.0; break;
    case TCaptionAnchorHoriz::cahChartRight: ax = area.left() + area.width(); break;
    case TCaptionAnchorHoriz::cahRight: ax = size.width(); break;
    }
    ax += captionPosX_;
    const QFont f = shownFont(fontPx_);
    p.setFont(f);
    CaptionText& c = captionText_;
    const int dpiX = p.device()->logicalDpiX(), dpiY = p.device()->logicalDpiY();
    // The caption is shaped again only when its text, the DPI or the font changed.
    if (!c.valid || c.text.text != caption_ || c.dpiX != dpiX || c.dpiY != dpiY || !(c.font == f)) {
        QFontMetricsF fm(f, p.device());
        c = {true, f, dpiX, dpiY, fm.height(), shapedText(caption_, f, fm)};
    }
    const double w = c.text.w, h = c.height;
    double x = ax - w / 2;
    if (captionAlign_ == TTextAlign::taLeftJustify) x = ax;
    if (captionAlign_ == TTextAlign::taRightJustify) x = ax - w;
    p.setPen(Qt::black);
    // The caption stands vertically at the area's top plus captionPosY_.
    const QRectF box(x, area.top() + captionPosY_, w, h);
    if (!printing_ && p.deviceTransform().isIdentity())
        p.drawStaticText(box.topLeft(), c.text.shaped);
    else
        p.drawText(box.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, caption_);
    recordDrawnText(p, caption_, box, box);
}

Drawing TRChart::drawing() const {
    return recordDrawing([this] {
        // Renders into a throwaway image of the widget's size; the result is what recordDrawing
        // makes of that render.
        QImage image(size(), QImage::Format_RGB32);
        QPainter p(&image);
        // Painting keeps caches only; the chart's data stay as they are.
        const_cast<TRChart*>(this)->Render(p, size());
    });
}

// ---------------------------------------------------------------- printing

void TRChart::PrintIt(QPrinter& printer, double scaleFactor, bool blackWhite) {
    QSize s = size();
    // A widget of no size prints as 472 x 583 units.
    if (s.isEmpty()) s = QSize(472, 583);
    QPainter p;
    if (!p.begin(&printer)) throw EInOutError("The printer could not be opened");
    QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The whole chart fits the page with its proportions kept, and scaleFactor applies after that.
    // E.g. a 4000 x 6000 page and a 400 x 300 chart give min(10, 20) = 10.
    double f = std::min(page.width() / s.width(), page.height() / s.height()) * scaleFactor;
    p.scale(f, f);
    // The printout keeps every label, also those the screen leaves out.
    printing_ = true;
    // printing_ goes back to false even when Render throws.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{printing_};
    Render(p, s, blackWhite);
    if (!p.end()) throw EInOutError("The printer could not finish the page");
}

// ---------------------------------------------------------------- mouse

void TRChart::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!OnMouseMoveInChart) return;
    QPointF pos = event->position();
    // Tested on the rounded position.
    bool inChart = ChartArea().contains(pos.toPoint());
    // World coordinates come from layer 1's mapping, through its controller.
    QPointF w = PixelToWorld(pos, 1);
    // The handler runs inside guarded.
    guarded([&] { OnMouseMoveInChart(inChart, w.x(), w.y()); });
}

} // namespace platform
