#pragma once
// One item of a chart's data list: the record the chart keeps for every
// move-to, line, text, arrow and mark it draws, and the 104-byte record of the
// chart data file (".noise"). Plain data: the chart (platform/gui) keeps a list
// of these, the file codec reads and writes them.
#include <cstdint>
#include <string>

namespace platform {

// Kinds of items, stored as one byte (order fixed by the file format).
enum class TrcItem : uint8_t {
    tkNone, tkMarkAt, tkLine, tkLineto, tkRect, tkRectFrame, tk3DBar, tkText, tkMoveTo, tkEllipse,
    tkEverything, tkNotMoveTo, tkMoveRelPix, tkLineRelPix, tkArrow, tkDoubleArrow, tkTextOfs, tkRectRelPix,
    tkMarkEBar, tkLineOffs, tkArc, tkLineRelPixOrig, tkCursorVert, tkCursorHoriz
};

enum class TCoordMode : uint8_t {
    cmAllWorld, cmAllScreen, cmWorldMainScreenSec, cmScreenMainWorldSec, cmXScreenYWorld, cmXWorldYScreen
};

enum class TPenStyle : uint8_t {
    psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate
};

enum class TFrameStyle : uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };

// Colours are 0x00BBGGRR.
constexpr int32_t clBlack = 0x000000;
constexpr int32_t clRed = 0x0000FF;
constexpr int32_t clBlue = 0xFF0000;
constexpr int32_t clWhite = 0xFFFFFF;
constexpr int32_t clGray = 0x808080;

struct TrcChartItem {
    double x = 0, y = 0;   // first point, world coordinates
    double x2 = 0, y2 = 0; // second point (line ends, rectangles, text offsets)
    int32_t Color = 0;
    int32_t FillColor = clWhite;
    int32_t ShadowColor = clGray;
    int32_t HiLightColor = clWhite;
    TPenStyle PenStyle = TPenStyle::psSolid;
    int32_t Tag = 0;
    int32_t LWid = 0; // line width; for texts the long-text slot (1..50), 0 when none
    uint8_t ItemClass = 0;
    TrcItem ItemKind = TrcItem::tkNone;
    int32_t Layer = 1;
    uint8_t Transp = 0;
    TFrameStyle FrameStyle = TFrameStyle::fsNone;
    std::string Text; // at most 17 bytes in the file; texts over 15 go to the long-text table
    int32_t Param1 = 0, Param2 = 0, Param3 = 0;
    TCoordMode CoordMode = TCoordMode::cmAllWorld;
};

// Fills an item with the defaults: zeros, white fill and highlight, grey
// shadow, layer 1.
inline void ClearChartItem(TrcChartItem& item) { item = TrcChartItem{}; }

} // namespace platform
