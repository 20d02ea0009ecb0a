// The sky map's conversions between pixels and sky positions, checked
// against hand-computed readings and PyEphem positions (data/).
#include "station/sky/SkyMap.h"

#include <QFile>
#include <QTextStream>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>

using namespace station::sky;

namespace {

struct Reading {
    int column, row;
    MapSize map;
    const char* ra;
    const char* dec;
};

class PointerReadout : public ::testing::TestWithParam<Reading> {};

} // namespace

TEST_P(PointerReadout, ShowsTheSkyPositionUnderThePointer) {
    const Reading& r = GetParam();
    const MapReading m = mapPointToSky(r.column, r.row, r.map);
    EXPECT_EQ(m.raText, QString::fromLatin1(r.ra));
    EXPECT_EQ(m.decText, QString::fromLatin1(r.dec));
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, PointerReadout,
    ::testing::Values(
        // 12 - 24/1081 x 540 = 0.0111 h; 24 - 24/1081 = 23.978 h; 12 - 24/1081 = 11.978 h
        Reading{540, 100, LargeMap, "00:00:39", "56.73"}, Reading{541, 270, LargeMap, "23:58:40", "00.17"},
        Reading{1, 1, LargeMap, "11:58:40", "89.67"},
        // Corners: the edges read 12 h and the poles.
        Reading{0, 0, LargeMap, "12:00:00", "90.00"}, Reading{1081, 541, LargeMap, "12:00:00", "-90.00"},
        Reading{1080, 540, LargeMap, "12:00:39", "-89.67"},
        // Small map (810 x 405 of an 815 x 408 picture).
        Reading{405, 202, SmallMap, "24:00:00", "00.22"}, Reading{300, 405, SmallMap, "03:06:40", "-90.00"},
        Reading{300, 407, SmallMap, "03:06:40", "-90.00"}, Reading{810, 10, SmallMap, "12:00:00", "85.56"},
        Reading{814, 10, SmallMap, "12:00:00", "85.56"}));

TEST(SkyMap, SkyToPixelOnTheLargeMap) {
    EXPECT_EQ(skyToImagePosition("00:00:00", 0, LargeMap).x, 540);
    EXPECT_EQ(skyToImagePosition("06:00:00", 0, LargeMap).x, 270);
    EXPECT_EQ(skyToImagePosition("12:00:00", 0, LargeMap).x, 1079);
    EXPECT_EQ(skyToImagePosition("24:00:00", 0, LargeMap).x, 540);
    EXPECT_EQ(skyToImagePosition("00:00:00", 0, LargeMap).y, 270);
    EXPECT_EQ(skyToImagePosition("00:00:00", 90, LargeMap).y, 0);
    // Hours beyond 24 leave the column to the caller.
    EXPECT_FALSE(skyToImagePosition("25:00:00", 0, LargeMap).x.has_value());
    EXPECT_FALSE(skyToImagePosition("-1:00:00", 0, LargeMap).x.has_value());
}

TEST(SkyMap, BurstPositionsFromDegrees) {
    EXPECT_EQ(raTextFromSingleDegrees(347.2702f), "23:09:04");
    EXPECT_EQ(raTextFromSingleDegrees(77.01458f), "05:08:03");
}

TEST(SkyMap, TextsThatDoNotConvertCountAsZero) {
    EXPECT_NEAR(raHoursFromText("ab:30:xx"), 0.5 + 1e-6, 1e-12);
    EXPECT_EQ(decFromText("north"), 0);
}

TEST(SkyMap, GalacticCentreAndPoleOnTheSky) {
    // Galactic centre: RA 17h45m37s, Dec -28d56m10s (J2000).
    const Equatorial centre = equatorialFromGalactic(0, 0);
    EXPECT_NEAR(centre.raHours, 17.7603, 0.001);
    EXPECT_NEAR(centre.decDeg, -28.936, 0.001);
    const Equatorial pole = equatorialFromGalactic(0, 90);
    EXPECT_NEAR(pole.raHours * 15, 192.85948, 1e-6);
    EXPECT_NEAR(pole.decDeg, 27.12825, 1e-6);
}

TEST(SkyMap, DrawingPositionIsTheReadoutsInverse) {
    for (int c : {1, 100, 539, 541, 900, 1079}) {
        const MapReading r = mapPointToSky(c, 200, LargeMap);
        const MapPointF p = mapPositionOf(r.raHours, r.decDeg, LargeMap);
        // The readout's eastern half counts from the integer half width:
        // half a pixel apart there.
        EXPECT_NEAR(p.x, c, c < 540 ? 1e-3 : 0.501) << c;
        EXPECT_NEAR(p.y, 200, 1e-3);
    }
}

namespace {

// name -> {az, el} from data/map_reference.txt
std::map<QString, AzEl> referencePositions() {
    std::map<QString, AzEl> out;
    QFile f(QStringLiteral(SKY_DATA_DIR "/map_reference.txt"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('#') || line.trimmed().isEmpty()) continue;
        const QStringList p = line.split(' ', Qt::SkipEmptyParts);
        out[p[0]] = {p[3].toDouble(), p[4].toDouble()};
    }
    return out;
}

const Site Effelsberg{50.5248, 6.8834};
const QDateTime When(QDate(2026, 3, 20), QTime(22, 0, 0), QTimeZone::utc());

AzEl clickAt(int column, int row) {
    const MapReading r = mapPointToSky(column, row, LargeMap);
    return mapSkyToAzEl(r.raText, r.decText, When, Effelsberg);
}

} // namespace

TEST(SkyMap, ClicksConvertToTheRightAzimuthAndElevation) {
    const auto ref = referencePositions();
    ASSERT_EQ(ref.size(), 4u);
    // The centre of the large map.
    const AzEl centre = clickAt(540, 270);
    EXPECT_NEAR(centre.azDeg, ref.at("centre_large").azDeg, 0.05);
    EXPECT_NEAR(centre.elDeg, ref.at("centre_large").elDeg, 0.05);
    // The top corners are the north celestial pole, the bottom ones the south.
    for (int column : {0, 1081}) {
        const AzEl north = clickAt(column, 0);
        EXPECT_NEAR(north.elDeg, ref.at("north_pole").elDeg, 0.05);
        EXPECT_NEAR(std::fmod(north.azDeg + 180, 360) - 180, ref.at("north_pole").azDeg, 0.05);
        const AzEl south = clickAt(column, 541);
        EXPECT_NEAR(south.elDeg, ref.at("south_pole").elDeg, 0.05);
        EXPECT_NEAR(south.azDeg, ref.at("south_pole").azDeg, 0.05);
    }
    // A click on Cygnus A's marker, within the map's pixel resolution
    // (a third of a degree).
    const MapPixel cyg = skyToImagePosition("19:59:28", 40.73f, LargeMap);
    ASSERT_TRUE(cyg.x.has_value());
    const AzEl c = clickAt(*cyg.x, cyg.y);
    EXPECT_NEAR(c.azDeg, ref.at("cygnus_a").azDeg, 0.6);
    EXPECT_NEAR(c.elDeg, ref.at("cygnus_a").elDeg, 0.6);
}

namespace {

struct Crowd {
    const char* name;
    std::vector<std::vector<QRect>> spots;
    std::vector<QRect> fixed;
    std::vector<size_t> expected;
};

void PrintTo(const Crowd& c, std::ostream* os) { *os << c.name; }

class TextSpots : public ::testing::TestWithParam<Crowd> {};

} // namespace

// Texts on a 100 x 100 area; the expected choices follow from the rule by hand.
TEST_P(TextSpots, EachTextTakesItsFirstSpotThatHidesNothing) {
    const Crowd& c = GetParam();
    EXPECT_EQ(chooseTextSpots(c.spots, c.fixed, QRect(0, 0, 100, 100)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSpots,
    ::testing::Values(
        Crowd{"DesignedSpotFree", {{QRect(10, 10, 20, 10), QRect(50, 50, 20, 10)}}, {}, {0}},
        Crowd{"MarkerOnTheDesignedSpot", {{QRect(10, 10, 20, 10), QRect(50, 50, 20, 10)}}, {QRect(15, 15, 5, 5)}, {1}},
        Crowd{"DesignedSpotPastTheEdge", {{QRect(90, 10, 20, 10), QRect(60, 10, 20, 10)}}, {}, {1}},
        Crowd{"TextPlacedBefore", {{QRect(10, 10, 20, 10)}, {QRect(20, 12, 20, 10), QRect(10, 30, 20, 10)}}, {}, {0, 1}},
        // Columns 10-29 and 30-49 share no pixel.
        Crowd{"TouchingBoxes", {{QRect(10, 10, 20, 10)}, {QRect(30, 10, 20, 10)}}, {}, {0, 0}},
        Crowd{"EarlierTextGivesWay", {{QRect(10, 10, 20, 10), QRect(10, 40, 20, 10)}, {QRect(15, 12, 20, 10)}}, {}, {1, 0}},
        // No choice hides nothing: 150 covered pixels against 50.
        Crowd{"FewestPixelsCovered", {{QRect(10, 10, 20, 10)}, {QRect(15, 10, 20, 10), QRect(25, 10, 20, 10)}}, {}, {0, 1}},
        // 50 against 50: the earlier.
        Crowd{"TieTakesTheEarlier", {{QRect(10, 10, 20, 10)}, {QRect(25, 10, 20, 10), QRect(5, 10, 10, 10)}}, {}, {0, 0}},
        // 100 covered against 50 past the edge.
        Crowd{"PixelsPastTheEdgeCount", {{QRect(10, 10, 20, 10)}, {QRect(20, 10, 20, 10), QRect(85, 50, 20, 10)}}, {}, {0, 1}}),
    [](const ::testing::TestParamInfo<Crowd>& info) { return std::string(info.param.name); });

TEST(SkyMap, NameSpotsLieAroundTheirMarker) {
    const QRect marker(100, 100, 10, 10);
    const std::vector<QRect> spots = nameSpotsBeside(QRect(80, 112, 30, 12), marker, 2);
    // Right and left at mid height (99), then above (86) and below (112) in
    // the middle (90), right (112) and left (68); lines further at 72/126
    // and 58/140.
    const std::vector<QRect> expected{
        QRect(80, 112, 30, 12), QRect(112, 99, 30, 12), QRect(68, 99, 30, 12),
        QRect(90, 86, 30, 12),  QRect(90, 112, 30, 12), QRect(112, 86, 30, 12), QRect(68, 86, 30, 12),
        QRect(112, 112, 30, 12), QRect(68, 112, 30, 12),
        QRect(90, 72, 30, 12),  QRect(90, 126, 30, 12), QRect(112, 72, 30, 12), QRect(68, 72, 30, 12),
        QRect(112, 126, 30, 12), QRect(68, 126, 30, 12),
        QRect(90, 58, 30, 12),  QRect(90, 140, 30, 12), QRect(112, 58, 30, 12), QRect(68, 58, 30, 12),
        QRect(112, 140, 30, 12), QRect(68, 140, 30, 12)};
    EXPECT_EQ(spots, expected);
}
