// The viewer's surface views and its contour window offscreen: the view
// set-ups and presets, the panel controls, and the pictures of known maps.
#include "MapTexts.h"
#include "ViewerFixture.h"

#include "platform/core/Services.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/RadioGroup.h"
#include "viewer/ContourChart.h"
#include "viewer/SurfaceChart.h"
#include "viewer/Unit4.h"
#include "viewer/ViewerWindows.h"
#include "viewer/uterra.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace terrazoom;
using namespace viewertest;

namespace {

class ViewerViews : public ViewerFixture {
protected:

    // Writes the file, starts the viewer when needed and clicks the file.
    void load(const QString& name, const std::vector<std::string>& lines) {
        QFile f(pathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = joinLines(lines);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        if (!Form1) {
            createViewerWindows();
            Form1->show();
        }
        Form1->FileListBox1->Update();
        const auto found = Form1->FileListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        Form1->FileListBox1->setCurrentItem(found.front());
        Form1->FileListBox1Click();
        ASSERT_TRUE(dialogs->entries.empty());
    }

    // A scan with readings from 20 to 36.
    void loadScan(const QString& name = "scan.nsm", int low = 20, int high = 36) {
        std::vector<std::string> readings(25, std::to_string(low));
        readings[0] = std::to_string(low);
        readings[12] = std::to_string(high);
        load(name, scanLines(readings, "1"));
    }

    // A horizon map of A azimuths by E elevation rows, readings 1 to A x E.
    void loadHorizon(int a, int e) {
        load("horizon.nsm", horizonLines(std::to_string(a * e), std::to_string(a), std::to_string(e),
                                         countingReadings(a * e)));
    }


};

// Red dominates green and blue.
bool reddish(QRgb c) { return qRed(c) > 180 && qGreen(c) < 100 && qBlue(c) < 100; }
bool bluish(QRgb c) { return qBlue(c) > 180 && qRed(c) < 100 && qGreen(c) < 100; }

// A chart drawing low values blue and high ones red, without mesh and frame.
void plainChart(SurfaceChart& chart, ValueRange z, ValueRange colours) {
    chart.Z.range = z;
    chart.Colours.coding = ColourCoding::TwoColours;
    chart.Colours.low = {0, 0, 255};
    chart.Colours.high = {255, 0, 0};
    chart.Colours.scale = colours;
    chart.MeshVisible = false;
    chart.Frame = FrameMode::NoFrame;
    chart.X.labelsVisible = chart.Y.labelsVisible = chart.Z.labelsVisible = false;
}

} // namespace

TEST_F(ViewerViews, StartUpSetsTheBarsAndTheThumbnail) {
    createViewerWindows();
    Form1->show();
    EXPECT_EQ(Form1->ScrBarAngleX->Position(), 66);
    EXPECT_EQ(Form1->ScrBarAngleZ->Position(), 133);
    EXPECT_EQ(Form1->ScrollBar1->Position(), 100);
    EXPECT_EQ(Form1->ScrBarMagnif->Position(), 100);
    EXPECT_EQ(Form1->Plot3D1->View.angleZDeg, 133);
    EXPECT_DOUBLE_EQ(Form1->Plot3D2->View.magnification, 0.2);
    EXPECT_EQ(Form1->Plot3D1->Z.caption, "            Noise ( dB )");
    EXPECT_EQ(Form1->RGFrameMode->ItemIndex(), 2);
    EXPECT_TRUE(Form1->CheckBox1->isChecked());
    EXPECT_TRUE(Form1->CheckBox2->isChecked());
    ASSERT_NE(Form4, nullptr);
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(Form4->Caption(), "Noise Horizon contour plot");
}

TEST_F(ViewerViews, ScanOpensInTheRawViewWithItsColourScale) {
    loadScan();
    EXPECT_TRUE(Form1->Plot3D1->isVisible());
    EXPECT_FALSE(Form1->Plot3D2->isVisible());
    EXPECT_EQ(Form1->Plot3D1->geometry(), TForm1::BigViewRect(0));
    EXPECT_EQ(Form1->ActiveSurface, 0);
    EXPECT_EQ(Form1->Button6->text(), "Interpolated data");
    EXPECT_EQ(Form1->Edit2->text(), "Raw data");
    EXPECT_EQ(Form1->ScrollBar1->Position(), 120);
    // Readings 20 to 36 at position 120: colours from 25 to 36.
    EXPECT_NEAR(Form1->Plot3D1->Colours.scale.low, 25, 1e-4);
    EXPECT_NEAR(Form1->Plot3D1->Colours.scale.high, 36, 1e-4);
    EXPECT_EQ(Form1->Plot3D1->Colours.coding, ColourCoding::ThreeColours);
    EXPECT_EQ(Form1->Plot3D1->Colours.high, (Rgb{255, 165, 0}));
    EXPECT_EQ(Form1->Plot3D1->grid().columns(), 5);
    EXPECT_EQ(Form1->Plot3D2->grid().columns(), 41);
    EXPECT_EQ(Form1->Edit3->text(), "Noise scan performed correcting azimuth depending on elevation ");
}

TEST_F(ViewerViews, ASecondScanGetsItsOwnColourScale) {
    loadScan("a.nsm", 20, 36);
    loadScan("b.nsm", 40, 72);
    // The bar stood at 120 already; the colours follow the new readings all the same.
    EXPECT_NEAR(Form1->Plot3D1->Colours.scale.low, 50, 1e-4);
    EXPECT_NEAR(Form1->Plot3D1->Colours.scale.high, 72, 1e-4);
}

TEST_F(ViewerViews, ToggleAndContourPlotSwitchTheViews) {
    loadScan();
    Form1->Button6Click();
    EXPECT_EQ(Form1->ActiveSurface, 1);
    EXPECT_EQ(Form1->Plot3D2->geometry(), TForm1::BigViewRect(0));
    EXPECT_EQ(Form1->Plot3D1->geometry(), TForm1::ThumbnailRect(0));
    EXPECT_TRUE(Form1->Plot3D1->isVisible());
    EXPECT_TRUE(Form1->Plot3D2->isVisible());
    EXPECT_EQ(Form1->Edit2->text(), "Cubic spline interpolated data");
    EXPECT_EQ(Form1->Button6->text(), "Raw data");
    EXPECT_DOUBLE_EQ(Form1->Plot3D2->View.magnification, 1);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.magnification, 0.2);
    EXPECT_EQ(Form1->ScrollBar1->Position(), 110);
    EXPECT_EQ(Form1->Edit4->text(), "NOISE SCAN Plot ");

    // The panel acts on the interpolated surface.
    Form1->ScrBarSclZ->setPosition(150);
    EXPECT_DOUBLE_EQ(Form1->Plot3D2->View.scaleZ, 1.5);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.scaleZ, 1);
    Form1->CheckBox1->setChecked(false);
    EXPECT_FALSE(Form1->Plot3D2->MeshVisible);
    EXPECT_TRUE(Form1->Plot3D1->MeshVisible);

    Form1->Button6Click();
    EXPECT_EQ(Form1->ActiveSurface, 0);
    EXPECT_EQ(Form1->Plot3D1->geometry(), TForm1::BigViewRect(0));
    EXPECT_EQ(Form1->Button6->text(), "Interpolated data");

    // The top view, and from it the toggle leads back to the raw view.
    Form1->RadioButton1->setChecked(true);
    Form1->RadioButton1Click();
    EXPECT_EQ(Form1->ActiveSurface, 1);
    EXPECT_EQ(Form1->Plot3D2->View.angleXDeg, 180);
    EXPECT_EQ(Form1->Plot3D2->View.angleZDeg, 90);
    EXPECT_FALSE(Form1->Plot3D2->Z.labelsVisible);
    EXPECT_EQ(Form1->Button6->text(), "Raw data");
    Form1->Button6Click();
    EXPECT_EQ(Form1->ActiveSurface, 0);
    EXPECT_FALSE(Form1->RadioButton1->isChecked());
    EXPECT_EQ(Form1->Edit2->text(), "Raw data");
}

TEST_F(ViewerViews, PanelControlsChangeTheActiveChart) {
    loadScan();
    Form1->ScrBarAngleX->setPosition(90);
    Form1->ScrBarAngleZ->setPosition(10);
    Form1->ScrBarMagnif->setPosition(150);
    Form1->ScrBarSclX->setPosition(20);
    EXPECT_EQ(Form1->Plot3D1->View.angleXDeg, 90);
    EXPECT_EQ(Form1->Plot3D1->View.angleZDeg, 10);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.magnification, 1.5);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.scaleX, 0.2);
    Form1->CheckBox2->setChecked(false);
    EXPECT_FALSE(Form1->Plot3D1->X.labelsVisible || Form1->Plot3D1->Y.labelsVisible || Form1->Plot3D1->Z.labelsVisible);
    struct Case {
        int item;
        FrameMode mode;
        QColor frame;
    } cases[] = {{0, FrameMode::NoFrame, QColor(64, 64, 64)},
                 {1, FrameMode::WireFrame, QColor(224, 224, 224)},
                 {2, FrameMode::CubeFaces, QColor(64, 64, 64)}};
    for (const Case& c : cases) {
        Form1->RGFrameMode->setItemIndex(c.item);
        Form1->RGFrameModeClick();
        EXPECT_EQ(Form1->Plot3D1->Frame, c.mode);
        if (c.mode != FrameMode::NoFrame) EXPECT_EQ(Form1->Plot3D1->CubeFrameColour, c.frame);
    }
    // "Reset" brings the design view back.
    Form1->Button3Click();
    EXPECT_EQ(Form1->Plot3D1->View.angleXDeg, 66);
    EXPECT_EQ(Form1->Plot3D1->View.angleZDeg, 133);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.scaleX, 1);
    EXPECT_TRUE(Form1->CheckBox2->isChecked());
}

TEST_F(ViewerViews, AutoScaleFitsTheGrid) {
    loadScan();
    Form1->ScrBarSclX->setPosition(50);
    Form1->Button4Click();
    EXPECT_EQ(Form1->ScrBarSclX->Position(), 100);
    EXPECT_EQ(Form1->ScrBarSclY->Position(), 100);

    loadHorizon(37, 10);
    Form1->Button4Click();
    // X factor 37 / 10 = 3.7: the bar stops at 200 and sets 2.00.
    EXPECT_EQ(Form1->ScrBarSclX->Position(), 200);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.scaleX, 2.0);
    EXPECT_EQ(Form1->ScrBarSclY->Position(), 100);
}

TEST_F(ViewerViews, HorizonMapOpensInItsOwnView) {
    loadHorizon(37, 10);
    EXPECT_EQ(Form1->ScrBarSclX->Position(), 180);
    EXPECT_EQ(Form1->ScrBarSclY->Position(), 120);
    EXPECT_EQ(Form1->ScrBarSclZ->Position(), 120);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.scaleX, 1.8);
    EXPECT_EQ(Form1->Plot3D1->View.angleXDeg, 30);
    EXPECT_EQ(Form1->Plot3D1->View.angleZDeg, 300);
    EXPECT_DOUBLE_EQ(Form1->Plot3D1->View.magnification, 0.9);
    EXPECT_EQ(Form1->ScrollBar1->Position(), 100);
    EXPECT_TRUE(Form1->Plot3D1->isVisible());
    EXPECT_FALSE(Form1->Plot3D2->isVisible());
    EXPECT_EQ(Form1->Edit3->text(), " ");
    EXPECT_EQ(Form1->Plot3D1->grid().columns(), 10);
    EXPECT_EQ(Form1->Plot3D1->grid().rows(), 37);
    // Readings 1 to 370 at position 100.
    EXPECT_NEAR(Form1->Plot3D1->Colours.scale.high, 370 / 1.2, 1e-3);
}

TEST_F(ViewerViews, ContourOpensWithItsPresets) {
    loadHorizon(37, 10);
    Form1->Button10Click();
    ASSERT_TRUE(Form4->isVisible());
    EXPECT_EQ(Form4->CP1->range(), QRectF(QPointF(-10, -10), QPointF(47, 20)));
    EXPECT_EQ(Form4->CP1->Colours.levels, 10);
    EXPECT_EQ(Form4->CP1->Colours.anchors.front(), (Rgb{32, 0, 64}));
    EXPECT_EQ(Form4->CP1->PivotResolution, 1000);
    EXPECT_EQ(Form4->CP1->IsoHigh, 18);
    EXPECT_EQ(Form4->CP1->IsoLow, 5);
    EXPECT_EQ(Form4->CP1->PlotMode, ContourPlotMode::ColorSurface);
    EXPECT_EQ(Form4->PlotMode->ItemIndex(), 2);
    EXPECT_FALSE(Form4->ScrollBar1->isEnabled());
    EXPECT_EQ(Form4->CP1->MouseAction, ContourMouseAction::Pan);
    // Azimuth index 2, elevation row 1: the second reading.
    EXPECT_EQ(Form4->CP1EstimateZVal(2.9, 1.2), 2);
    EXPECT_EQ(Form4->CP1EstimateZVal(-3, 5), 0);

    Form4->ScrollBar2->setPosition(-15);
    EXPECT_EQ(Form4->CP1->IsoHigh, -1);
    Form4->ScrollBar1->setPosition(499);
    EXPECT_EQ(Form4->CP1->IsoDistance, 9);
    Form4->RadioGroup1->setItemIndex(3);
    Form4->RadioGroup1Click();
    EXPECT_TRUE(Form4->CP1->CrosshairVisible);
    EXPECT_EQ(Form4->CP1->MouseAction, ContourMouseAction::Pan);
    Form4->PlotMode->setItemIndex(0);
    Form4->PlotModeClick();
    EXPECT_TRUE(Form4->ScrollBar1->isEnabled());
    Form4->Pivot->setItemIndex(-1);
    Form4->PivotClick();
    EXPECT_EQ(Form4->CP1->PivotResolution, 10);
    Form4->Button1Click();
    EXPECT_FALSE(Form4->isVisible());
}

// Pictures.

TEST(SurfacePicture, APeakShowsWhereTheMapHasIt) {
    MapGrid g(9, 9);
    for (int c : {3, 4})
        for (int r : {6, 7}) g.set(c, r, 10);
    SurfaceChart chart(nullptr);
    plainChart(chart, {0, 10}, {0, 10});
    chart.View.angleXDeg = 180; // straight down
    chart.View.angleZDeg = 0;
    chart.setGrid(g);
    const QImage picture = chart.renderImage(QSize(200, 200));
    // Columns 3-4 and rows 6-7 of 9 lie left of and above the centre.
    const double unit = 200 / (2 * std::sqrt(3.0));
    const QPoint peak(static_cast<int>(100 - 0.375 * unit), static_cast<int>(100 - 0.375 * unit));
    EXPECT_TRUE(reddish(picture.pixel(peak))) << std::hex << picture.pixel(peak);
    EXPECT_TRUE(bluish(picture.pixel(150, 150)));
    EXPECT_TRUE(bluish(picture.pixel(static_cast<int>(100 + 0.375 * unit), peak.y())));
    EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 255, 255));
}

TEST(SurfacePicture, ColoursFollowTheValues) {
    // Values rising along X from 0 to 10: blue on the left, red on the right, between in the middle.
    MapGrid g(11, 3);
    for (int c = 1; c <= 11; ++c)
        for (int r = 1; r <= 3; ++r) g.set(c, r, c - 1);
    SurfaceChart chart(nullptr);
    plainChart(chart, {0, 10}, {0, 10});
    chart.View.angleXDeg = 180;
    chart.View.angleZDeg = 0;
    chart.setGrid(g);
    const QImage picture = chart.renderImage(QSize(200, 200));
    const double unit = 200 / (2 * std::sqrt(3.0));
    const QRgb left = picture.pixel(static_cast<int>(100 - 0.95 * unit), 100);
    const QRgb middle = picture.pixel(100, 100);
    const QRgb right = picture.pixel(static_cast<int>(100 + 0.95 * unit), 100);
    EXPECT_TRUE(bluish(left));
    EXPECT_TRUE(reddish(right));
    EXPECT_NEAR(qRed(middle), 128, 20);
    EXPECT_NEAR(qBlue(middle), 128, 20);
}

TEST(SurfacePicture, ANearRidgeHidesThePlainBehindIt) {
    // A ridge along rows 2-3 (near the eye looking from low Y) and a plain behind it.
    MapGrid g(9, 9);
    for (int c = 1; c <= 9; ++c)
        for (int r : {2, 3}) g.set(c, r, 10);
    SurfaceChart chart(nullptr);
    // Every quad touching the ridge is red, the plain blue.
    plainChart(chart, {0, 10}, {2.4, 2.5});
    chart.View.angleXDeg = 20; // 10 degrees above the map
    chart.View.angleZDeg = 0;
    chart.setGrid(g);
    const double unit = 300 / (2 * std::sqrt(3.0));
    // Screen height where the plain lies behind the ridge's front slope.
    const QPoint behind(150, static_cast<int>(150 + 1.0 * unit));
    const QImage front = chart.renderImage(QSize(300, 300));
    EXPECT_TRUE(reddish(front.pixel(behind))) << std::hex << front.pixel(behind);
    // Seen from the other side the plain lies there in front of the ridge.
    chart.View.angleZDeg = 180;
    const QImage back = chart.renderImage(QSize(300, 300));
    EXPECT_TRUE(bluish(back.pixel(behind))) << std::hex << back.pixel(behind);
}

TEST(ContourPicture, IsoLinesLieAtTheirLevels) {
    // Readings 0 for azimuth index 1-10 and 10 beyond: the level 5 runs along the step.
    MapGrid raw(4, 20);
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 20; ++r) raw.set(c, r, r <= 10 ? 0 : 10);
    ContourChart chart(nullptr);
    chart.OnEstimateZ = [&](double x, double y) { return contourZ(raw, x, y); };
    chart.setRange(1, 21, 1, 5);
    chart.PlotMode = ContourPlotMode::MonoDots;
    chart.IsoLow = chart.IsoHigh = 5;
    chart.IsoDistance = 1;
    chart.PivotResolution = 200;
    const QSize size(500, 300);
    const QImage picture = chart.renderImage(size);
    const QRect area = chart.plotArea(size);
    const double stepX = chart.toPixel(QPointF(11, 1), size).x();
    int dots = 0;
    for (int y = area.top() + 2; y < area.bottom() - 2; ++y)
        for (int x = area.left() + 2; x < area.right() - 2; ++x)
            if (picture.pixel(x, y) == qRgb(0, 0, 0)) {
                ++dots;
                EXPECT_NEAR(x, stepX, 3.0);
            }
    EXPECT_GT(dots, 50);
}

TEST(ContourPicture, ColourSurfaceColoursByValue) {
    MapGrid raw(4, 20);
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 20; ++r) raw.set(c, r, r <= 10 ? 0 : 10);
    ContourChart chart(nullptr);
    chart.OnEstimateZ = [&](double x, double y) { return contourZ(raw, x, y); };
    chart.setRange(1, 21, 1, 5);
    chart.Colours = colourTable(ColourMap::Rainbow);
    chart.ColourRange = {0, 10};
    chart.IsoLow = 100; // no iso lines
    chart.IsoHigh = 100;
    const QSize size(500, 300);
    const QImage picture = chart.renderImage(size);
    const QPointF low = chart.toPixel(QPointF(5, 3), size), high = chart.toPixel(QPointF(16, 3), size);
    EXPECT_EQ(picture.pixel(low.toPoint()), qRgb(32, 0, 64));
    EXPECT_EQ(picture.pixel(high.toPoint()), qRgb(64, 0, 0));
}
