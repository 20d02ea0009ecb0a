/*
 * Converts between pixels of the all-sky map and sky positions, reads and writes "hh:mm:ss" right
 * ascension texts, turns galactic coordinates into equatorial ones and places texts over the map.
 * mapPointToSky makes the readout texts that raHoursFromText and decFromText read back for
 * mapSkyToAzEl. skyToImagePosition finds a pixel from such a text, while mapPositionOf works from
 * plain numbers. nameSpotsBeside builds candidate boxes in the form chooseTextSpots takes. No
 * state is shared; each function works only from its arguments.
 */
#include "SkyMap.h"

#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace station::sky {

namespace {

// A value of 0 to 9 gets a leading zero, for example 5 gives "05"; longer numbers keep their full
// length.
QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// The number in a text part; 0 when it does not convert.
double numberOr0(const QString& text) {
    // Trimmed first so that spaces around a part do not make the conversion fail.
    return platform::TryStrToFloat(text.trimmed().toStdString()).value_or(0.0);
}

} // namespace

// Each part is truncated toward zero, so seconds never round up: 1.5 h gives "01:30:00".
QString raTextFromHours(float ra) {
    const int hours = static_cast<int>(std::trunc(ra));
    const float m = (ra - static_cast<float>(hours)) * 60.0f;
    const int minutes = static_cast<int>(std::trunc(m));
    const int seconds = static_cast<int>(std::trunc((m - static_cast<float>(minutes)) * 60.0f));
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

MapReading mapPointToSky(int c, int r, MapSize map) {
    const int w = map.width, h = map.height;
    MapReading out;
    // Rows at or beyond either edge read ±90. Inside, each row is 180/h degrees: on the large map,
    // row 270 gives 90 - 270·180/541 ≈ 0.17.
    if (r > 0 && r < h) out.decDeg = static_cast<float>(90.0 - (180.0 / h) * r);
    else out.decDeg = r <= 0 ? 90.0f : -90.0f;
    // The test uses w/2.0 but the offset below uses the integer w/2 (540 for 1081). Column 540
    // therefore reads 12 - 540·24/1081 ≈ 0.01 h, and column 541 reads 24 - 24/1081 ≈ 23.98 h.
    if (c <= 0 || c >= w) out.raHours = 12.0f;
    else if (c < w / 2.0) out.raHours = static_cast<float>(12.0 - (24.0 / w) * c);
    else out.raHours = static_cast<float>(24.0 - (24.0 / w) * (c - w / 2));
    out.decText = QString::fromStdString(platform::FormatFloat("00.00", out.decDeg));
    out.raText = raTextFromHours(out.raHours);
    return out;
}

double raHoursFromText(const QString& t) {
    // Reads fixed character positions and adds 1e-6 h: "05:30:00" gives 5.500001.
    return numberOr0(t.mid(0, 2)) + numberOr0(t.mid(3, 2)) / 60.0 + numberOr0(t.mid(6, 2)) / 3600.0 + 0.000001;
}

double decFromText(const QString& t) { return numberOr0(t); }

AzEl mapSkyToAzEl(const QString& raText, const QString& decText, const QDateTime& utc, const Site& site) {
    // Works from the texts as shown, so the azimuth and elevation follow the truncated readout
    // rather than the exact pointer position.
    return fixedSourceAzEl(utc, site, raHoursFromText(raText), decFromText(decText));
}

MapPixel skyToImagePosition(const QString& raText, float dec, MapSize map) {
    const double w = map.width, h = map.height;
    MapPixel p;
    // Declination 0 on the large map gives trunc(90 / (180/541)) = trunc(270.5) = 270.
    p.y = static_cast<int>(std::trunc((90.0 - dec) / (180.0 / h)));
    const double hh = numberOr0(raText.mid(0, 2));
    const double mm = numberOr0(raText.mid(3, 2));
    const double ss = numberOr0(raText.mid(6, 2));
    // The column distance from the middle is built up with truncation after each part. On the
    // large map, "06:00:00" gives x = trunc(6·1081/24) = 270 and column trunc(540.5 - 270) = 270.
    if (hh >= 0 && hh < 12) {
        double x = std::trunc(hh * w / 24);
        x = std::trunc(mm * w / 24 / 60 + x);
        x = std::trunc(ss * w / 24 / 60 / 60 + x);
        p.x = static_cast<int>(std::trunc(w / 2 - x));
    } else if (hh > 11 && hh <= 24) {
        double x = std::trunc((23 - hh) * w / 24);
        x = std::trunc((59 - mm) * w / 24 / 60 + x);
        x = std::trunc((60 - ss) * w / 24 / 60 / 60 + x);
        p.x = static_cast<int>(std::trunc(x + w / 2));
    }
    return p;
}

QString raTextFromSingleDegrees(float raDeg) {
    // 90 degrees gives 6 h and "06:00:00".
    const float hours = raDeg * static_cast<float>(1.0 / 15.0);
    return raTextFromHours(hours);
}

Equatorial equatorialFromGalactic(double lDeg, double bDeg) {
    constexpr double deg = 3.14159265358979323846 / 180.0;
    constexpr double raPole = 192.85948 * deg, decPole = 27.12825 * deg, lPole = 122.93192 * deg;
    const double l = lDeg * deg, b = bDeg * deg;
    // The north galactic pole (b = 90) gives sinDec = sin 27.12825°, so its declination is the
    // pole's own.
    const double sinDec = std::sin(decPole) * std::sin(b) + std::cos(decPole) * std::cos(b) * std::cos(lPole - l);
    // The clamp keeps asin defined when rounding pushes the sum just past ±1.
    const double dec = std::asin(std::clamp(sinDec, -1.0, 1.0));
    const double y = std::cos(b) * std::sin(lPole - l);
    const double x = std::cos(decPole) * std::sin(b) - std::sin(decPole) * std::cos(b) * std::cos(lPole - l);
    // For the galactic pole, y = 0 and x = cos(decPole) > 0, so atan2 is 0 and RA is 192.85948° =
    // 12.857 h.
    double ra = raPole + std::atan2(y, x);
    // Wraps into [0, 2π) so that the hours fall in [0, 24).
    ra = std::fmod(ra, 2 * 3.14159265358979323846);
    if (ra < 0) ra += 2 * 3.14159265358979323846;
    return {ra / deg / 15.0, dec / deg};
}

MapPointF mapPositionOf(double raHours, double decDeg, MapSize map) {
    // Right ascension 0 h in the middle, growing to the left, 12 h at both edges.
    double fromMiddle = raHours <= 12 ? raHours : raHours - 24; // -12..12 h, positive to the left
    // 18 h gives fromMiddle = -6 and x = 0.75·width. Declination 0 gives the middle row, height/2.
    return {map.width / 2.0 - fromMiddle * map.width / 24.0, (90.0 - decDeg) * map.height / 180.0};
}

namespace {

long long sharedPixels(const QRect& a, const QRect& b) {
    const QRect common = a & b;
    // Multiplied in long long so that large boxes do not overflow int.
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

} // namespace

std::vector<size_t> chooseTextSpots(const std::vector<std::vector<QRect>>& spots, const std::vector<QRect>& fixed,
                                    const QRect& area) {
    const size_t n = spots.size();
    // A spot that lies inside the area and meets no fixed box.
    auto open = [&](const QRect& r) {
        // The whole spot must lie inside the area; touching it is not enough.
        if (!area.contains(r)) return false;
        return std::none_of(fixed.begin(), fixed.end(), [&](const QRect& f) { return f.intersects(r); });
    };
    // Depth first, each text trying its spots in order: the first choice
    // that leaves every text uncovered. The search is bounded; a crowd that
    // leaves no such choice within it is placed with the fewest pixels
    // covered instead.
    std::vector<size_t> pick(n, 0);
    size_t i = 0;
    // Counts spot tests. When it runs out, the search stops and the fallback placement below is
    // used.
    long budget = 200000;
    while (i < n && budget > 0) {
        // Resumes after the last spot tried for this text. On backtracking, pick[i] has already
        // been moved past the spot that failed.
        size_t k = pick[i];
        for (; k < spots[i].size() && budget > 0; ++k, --budget) {
            const QRect& c = spots[i][k];
            bool clear = open(c);
            // The spot must also miss every spot already chosen for the earlier texts.
            for (size_t j = 0; clear && j < i; ++j) clear = !spots[j][pick[j]].intersects(c);
            if (clear) break;
        }
        // A text with no spots never passes here, so any empty list forces the fallback.
        if (k < spots[i].size() && budget > 0) {
            pick[i] = k;
            if (++i < n) pick[i] = 0;
        } else if (i == 0) {
            // The first text has run out of spots, so no arrangement exists.
            break;
        } else {
            // Backtrack: the previous text moves on to its next spot. If none is left, the loop
            // falls back further.
            --i;
            ++pick[i];
        }
    }
    if (i == n) return pick;

    std::vector<QRect> taken = fixed;
    std::vector<size_t> chosen;
    for (const std::vector<QRect>& candidates : spots) {
        size_t best = 0;
        long long bestCost = -1;
        for (size_t k = 0; k < candidates.size(); ++k) {
            const QRect& c = candidates[k];
            // Cost is the pixels outside the area plus the overlap with every fixed box and
            // earlier choice. A 40×10 box with 300 px inside the area and 20 px over a fixed box
            // costs 400 - 300 + 20 = 120.
            long long cost = static_cast<long long>(c.width()) * c.height() - sharedPixels(c, area);
            for (const QRect& t : taken) cost += sharedPixels(c, t);
            // The strict < keeps the earlier spot on a tie.
            if (bestCost < 0 || cost < bestCost) {
                best = k;
                bestCost = cost;
            }
        }
        chosen.push_back(best);
        // A text with no spots still gets index 0 but adds no box to taken.
        if (!candidates.empty()) taken.push_back(candidates[best]);
    }
    return chosen;
}

std::vector<QRect> nameSpotsBeside(const QRect& designed, const QRect& marker, int gap) {
    const int w = designed.width(), h = designed.height();
    // right starts gap pixels past the marker's right edge; left ends gap pixels before its left
    // edge.
    const int right = marker.x() + marker.width() + gap, left = marker.x() - gap - w;
    const int middleX = marker.x() + (marker.width() - w) / 2, middleY = marker.y() + (marker.height() - h) / 2;
    std::vector<QRect> spots{designed, QRect(right, middleY, w, h), QRect(left, middleY, w, h)};
    for (int line = 0; line < 3; ++line) {
        // Each line sits one box height plus gap further out. For a marker at y 100, 10 high, with
        // h 12 and gap 2, above is 86, 72, 58 and below is 112, 126, 140. That gives 21 spots in
        // all.
        const int above = marker.y() - (line + 1) * (gap + h), below = marker.y() + marker.height() + gap + line * (h + gap);
        for (int y : {above, below}) spots.emplace_back(middleX, y, w, h);
        for (int y : {above, below})
            for (int x : {right, left}) spots.emplace_back(x, y, w, h);
    }
    return spots;
}

} // namespace station::sky
