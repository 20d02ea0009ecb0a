#pragma once
// The 3D surface view as plain maths: a grid of values turned by two view
// angles, scaled per axis and magnified, projected orthographically onto a
// viewport as one quadrilateral per grid cell, listed far to near so that
// painting them in order hides what lies behind (painter's algorithm).
// Colours by value and the colour-scale rule live here too. No widgets.
#include "viewer/core/NoiseMap.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace terrazoom {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Where the eye stands and how the box is stretched. Angle X tilts the eye:
// its elevation above the map plane is angleXDeg / 2, so 0 looks along the
// map, the design value 66 from 33 degrees above and 180 straight down.
// Angle Z turns the map about its vertical axis.
struct SurfaceView {
    double angleXDeg = 66, angleZDeg = 135;
    double magnification = 1;
    double scaleX = 1, scaleY = 1, scaleZ = 1;
};

// A grid point in view space: x to the right, up on screen, depth toward the eye.
struct ViewPoint {
    double x = 0, up = 0, depth = 0;
};

// The projection of a box [-1, 1]^3 (scaled) onto a viewport.
class SurfaceProjection {
public:
    SurfaceProjection(const SurfaceView& view, QSizeF viewport);
    // A point of the unit box (before the axis scale factors).
    ViewPoint toView(double x, double y, double z) const;
    QPointF toScreen(const ViewPoint& p) const;
    QPointF toScreen(double x, double y, double z) const { return toScreen(toView(x, y, z)); }

private:
    double sinZ_, cosZ_, sinE_, cosE_;
    double sx_, sy_, sz_;
    double pixelsPerUnit_;
    QPointF centre_;
};

struct SurfaceQuad {
    std::array<QPointF, 4> corners; // screen pixels
    double depth = 0;               // mean depth of the corners, larger is nearer
    double value = 0;               // mean of the four grid values
    int column = 0, row = 0;        // lower corner in the grid, 1-based
};

// One quad per cell of `grid` (columns along X, rows along Y), heights mapped
// from zRange to [-1, 1], ordered far to near. A grid of one column or row
// is drawn as a ribbon of zero width; an empty grid gives nothing. Linear in
// the cells: the depth order is a counting sort.
std::vector<SurfaceQuad> projectSurface(const MapGrid& grid, ValueRange zRange, const SurfaceView& view,
                                        QSizeF viewport);

// Drawing cost follows the view, not the map: a grid with more points than
// a view of `viewport` pixels has room for is drawn from blocks of
// neighbouring points merged into one. At most one point per 6 pixels:
// the station's largest map (360 x 91) is drawn whole in the big view at
// both size levels, the 41 x 41 scan grid in the thumbnail too.
long long surfacePointBudget(QSizeF viewport);

// How many grid points along each axis make one merged point.
struct MergeFactors {
    int columns = 1, rows = 1;
    bool operator==(const MergeFactors&) const = default;
};
// The blocks that bring a grid of `columns` by `rows` points down to at most
// `budget` points with the smallest blocks on screen (both axes span the
// box, so a block's side goes with its share of its axis; an axis of few
// points stays whole); 1 by 1 when the grid fits already.
MergeFactors mergeFactors(int columns, int rows, long long budget);
// Each block of the grid merged into one point holding the block's highest
// value, so a peak keeps its height and its place to within one block. The
// last block of a column or row may be smaller.
MapGrid mergeGrid(const MapGrid& grid, MergeFactors factors);

enum class ColourCoding { TwoColours, ThreeColours };

struct SurfaceColours {
    ColourCoding coding = ColourCoding::TwoColours;
    Rgb high{255, 255, 0}, middle{255, 255, 255}, low{255, 0, 255};
    ValueRange scale{-5, 14}; // values at and beyond the ends take the end colours
};

// Colour of a value between the colour-scale limits: two colours blend low to
// high; three blend low to middle to high.
Rgb surfaceColour(double value, const SurfaceColours& colours);

// The colour-scale limits for the "Color scale" bar at position P (0-200), from
// the loaded map's largest and smallest reading. Ends that come out crossed
// (a map whose readings lie close together) are put in order.
ValueRange colourScaleRange(double readingMinimum, double readingMaximum, int position);

// Axis values to label: round steps of 1, 2 or 5 times a power of ten,
// inside the range, at most `maxCount` of them (at least the two ends of a
// range too short for two round values). Empty for an empty range.
std::vector<double> axisTicks(ValueRange range, int maxCount);
// Decimal places that tell the ticks apart: at least `decimals`, and enough
// for the step between them.
int tickDecimals(const std::vector<double>& ticks, int decimals);

// Of an axis's values (in order along the axis, each with the rectangle of
// its label), those to show: free ones only, none over another, at an even
// step (every value, every second one, ...) without a gap, so the values
// still read as a scale. The run that keeps more values over more of the
// axis wins (count x span); then the one with more values; then the one
// at rounder values (multiples of its step); then the one nearer the low end.
std::vector<size_t> evenlySteppedValues(const std::vector<double>& values, const std::vector<QRectF>& rects,
                                        const std::vector<bool>& free);

// The round values of one axis with the rectangles of their labels, and
// which of them are free (inside the chart, over no caption and no area
// another control covers).
struct AxisValueLabels {
    std::vector<double> values;
    std::vector<QRectF> rects;
    std::vector<bool> free;
};
// Where an axis caption goes: of the places offered (in order of
// preference), one inside `bounds` and over none of `taken` (captions placed
// before, and areas other controls cover) that leaves the most values of
// `axes` shown (evenlySteppedValues), the earlier on a tie; a place that
// hides no value is taken at once. A caption is never left out nor put over
// another: when no place fits, the places moved inside the bounds are judged
// the same way, else the first place moved inside them and then off what it
// covers by the least move.
QRectF placeCaption(const std::vector<QRectF>& places, const QRectF& bounds, const std::vector<QRectF>& taken,
                    const std::vector<AxisValueLabels>& axes);
// `rect` moved the least along `direction` (a unit vector) so that it lies
// inside `bounds`, by at most `reach` pixels; nothing when it cannot be.
std::optional<QRectF> slideInside(const QRectF& rect, QPointF direction, const QRectF& bounds, double reach);

// The eight corners of the box and its six faces, for the frame.
struct BoxFace {
    std::array<int, 4> corners; // indexes into boxCorners()
    bool low = false;           // a face on the low side of its axis
};
const std::array<std::array<double, 3>, 8>& boxCorners();
const std::array<BoxFace, 6>& boxFaces();
// The box edge along which an axis is labelled (corner indexes into
// boxCorners(), from the axis's low end to its high end): for X and Y the
// lowest edge on screen, for Z the leftmost upright edge, or the rightmost
// one when `otherSide` is set.
std::pair<int, int> labelledEdge(const SurfaceProjection& projection, int axis, bool otherSide = false);
// The four box edges along an axis in the order its labels try them,
// labelledEdge's first: for X and Y the others from the lowest on screen up,
// for Z from the leftmost rightward. Where the box reaches out of the chart
// and takes the first edge with it, the axis is labelled along another.
std::array<std::pair<int, int>, 4> edgesInTurn(const SurfaceProjection& projection, int axis);
// True when a face turns toward the eye.
bool faceTowardEye(const SurfaceProjection& projection, const SurfaceView& view, int face);

} // namespace terrazoom
