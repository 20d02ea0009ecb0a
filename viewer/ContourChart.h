#pragma once
// Our contour chart: a field asked point by point through OnEstimateZ, or
// taken cell by cell from its raw grid, on a lattice of pivots over the
// chart's range, drawn as a colour surface or as iso lines of dots, with pan,
// zoom and a crosshair. The sampling, iso lines and colour maps come from the
// viewer core (ContourMap.h); this widget only paints them and can paint into
// an image.
#include "viewer/core/ContourMap.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace terrazoom {

enum class ContourPlotMode { Dots, MonoDots, ColorSurface };
enum class ContourMouseAction { None, Pan, ZoomWindow, ZoomDrag };

class ContourChart : public QWidget {
    Q_OBJECT
public:
    explicit ContourChart(QWidget* parent);

    // The z value at (x, y).
    std::function<double(double x, double y)> OnEstimateZ;
    // The raw grid behind OnEstimateZ, when there is one. The pivots then take
    // the highest reading of their cell (contourCellMax), so pivots coarser
    // than the grid do not step over a one-point peak; finer pivots show
    // what OnEstimateZ gives at their points.
    MapGrid Readings;

    // The range of both scales; also what is shown until the user pans or zooms.
    void setRange(double xLow, double xHigh, double yLow, double yHigh);
    QRectF range() const { return range_; }
    QRectF shownRange() const { return shown_; }

    int PivotResolution = 290; // pivots across the X scale (at most one per pixel)
    double IsoLow = -1, IsoHigh = 1, IsoDistance = 0.1;
    ContourPlotMode PlotMode = ContourPlotMode::ColorSurface;
    ColourTable Colours = colourTable(ColourMap::None);
    // Values mapped onto the colour table, lowest to highest.
    ValueRange ColourRange{-1, 1};
    ContourMouseAction MouseAction = ContourMouseAction::None;
    bool CrosshairVisible = false;
    QColor CrosshairColour = Qt::red;
    int MarginLeft = 50, MarginRight = 20, MarginTop = 20, MarginBottom = 40;

    // The plotting area inside the margins at a chart size.
    QRect plotArea(QSize size) const;
    // Pixel of a data point and the reverse, at a chart size.
    QPointF toPixel(QPointF data, QSize size) const;
    QPointF toData(QPointF pixel, QSize size) const;
    // Number of pivots along X and Y for a chart size.
    std::pair<int, int> pivotCounts(QSize size) const;

    QImage renderImage(QSize size) const;
    void render(QPainter& painter, QSize size) const;

    // The crosshair's place in data units, once the mouse has been over the chart.
    std::optional<QPointF> crosshair() const { return crosshair_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF range_{-5.2, -5.2, 10.4, 10.4};
    QRectF shown_ = range_;
    std::optional<QPointF> crosshair_;
    QPoint pressAt_, dragAt_;
    QRectF pressShown_;
    bool dragging_ = false;
};

} // namespace terrazoom
