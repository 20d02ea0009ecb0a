#pragma once
// The sky explorer's pictures, drawn by the station from its own sky maths:
// the all-sky map in equatorial coordinates and the markers.
#include "station/sky/SkyMap.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

// A picture of `picture` pixels whose first `map` pixels span the whole sky
// (the small picture is a few pixels larger than the map it converts), drawn
// without its scale figures.
QImage drawSkyMap(station::sky::MapSize picture, station::sky::MapSize map);

// A scale figure of the map ("2h", "-30°") and the boxes it may take, in the
// map's pixels, the designed one first.
struct ScaleFigure {
    QString text;
    std::vector<QRect> spots;
};
std::vector<ScaleFigure> scaleFigures(station::sky::MapSize map);
// Each figure drawn in the box of its spots that `chosen` names.
void drawScaleFigures(QImage& image, station::sky::MapSize map, const std::vector<ScaleFigure>& figures,
                      const std::vector<size_t>& chosen);

enum class MarkerKind { Sun, Moon, Source, Click };
// A marker is designed in a 10 x 10 box and drawn to fill `box`.
void paintMarker(QPainter& painter, MarkerKind kind, const QRectF& box);

// A marker over the map: drawn in its colours at the size its control has at
// the window's size level, whether or not the control is enabled.
class MarkerPicture : public QWidget {
public:
    MarkerPicture(QWidget* parent, MarkerKind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MarkerKind kind_;
};
