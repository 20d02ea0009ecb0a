// Maidenhead locators both ways, against hamlib's answers (data/
// make_locator_reference.py) and the hand-worked cases of the station's rules.
#include "station/sky/Locator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using station::LatLonToLocator;
using station::LocatorToLatLon;

namespace {

// Rows read from the reference file, kept by direction: each encoding pairs a position with the
// locator it must give, and each decoding pairs a locator with the point it must give.
struct Reference {
    std::vector<std::tuple<double, double, std::string>> encodings; // lat, lon, locator
    std::vector<std::tuple<std::string, double, double>> decodings; // locator, lat, lon
};

// Reads the file line by line and lets the first word choose the row's kind: "enc" rows are read
// as lat, lon, locator and "dec" rows as locator, lat, lon. Lines of any other kind are skipped. A
// missing file leaves both lists empty, and the size checks in the tests catch that.
Reference loadReference() {
    Reference r;
    std::ifstream in(LOCATOR_DATA_DIR "/locator_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "enc") {
            double lat, lon;
            std::string loc;
            fields >> lat >> lon >> loc;
            r.encodings.emplace_back(lat, lon, loc);
        } else if (kind == "dec") {
            std::string loc;
            double lat, lon;
            fields >> loc >> lat >> lon;
            r.decodings.emplace_back(loc, lat, lon);
        }
    }
    return r;
}

} // namespace

TEST(Locator, EncodingMatchesHamlibOverRandomPointsAndGridEdges) {
    const Reference ref = loadReference();
    // The lower bound keeps a short or absent reference file from letting the loop pass over no
    // cases at all.
    ASSERT_GE(ref.encodings.size(), 450u);
    for (const auto& [lat, lon, locator] : ref.encodings)
        EXPECT_EQ(LatLonToLocator(lat, lon), locator) << "at " << lat << ", " << lon;
}

TEST(Locator, DecodingMatchesHamlib) {
    const Reference ref = loadReference();
    ASSERT_GE(ref.decodings.size(), 240u);
    for (const auto& [locator, lat, lon] : ref.decodings) {
        // Both start at 1000, outside any latitude or longitude, so a decoder that returns true
        // without writing fails the near checks.
        double gotLat = 1000, gotLon = 1000;
        ASSERT_TRUE(LocatorToLatLon(locator, gotLat, gotLon)) << locator;
        EXPECT_NEAR(gotLat, lat, 1e-9) << locator;
        EXPECT_NEAR(gotLon, lon, 1e-9) << locator;
    }
}

TEST(Locator, EncodesTheWorkedPositions) {
    struct Case {
        double lat, lon;
        const char* locator;
    };
    // 40.0021, -74.9958 lies in the same smallest cell as 40.0, -75.0, so both give FN20MA00. -90,
    // -180 is the lowest corner and gives the lowest letter and digit in every pair.
    for (const Case& c : {Case{0, 0, "JJ00AA00"}, Case{40.0, -75.0, "FN20MA00"}, Case{-33.9, 18.4, "JF96EC84"},
                          Case{-90, -180, "AA00AA00"}, Case{40.0021, -74.9958, "FN20MA00"},
                          Case{50.524778, 6.883444, "JO30KM65"}})
        EXPECT_EQ(LatLonToLocator(c.lat, c.lon), c.locator) << c.lat << ", " << c.lon;
}

TEST(Locator, TheNorthAndEastEdgesStayValidLocators) {
    // One past "R" would be no locator at all: the edges stay in the last cell.
    EXPECT_EQ(LatLonToLocator(90, 180), "RR99XX99");
    EXPECT_EQ(LatLonToLocator(90, 0), "JR09AX09");
    EXPECT_EQ(LatLonToLocator(0, 180), "RJ90XA90");
    double lat = 0, lon = 0;
    // Round trip: the locators clamped at the edges must also be accepted by the decoder.
    EXPECT_TRUE(LocatorToLatLon(LatLonToLocator(90, 180), lat, lon));
    EXPECT_TRUE(LocatorToLatLon(LatLonToLocator(-90, 180), lat, lon));
}

TEST(Locator, DecodesTheWorkedLocators) {
    struct Case {
        const char* locator;
        double lat, lon;
    };
    // Case does not matter. FN20 and FN20IL decode to the same point. FN20MA gives its sub-square
    // centre, 40 + 1.25'/60 = 40.020833 and -75 + 2.5'/60 = -74.958333. FN20MA00 narrows that to
    // 40 + 7.5"/3600 = 40.002083 and -75 + 15"/3600 = -74.995833.
    for (const Case& c : {Case{"FN20", 40.479167, -75.291667}, Case{"fn20", 40.479167, -75.291667},
                          Case{"FN20IL", 40.479167, -75.291667}, Case{"FN20MA", 40.020833, -74.958333},
                          Case{"FN20MA00", 40.002083, -74.995833}, Case{"fn20ma00", 40.002083, -74.995833},
                          Case{"AA00AA", -89.979167, -179.958333}, Case{"RR99XX99", 89.997917, 179.995833}}) {
        double lat = 0, lon = 0;
        ASSERT_TRUE(LocatorToLatLon(c.locator, lat, lon)) << c.locator;
        // The expected values are rounded to six decimals, hence 5e-7 rather than the 1e-9 used
        // against the reference file.
        EXPECT_NEAR(lat, c.lat, 5e-7) << c.locator;
        EXPECT_NEAR(lon, c.lon, 5e-7) << c.locator;
    }
}

TEST(Locator, RefusesInvalidTextsWithoutTouchingTheResult) {
    // Cases: wrong lengths (3, 5, 7 and 9 characters), a letter past R in the first pair, a letter
    // past X in the third pair, a letter where a digit belongs and the reverse, spaces at either
    // end or inside, empty text, and a byte outside ASCII.
    for (const char* text : {"FN2", "FN20M", "FN20MA0", "SS00", "FN20YA", "FN20MA0X", " FN20", "FN20 ", "", "F N20",
                             "FN20MA000", "1N20", "FNA0", "FN20\xC4" "A"}) {
        // These non-default values show that a refused text writes neither output.
        double lat = 12.5, lon = -7.25;
        EXPECT_FALSE(LocatorToLatLon(text, lat, lon)) << '"' << text << '"';
        EXPECT_EQ(lat, 12.5);
        EXPECT_EQ(lon, -7.25);
    }
}
