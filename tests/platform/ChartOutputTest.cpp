// What a user keeps of a long run: the chart data file's bytes, the screen
// picture and the printout, for the whole run in view and for the newest
// 250 points. The expected digests in data/chart_output.sha256 were taken
// from the chart as it drew and stored every item one by one, before items
// were kept compact and wide views drawn from per-column envelopes (the band
// of the X figures retaken when they moved down); the same run must still
// give the same bytes and pixels.
#include "support/DigestFile.h"
#include "platform/gui/Chart.h"
#include "platform/core/ChartDataFile.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

using namespace platform;

namespace {

// A plot-window run: real-time trace on layer 1 (black), smoothed on layer 2
// (red), a time mark (text and arrow) every 600 points on layer 3, a held
// level line now and then, and a few long texts. Values come from a fixed
// integer generator so that every library gives the same run.
void fillRun(TRChart& chart, int points) {
    chart.resize(472, 583);
    chart.setRimTop(50);
    chart.setRimRight(30);
    chart.Scale2Y().setVisible(true);
    chart.Scale2Y().setLocation(TScaleLocation::slRight);
    chart.setJointLayer(3, 1);
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0; // 0..1
    };
    double rt = 20, ma = 20;
    for (int x = 1; x <= points; ++x) {
        double r = 17 + 6 * next() + (x % 5000 == 0 ? 15 : 0); // a spike now and then
        double m = ma + (r - ma) / 50;
        chart.setActiveLayer(1);
        chart.setDataColor(clBlack);
        chart.MoveTo(x - 1, rt);
        chart.DrawTo(x, r);
        chart.setActiveLayer(2);
        chart.setDataColor(clRed);
        chart.MoveTo(x - 1, ma);
        chart.DrawTo(x, m);
        if (x % 600 == 0) {
            chart.setActiveLayer(3);
            chart.setDataColor(clBlue);
            chart.Text(x, -4, 10, x % 3000 == 0 ? "a long time-mark text" : "14:05");
            chart.Arrow(x, -3, x, 5, 5);
        }
        if (x % 7000 == 0) {
            chart.setActiveLayer(1);
            chart.setDataColor(clGray);
            chart.Line(x - 500, 30, x, 30);
        }
        rt = r;
        ma = m;
    }
}

// The picture as shown (scale 1) or printed (the print path's scaled black-on-white rendering).
QImage render(TRChart& chart, double scale, bool blackWhite) {
    QImage image(QSize(472, 583) * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.scale(scale, scale);
    chart.Render(p, QSize(472, 583), blackWhite);
    return image;
}

std::map<std::string, std::string> digests(int points) {
    TRChart chart;
    fillRun(chart, points);
    std::map<std::string, std::string> out;
    out["noise"] = testsupport::sha256Hex(QByteArray::fromStdString(encodeChartData(chart.Data())));
    for (int layer : {1, 2}) chart.SetRange(layer, 0, -5, points, 45);
    out["whole-screen"] = testsupport::imageSha(render(chart, 1, false));
    out["whole-print"] = testsupport::imageSha(render(chart, 4, true));
    for (int layer : {1, 2}) chart.SetRange(layer, points - 250, -5, points, 45);
    out["newest-screen"] = testsupport::imageSha(render(chart, 1, false));
    out["newest-print"] = testsupport::imageSha(render(chart, 4, true));
    return out;
}

} // namespace

TEST(ChartOutputTest, SameRunGivesSameFileAndPictures) {
    const auto got = digests(30000);
    if (const char* path = std::getenv("SV_WRITE_CHART_DIGESTS")) {
        ASSERT_TRUE(testsupport::writeDigestFile(path, got));
        return;
    }
    const auto expected = testsupport::readDigestFile(SV_TEST_DATA_DIR "/chart_output.sha256");
    ASSERT_EQ(expected.size(), 5u) << "data/chart_output.sha256 is missing or incomplete";
    for (const auto& [name, digest] : expected) EXPECT_EQ(got.at(name), digest) << name;
}
