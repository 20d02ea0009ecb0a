#pragma once
// Our 3D surface chart: a grid of values drawn as a coloured, meshed surface
// inside a bounding box, turned with the mouse. The projection and colours
// come from the viewer core (SurfaceView.h); this widget only paints them and
// can paint into an image, so tests look at its pictures offscreen.
#include "viewer/core/NoiseMap.h"
#include "viewer/core/SurfaceView.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace terrazoom {

enum class FrameMode { NoFrame, WireFrame, CubeFaces };

struct SurfaceAxis {
    ValueRange range{-1, 1};
    QString caption;
    int decimals = 0;
    int labelDistance = 40;
    bool labelsVisible = true;
    QColor labelColour = Qt::black;
};

class SurfaceChart : public QFrame {
    Q_OBJECT
public:
    explicit SurfaceChart(QWidget* parent);

    SurfaceAxis X, Y, Z;
    SurfaceView View;
    SurfaceColours Colours;
    bool MeshVisible = true;
    QColor MeshColour{128, 0, 0};
    FrameMode Frame = FrameMode::CubeFaces;
    QColor CubeFrameColour{64, 64, 64}, HiddenLineColour{176, 176, 176};
    QColor LowFacesColour{192, 192, 192}, HighFacesColour{238, 239, 254};
    // Strips along the chart's sides that other controls cover, and other
    // covered places (the companion view in a corner), in the chart's
    // pixels: no coordinate label is put there.
    QMargins LabelMargins;
    std::vector<QRect> LabelCovered;
    // Runs after each rendering.
    std::function<void()> OnDataRendered;

    void setGrid(const MapGrid& grid);
    const MapGrid& grid() const { return grid_; }
    void clearGrid(); // every value 0, the size kept

    // The chart's own reset: scale factors 1, view angles 66 and 135, magnification 1.
    void reset();
    // Fits the box to the grid: X factor m / columns, Y factor m / rows with m
    // the larger of the two; Z factor = Z range width / value spread (1 when
    // all values are equal).
    void autoScale();

    // While suppressed, changes do not repaint.
    void setPaintingSuppressed(bool suppressed);
    void refresh();

    // The grid as drawn at `size`: the grid itself, or its points merged in
    // blocks when it has more than the view has room for.
    const MapGrid& drawnGrid(QSize size) const;

    // A coordinate label or axis caption and where it is drawn.
    struct AxisLabel {
        int axis = 0; // 0 X, 1 Y, 2 Z
        bool caption = false;
        double value = 0;
        QString text;
        QRectF rect;
        QPointF tick, tickEnd; // the tick mark on the box's edge (none for a caption)
    };
    // The labels drawn at `size`: round values along one edge of the box per
    // axis, as many as have room, and its caption, none over another or over
    // a covered place. Every labelled axis not seen end-on keeps its caption
    // and, where they have room, two values at least; values give way to
    // captions, and the values left keep an even step. An axis whose edge
    // leaves the chart (a box larger than the chart) is labelled along
    // another of its edges: a horizontal one higher up, the upright one
    // further right.
    std::vector<AxisLabel> axisLabels(QSize size) const;

    // Paints the chart as it would appear at `size`.
    QImage renderImage(QSize size) const;
    void render(QPainter& painter, QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    MapGrid grid_;
    // The merged grid of the last size drawn, and the blocks it was made with.
    mutable MapGrid drawn_;
    mutable MergeFactors drawnFactors_;
    mutable bool drawnValid_ = false;
    bool suppressed_ = false;
    QPoint dragFrom_;
};

} // namespace terrazoom
