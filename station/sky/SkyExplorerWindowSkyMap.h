#pragma once
// The sky explorer's pictures, drawn by the station from its own sky maths:
// the all-sky map in equatorial coordinates and the 10 x 10 markers.
#include "station/sky/SkyMap.h"

#include <QImage>

// A picture of `picture` pixels whose first `map` pixels span the whole sky
// (the small picture is a few pixels larger than the map it converts).
QImage drawSkyMap(station::sky::MapSize picture, station::sky::MapSize map);

enum class MarkerKind { Sun, Moon, Source, Click };
QImage drawMarker(MarkerKind kind);
