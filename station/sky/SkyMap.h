#pragma once
// The sky explorer's all-sky map: a plate carree of the whole sky in
// equatorial coordinates, declination +90 at the top row and -90 at the
// bottom, right ascension 12 h at both edges and 0 h in the middle column,
// growing to the left. Conversions between map pixels and sky positions, and
// the galactic plane that the drawn map shows.
#include "station/sky/SkyPositions.h"

#include <QDateTime>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace station::sky {

// The size in pixels that the conversions use.
struct MapSize {
    int width = 0;
    int height = 0;
};
inline constexpr MapSize LargeMap{1081, 541};
// trunc(0.75 x the large map); the small picture itself is 815 x 408.
inline constexpr MapSize SmallMap{810, 405};
inline constexpr MapSize SmallPicture{815, 408};

// A pointer position on the map (column and row from the map's top-left)
// as the readout shows it.
struct MapReading {
    float decDeg = 0;   // single precision, as kept
    float raHours = 0;
    QString decText; // "00.00"
    QString raText;  // "hh:mm:ss", each part truncated
};
MapReading mapPointToSky(int column, int row, MapSize map);

// "hh:mm:ss" of a right ascension in hours, each part truncated.
QString raTextFromHours(float raHours);

// Right ascension from an "hh:mm:ss" text (characters 1-2, 4-5 and 7-8,
// each 0 when it does not convert) plus 1e-6 h; declination from its text
// (0 when it does not convert).
double raHoursFromText(const QString& raText);
double decFromText(const QString& decText);

// A readout's sky position to azimuth and elevation for the site at `utc`.
AzEl mapSkyToAzEl(const QString& raText, const QString& decText, const QDateTime& utc, const Site& site);

// The map pixel of a sky position. The column is absent for hours outside
// 0 to 24 (the caller keeps its previous one).
struct MapPixel {
    std::optional<int> x;
    int y = 0;
};
MapPixel skyToImagePosition(const QString& raText, float decDeg, MapSize map);

// The two fast radio bursts are kept in degrees: their "hh:mm:ss" text.
QString raTextFromSingleDegrees(float raDeg);

// Right ascension (hours) and declination (degrees) of galactic longitude
// `lDeg` and latitude `bDeg`, J2000 (north galactic pole at RA 192.85948,
// Dec 27.12825, longitude of the celestial pole 122.93192; Hipparcos).
struct Equatorial {
    double raHours = 0;
    double decDeg = 0;
};
Equatorial equatorialFromGalactic(double lDeg, double bDeg);

// Map position (fractional column and row) of a sky position, the inverse
// of mapPointToSky for drawing.
struct MapPointF {
    double x = 0;
    double y = 0;
};
MapPointF mapPositionOf(double raHours, double decDeg, MapSize map);

// Where texts over the map (object names, scale figures) go, so that none
// covers another or a marker. Each text has one spot or more, in the order it
// prefers them; a spot is free when it lies inside `area` and meets none of `fixed`
// and no other text's spot. Each text in turn takes its first free spot that
// leaves free spots for all the texts after it; when no such choice is found,
// each takes in turn the spot that meets the fewest pixels (the earlier on a
// tie). Returns the index of each text's spot.
std::vector<size_t> chooseTextSpots(const std::vector<std::vector<QRect>>& spots, const std::vector<QRect>& fixed,
                                    const QRect& area);

// The spots of a name beside its marker, each `gap` pixels clear of it and
// of the next: `designed` first, then right and left of the marker, then
// above and below it, in the middle, then at the right and at the left; then
// so one and two lines further up and down.
std::vector<QRect> nameSpotsBeside(const QRect& designed, const QRect& marker, int gap);

} // namespace station::sky
