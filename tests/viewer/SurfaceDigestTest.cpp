// The station's own maps must look as they did before the surface learned to
// merge cells for huge maps: the largest horizon map it makes (360 azimuths
// by 91 elevation rows) and a scan with its 41 x 41 grid, painted in the
// viewer's views at both size levels. The digests in
// data/surface_pictures.sha256 were taken from the chart before it merged
// cells; the coordinate labels are off, since they are drawn differently now.
// SV_WRITE_SURFACE_DIGESTS=<file> writes the digests of this build instead.
#include "support/DigestFile.h"
#include "viewer/SurfaceChart.h"
#include "viewer/core/NoiseMap.h"
#include "viewer/core/SurfaceView.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

using namespace terrazoom;

namespace {

// Noise falling from the ground up, a few hills, the Sun at azimuth index
// 200 and elevation row 40, and a little noise from a fixed generator.
MapGrid horizonMap() {
    MapGrid g(91, 360);
    uint32_t state = 777;
    for (int e = 1; e <= 91; ++e)
        for (int a = 1; a <= 360; ++a) {
            state = state * 1664525u + 1013904223u;
            const double noise = static_cast<double>(state >> 8) / 16777216.0 * 0.3;
            const double sun = 6 * std::exp(-((a - 200) * (a - 200) + (e - 40) * (e - 40)) / 50.0);
            g.set(e, a, -30 + 8 * std::exp(-e / 10.0) + 2 * std::sin(a * 0.07) * std::cos(e * 0.11) + sun + noise);
        }
    return g;
}

MapGrid scanMap() {
    MapGrid g(5, 5);
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) g.set(c, r, 20 + 16 * std::exp(-((c - 2) * (c - 2) + (r - 4) * (r - 4)) / 1.5));
    return g;
}

void lowestAndHighest(const MapGrid& g, double& low, double& high) {
    low = 100;
    high = -100;
    for (int c = 1; c <= g.columns(); ++c)
        for (int r = 1; r <= g.rows(); ++r) {
            low = std::min(low, g(c, r));
            high = std::max(high, g(c, r));
        }
}

// The chart as the viewer sets it up for a loaded map, labels off.
void viewerChart(SurfaceChart& chart, const MapGrid& grid, bool horizon) {
    double low = 0, high = 0;
    lowestAndHighest(grid, low, high);
    chart.setGrid(grid);
    chart.Z.range = {low - 0.2 * std::fabs(low), high + 0.2 * std::fabs(high)};
    chart.X.labelsVisible = chart.Y.labelsVisible = chart.Z.labelsVisible = false;
    chart.Colours.coding = ColourCoding::ThreeColours;
    chart.Colours.high = {255, 165, 0};
    chart.Colours.low = {173, 216, 230};
    chart.Colours.middle = {255, 255, 0};
    chart.Colours.scale = colourScaleRange(low, high, horizon ? 100 : 120);
    if (horizon) {
        chart.View.scaleX = 1.8;
        chart.View.scaleY = chart.View.scaleZ = 1.2;
        chart.View.angleXDeg = 30;
        chart.View.angleZDeg = 300;
        chart.View.magnification = 0.9;
    } else {
        chart.View.angleXDeg = 66;
        chart.View.angleZDeg = 133;
    }
}

std::map<std::string, std::string> digests() {
    std::map<std::string, std::string> out;
    const MapGrid horizon = horizonMap();
    const MapGrid scan = scanMap();
    const MapGrid interpolated = resampleScan(scan);
    SurfaceChart chart(nullptr);
    for (const auto& [name, size] : {std::pair{"big", QSize(815, 747)}, std::pair{"reduced", QSize(570, 522)}}) {
        viewerChart(chart, horizon, true);
        out[std::string("horizon-") + name] = testsupport::imageSha(chart.renderImage(size));
        chart.View.angleXDeg = 180; // seen from straight above
        chart.View.angleZDeg = 0;
        out[std::string("horizon-top-") + name] = testsupport::imageSha(chart.renderImage(size));
        viewerChart(chart, scan, false);
        out[std::string("scan-") + name] = testsupport::imageSha(chart.renderImage(size));
        viewerChart(chart, interpolated, false);
        out[std::string("interpolated-") + name] = testsupport::imageSha(chart.renderImage(size));
    }
    viewerChart(chart, interpolated, false);
    chart.View.magnification = 0.2;
    out["interpolated-thumbnail"] = testsupport::imageSha(chart.renderImage(QSize(150, 150)));
    out["interpolated-thumbnail-reduced"] = testsupport::imageSha(chart.renderImage(QSize(105, 105)));
    return out;
}

} // namespace

TEST(SurfaceDigest, TheStationsMapsLookAsBefore) {
    const auto got = digests();
    if (const char* path = std::getenv("SV_WRITE_SURFACE_DIGESTS")) {
        ASSERT_TRUE(testsupport::writeDigestFile(path, got));
        return;
    }
    const auto expected = testsupport::readDigestFile(SV_TEST_DATA_DIR "/surface_pictures.sha256");
    ASSERT_EQ(expected.size(), got.size()) << "data/surface_pictures.sha256 is missing or incomplete";
    for (const auto& [name, digest] : expected) EXPECT_EQ(got.at(name), digest) << name;
}
