#pragma once
// TRChart: the 2D chart of the plot window and the band explorer. It keeps a
// list of items (move-to, draw-to, lines, texts, arrows, marks), each on a
// layer; every layer is drawn through a pair of X/Y scales (its own, or those
// of the layer that controls it), and the item list is plain data that the
// chart data file codec reads and replaces.
//
// Painting: the chart paints into a picture of its own and the widget shows
// that picture. While painting is suppressed nothing is painted: items and
// settings only change the data, and the screen keeps the last picture. With
// painting allowed, ShowGraf() paints at once; with automatic redraw on, any
// change is also painted at the next paint event. A measurement keeps
// painting suppressed and lets one repaint per tick show what was added.
//
// Threads: the chart is a widget and lives on the UI thread only. Worker
// threads add items through the waiting call of platform::UiCaller, which
// runs the drawing on the UI thread, never directly.
//
// Speed: a repaint looks up the visible X window in per-layer indexes, so it
// costs what is in view, not the length of the list (traces are appended in
// increasing X; other orders are drawn correctly, only slower).
//
// Colours are 0x00BBGGRR like the item record. Item texts are stored one byte
// per character (Latin-1).
#include "ChartIndex.h"
#include "Drawing.h"

#include "platform/core/ChartData.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace platform {

class TRChart;

enum class TScaleLocation { slLeft, slRight, slBottom, slTop };
// Horizontal anchor of the chart caption: the widget's edges or the chart
// area's left edge, centre or right edge.
enum class TCaptionAnchorHoriz { cahLeft, cahChartLeft, cahChartCenter, cahChartRight, cahRight };
// Text alignment, in the order of the class library's TAlignment (stored in
// Param3 of text items).
enum class TTextAlign { taLeftJustify, taRightJustify, taCenter };
// Text background (stored in Param2 of text items): clear, or filled with the
// fill colour.
enum class TTextBkStyle { tbClear, tbOpaque };

// One scale of the chart. Scales come in X/Y pairs numbered like the layers;
// layer n is drawn through pair n unless another layer controls it.
class TRChartScale {
public:
    double RangeLow() const { return low_; }
    double RangeHigh() const { return high_; }
    void setRangeLow(double v);
    void setRangeHigh(double v);
    void setRange(double low, double high);

    bool Visible() const { return visible_; }
    void setVisible(bool on);
    // slLeft/slRight for Y scales, slBottom/slTop for X scales.
    TScaleLocation Location() const { return location_; }
    void setLocation(TScaleLocation where);
    int32_t ColorScale() const { return colorScale_; } // line and ticks
    void setColorScale(int32_t color);
    int32_t ColorLabels() const { return colorLabels_; } // the numbers and the caption
    void setColorLabels(int32_t color);
    // Written above a Y scale (left-aligned on the left, right-aligned on the
    // right), centred under an X scale.
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    // Decimals of the numbers; -1 = as many as the tick step needs. Where
    // the set decimals would write two ticks alike, the step's own are used.
    int DecPlaces() const { return decPlaces_; }
    void setDecPlaces(int places);
    // The tick step is the largest of 1, 2, 5 x 10^k giving at least this
    // many ticks over the range.
    int MinTicks() const { return minTicks_; }
    void setMinTicks(int ticks);

private:
    friend class TRChart;
    void changed();
    TRChart* chart_ = nullptr;
    double low_ = 0, high_ = 10;
    bool visible_ = false;
    TScaleLocation location_ = TScaleLocation::slLeft;
    int32_t colorScale_ = clBlack;
    int32_t colorLabels_ = clBlack;
    QString caption_;
    int decPlaces_ = -1;
    int minTicks_ = 5;
};

class TRChart : public QWidget {
public:
    static constexpr int MaxLayers = chart::MaxLayers;

    explicit TRChart(QWidget* parent = nullptr);
    ~TRChart() override;

    // --- Drawing: each call appends one item on the active layer, in the
    // data colour, and changes nothing else. A draw-to draws from the layer's
    // pen (its last move-to or draw-to); a layer without a pen, as after
    // ClearGraf, starts its trace at the first draw-to.
    void MoveTo(double x, double y);
    void DrawTo(double x, double y);
    void Line(double x1, double y1, double x2, double y2);
    // Text at (x, y), `size` = font height in pixels (0 = the chart font),
    // with the current text alignment (centred on the point by default) and
    // background. Texts over 15 characters use the long-text table.
    void Text(double x, double y, int size, const QString& text);
    // Arrow from (x1, y1) to the head at (x2, y2); the head's sides are
    // 2 x headSize pixels long.
    void Arrow(double x1, double y1, double x2, double y2, int headSize);
    // Mark at (x, y): 0 cross, 1 diagonal cross, 2 square, 3 circle, 4 dot.
    void MarkAt(double x, double y, int mark);

    int ActiveLayer() const { return activeLayer_; }
    void setActiveLayer(int layer); // 1..MaxLayers; others are ignored
    int32_t DataColor() const { return dataColor_; }
    void setDataColor(int32_t color);
    int LineWidth() const { return lineWidth_; }
    void setLineWidth(int width);
    TTextAlign TextAlignment() const { return textAlign_; }
    void setTextAlignment(TTextAlign align);
    TTextBkStyle TextBkStyle() const { return textBk_; }
    void setTextBkStyle(TTextBkStyle style);

    // Removes every item and long text; every layer loses its pen.
    void ClearGraf();
    // Back to the settings of a new chart, without items.
    void Reset();

    // --- Layers and scales.
    bool LayerVisible(int layer) const;
    void setLayerVisible(int layer, bool on);
    // Layer `layer` is drawn through the scales of `controllingLayer`
    // (0 or itself: its own scales).
    void setJointLayer(int layer, int controllingLayer);
    int JointLayer(int layer) const;
    TRChartScale& ScaleX(int n);
    TRChartScale& ScaleY(int n);
    const TRChartScale& ScaleX(int n) const;
    const TRChartScale& ScaleY(int n) const;
    TRChartScale& Scale1X() { return ScaleX(1); }
    TRChartScale& Scale1Y() { return ScaleY(1); }
    TRChartScale& Scale2X() { return ScaleX(2); }
    TRChartScale& Scale2Y() { return ScaleY(2); }
    // The X and Y ranges of layer `layer`'s own scales.
    void SetRange(int layer, double xLow, double yLow, double xHigh, double yHigh);
    // Fits the ranges to the items: of one layer, or with layer 0 of all
    // layers together (every layer then gets the same ranges). Each range
    // gets `marginPercent` of its span added at both ends; a span of 0
    // becomes value - 1 .. value + 1. Without items nothing changes.
    void AutoRange(int layer, double marginPercent);
    void AutoRangeXOnly(int layer, double marginPercent);

    // --- Look.
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The caption's anchor: horizontally the widget's or the chart area's
    // edge or centre, vertically the chart area's top edge; the text's top
    // lies at the anchor moved by (CaptionPosX, CaptionPosY), aligned there
    // by CaptionAlignment.
    int CaptionPosX() const { return captionPosX_; }
    int CaptionPosY() const { return captionPosY_; }
    void setCaptionPosX(int px);
    void setCaptionPosY(int px);
    TCaptionAnchorHoriz CaptionAnchorHoriz() const { return captionAnchor_; }
    void setCaptionAnchorHoriz(TCaptionAnchorHoriz anchor);
    TTextAlign CaptionAlignment() const { return captionAlign_; }
    void setCaptionAlignment(TTextAlign align);
    // Distances in pixels from the widget's edges to the chart area.
    int RimLeft() const { return rims_[0]; }
    int RimRight() const { return rims_[1]; }
    int RimTop() const { return rims_[2]; }
    int RimBottom() const { return rims_[3]; }
    void setRimLeft(int px);
    void setRimRight(int px);
    void setRimTop(int px);
    void setRimBottom(int px);
    // Pixel height of the scale numbers, captions and size-0 texts at the
    // designed size. Like a text item's size, it is drawn scaled with the
    // size level of the chart's window (rims and offsets stay in pixels),
    // but never below MinShownFontPx, where the figures would no longer read.
    int FontSize() const;
    void setFontSize(int px);
    static constexpr int MinShownFontPx = 7;
    int32_t ChartColor() const { return chartColor_; } // inside the chart area
    void setChartColor(int32_t color);
    int32_t BackColor() const { return backColor_; } // around it
    void setBackColor(int32_t color);

    // --- Painting.
    bool SuppressPaint() const { return suppress_; }
    // Turning suppression off paints the chart at once.
    void setSuppressPaint(bool on);
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on);
    // Paints the chart now unless painting is suppressed (then the change
    // shows at the next paint). While suppressed, the widget shows its last
    // picture; only a change of the widget's size paints it anew.
    void ShowGraf();
    void ShowGrafNewOnly() { ShowGraf(); }
    // True when the picture no longer shows the chart: something changed since
    // it was painted, or the widget's size did.
    bool PictureStale() const;
    // The picture the widget shows, and how often it was painted.
    const QImage& Picture() const { return picture_; }
    int PaintCount() const { return paintCount_; }
    // Paints the whole chart as it would appear at `size` (offscreen,
    // printing). blackWhite draws everything black on white.
    void Render(QPainter& painter, QSize size, bool blackWhite = false);
    // The texts one painting at the present size draws, each with the widget
    // for its room (a text item: the chart area, which clips it).
    Drawing drawing() const;
    // Prints the chart on one page: scale factor 1 fills the printable width
    // (or height, whichever is reached first). Throws EInOutError when the
    // printer cannot be opened.
    void PrintIt(QPrinter& printer, double scaleFactor, bool blackWhite);

    // --- Coordinates. The chart area in widget pixels, and the mapping of a
    // layer (through the scales that draw it) between world and pixels.
    QRect ChartArea() const;
    QPointF WorldToPixel(double x, double y, int layer = 1) const;
    QPointF PixelToWorld(QPointF pixel, int layer = 1) const;
    // Mouse moves anywhere over the widget: inside the chart area or not,
    // and the position in layer 1's world coordinates.
    std::function<void(bool inChart, double x, double y)> OnMouseMoveInChart;

    // --- Data, and the chart data file (".noise").
    const TrcChartData& Data() const { return data_; }
    const TrcChartItemList& DataContainer() const { return data_.DataContainer; }
    int NumChartItems() const { return data_.NumChartItems(); }
    int NumLongTextsData() const { return data_.NumLongTextsData(); }
    // Puts parsed file data into the chart by the load rule of LoadData: in
    // place of the items and long texts, or after them; the long texts take
    // the next free slots and their items' LWid follows. Pens are taken from
    // the new items. Throws std::invalid_argument, with the chart unchanged,
    // when text items need more long texts than `data` holds.
    void ReplaceData(TrcChartData data);
    void AppendData(TrcChartData data);

    // Writes the items and long texts to the chart data file `fileName`
    // (relative to the current folder), replacing it whole. Throws
    // EFCreateError when it cannot be written; the old file then stays.
    void SaveData(const QString& fileName) const;
    // Reads the chart data file `fileName` (relative to the current folder)
    // into the chart, after its items (appendIt) or in place of them, and
    // repaints. The whole file is checked first: on any failure the chart is
    // left exactly as it was. Returns the number of items read, -2 when the
    // file is not a chart data file, -1 on any other failure.
    int32_t LoadData(const QString& fileName, bool appendIt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class TRChartScale;
    struct Mapping;
    struct LayerState {
        bool visible = true;
        int joint = 0;
    };

    void changed();
    void addItem(TrcChartItem item);
    int32_t mergeData(TrcChartData data, bool appendIt);
    void indexItem(uint32_t index);
    void rebuildIndex();
    void setDefaults();
    int controller(int layer) const;
    Mapping mapping(int layer, const QRect& area) const;
    QRect areaFor(QSize size) const;
    void paintPicture();
    void drawLayer(QPainter& p, int layer, const QRect& area, bool blackWhite);
    void drawScales(QPainter& p, QSize size, const QRect& area, bool blackWhite);
    void drawCaption(QPainter& p, QSize size, const QRect& area, bool blackWhite);
    bool itemBounds(int layer, double& x0, double& x1, double& y0, double& y1) const;

    // A text of the scales or caption, measured and shaped once.
    struct ShapedText {
        QString text;
        double w = 0;
        QStaticText shaped;
    };
    // A scale's labels kept while its range, ticks, caption and font stay.
    struct ScaleText {
        bool valid = false;
        double low = 0, high = 0;
        int minTicks = 0, decPlaces = 0;
        QString caption;
        QFont font;
        int dpiX = 0, dpiY = 0;
        double step = 0, height = 0;
        std::vector<double> ticks;
        std::vector<ShapedText> labels;
        ShapedText captionText;
    };
    static ShapedText shapedText(const QString& text, const QFont& font, const QFontMetricsF& fm);
    const ScaleText& scaleText(ScaleText& cache, const TRChartScale& scale, const QPaintDevice* device);
    struct CaptionText {
        bool valid = false;
        QFont font;
        int dpiX = 0, dpiY = 0;
        double height = 0;
        ShapedText text;
    };
    void autoRange(int layer, double marginPercent, bool withY);
    // The font of a text designed at `px` pixels, at the present size level.
    QFont shownFont(int px) const;

    TrcChartData data_;
    std::array<chart::LayerIndex, MaxLayers> index_;
    std::array<LayerState, MaxLayers> layers_;
    std::array<TRChartScale, MaxLayers> scaleX_;
    std::array<TRChartScale, MaxLayers> scaleY_;

    int activeLayer_ = 1;
    int32_t dataColor_ = clBlack;
    int lineWidth_ = 1;
    TTextAlign textAlign_ = TTextAlign::taCenter;
    TTextBkStyle textBk_ = TTextBkStyle::tbClear;

    QString caption_;
    int captionPosX_ = 0, captionPosY_ = 0;
    TCaptionAnchorHoriz captionAnchor_ = TCaptionAnchorHoriz::cahChartCenter;
    TTextAlign captionAlign_ = TTextAlign::taCenter;
    std::array<int, 4> rims_{};
    int32_t chartColor_ = clWhite;
    int32_t backColor_ = 0xF0F0F0;
    int fontPx_ = 0; // designed; setDefaults sets it

    bool suppress_ = false;
    bool autoRedraw_ = true;
    bool dirty_ = true;
    bool printing_ = false;
    struct LineCache;
    std::unique_ptr<LineCache[]> lineCache_;
    int paintCount_ = 0;
    QImage picture_;
    std::array<ScaleText, 2 * MaxLayers> scaleTexts_; // Y scales, then X scales
    CaptionText captionText_;
};

} // namespace platform
