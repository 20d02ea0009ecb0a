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
#include "viewer/ContourWindow.h"
#include "viewer/SurfaceChart.h"
#include "viewer/ViewerMainWindow.h"
#include "viewer/ViewerWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineF>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        if (!viewerMainWindow) {
            createViewerWindows();
            viewerMainWindow->show();
        }
        viewerMainWindow->fileList->Update();
        const auto found = viewerMainWindow->fileList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        viewerMainWindow->fileList->setCurrentItem(found.front());
        viewerMainWindow->onFileListClicked();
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
    viewerMainWindow->show();
    EXPECT_EQ(viewerMainWindow->ScrBarAngleX->Position(), 66);
    EXPECT_EQ(viewerMainWindow->ScrBarAngleZ->Position(), 133);
    EXPECT_EQ(viewerMainWindow->colourScaleSlider->Position(), 100);
    EXPECT_EQ(viewerMainWindow->ScrBarMagnif->Position(), 100);
    EXPECT_EQ(viewerMainWindow->rawSurface->View.angleZDeg, 133);
    EXPECT_DOUBLE_EQ(viewerMainWindow->interpolatedSurface->View.magnification, 0.2);
    EXPECT_EQ(viewerMainWindow->rawSurface->Z.caption, "            Noise ( dB )");
    EXPECT_EQ(viewerMainWindow->RGFrameMode->ItemIndex(), 2);
    EXPECT_TRUE(viewerMainWindow->meshVisibleCheck->isChecked());
    EXPECT_TRUE(viewerMainWindow->scaleVisibleCheck->isChecked());
    ASSERT_NE(contourWindow, nullptr);
    EXPECT_FALSE(contourWindow->isVisible());
    EXPECT_EQ(contourWindow->Caption(), "Noise Horizon contour plot");
}

TEST_F(ViewerViews, ScanOpensInTheRawViewWithItsColourScale) {
    loadScan();
    EXPECT_TRUE(viewerMainWindow->rawSurface->isVisible());
    EXPECT_FALSE(viewerMainWindow->interpolatedSurface->isVisible());
    EXPECT_EQ(viewerMainWindow->rawSurface->geometry(), ViewerMainWindow::BigViewRect(0));
    EXPECT_EQ(viewerMainWindow->ActiveSurface, 0);
    EXPECT_EQ(viewerMainWindow->rawInterpolatedButton->text(), "Interpolated data");
    EXPECT_EQ(viewerMainWindow->viewNameEdit->text(), "Raw data");
    EXPECT_EQ(viewerMainWindow->colourScaleSlider->Position(), 120);
    // Readings 20 to 36 at position 120: colours from 25 to 36.
    EXPECT_NEAR(viewerMainWindow->rawSurface->Colours.scale.low, 25, 1e-4);
    EXPECT_NEAR(viewerMainWindow->rawSurface->Colours.scale.high, 36, 1e-4);
    EXPECT_EQ(viewerMainWindow->rawSurface->Colours.coding, ColourCoding::ThreeColours);
    EXPECT_EQ(viewerMainWindow->rawSurface->Colours.high, (Rgb{255, 165, 0}));
    EXPECT_EQ(viewerMainWindow->rawSurface->grid().columns(), 5);
    EXPECT_EQ(viewerMainWindow->interpolatedSurface->grid().columns(), 41);
    EXPECT_EQ(viewerMainWindow->messageEdit->text(), "Noise scan performed correcting azimuth depending on elevation ");
}

TEST_F(ViewerViews, ASecondScanGetsItsOwnColourScale) {
    loadScan("a.nsm", 20, 36);
    loadScan("b.nsm", 40, 72);
    // The bar stood at 120 already; the colours follow the new readings all the same.
    EXPECT_NEAR(viewerMainWindow->rawSurface->Colours.scale.low, 50, 1e-4);
    EXPECT_NEAR(viewerMainWindow->rawSurface->Colours.scale.high, 72, 1e-4);
}

TEST_F(ViewerViews, ToggleAndContourPlotSwitchTheViews) {
    loadScan();
    viewerMainWindow->onRawInterpolatedClicked();
    EXPECT_EQ(viewerMainWindow->ActiveSurface, 1);
    EXPECT_EQ(viewerMainWindow->interpolatedSurface->geometry(), ViewerMainWindow::BigViewRect(0));
    EXPECT_EQ(viewerMainWindow->rawSurface->geometry(), ViewerMainWindow::ThumbnailRect(0));
    EXPECT_TRUE(viewerMainWindow->rawSurface->isVisible());
    EXPECT_TRUE(viewerMainWindow->interpolatedSurface->isVisible());
    EXPECT_EQ(viewerMainWindow->viewNameEdit->text(), "Cubic spline interpolated data");
    EXPECT_EQ(viewerMainWindow->rawInterpolatedButton->text(), "Raw data");
    EXPECT_DOUBLE_EQ(viewerMainWindow->interpolatedSurface->View.magnification, 1);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.magnification, 0.2);
    EXPECT_EQ(viewerMainWindow->colourScaleSlider->Position(), 110);
    EXPECT_EQ(viewerMainWindow->titleEdit->text(), "NOISE SCAN Plot ");

    // The panel acts on the interpolated surface.
    viewerMainWindow->ScrBarSclZ->setPosition(150);
    EXPECT_DOUBLE_EQ(viewerMainWindow->interpolatedSurface->View.scaleZ, 1.5);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.scaleZ, 1);
    viewerMainWindow->meshVisibleCheck->setChecked(false);
    EXPECT_FALSE(viewerMainWindow->interpolatedSurface->MeshVisible);
    EXPECT_TRUE(viewerMainWindow->rawSurface->MeshVisible);

    viewerMainWindow->onRawInterpolatedClicked();
    EXPECT_EQ(viewerMainWindow->ActiveSurface, 0);
    EXPECT_EQ(viewerMainWindow->rawSurface->geometry(), ViewerMainWindow::BigViewRect(0));
    EXPECT_EQ(viewerMainWindow->rawInterpolatedButton->text(), "Interpolated data");

    // The top view, and from it the toggle leads back to the raw view.
    viewerMainWindow->contourPlotOption->setChecked(true);
    viewerMainWindow->onContourPlotClicked();
    EXPECT_EQ(viewerMainWindow->ActiveSurface, 1);
    EXPECT_EQ(viewerMainWindow->interpolatedSurface->View.angleXDeg, 180);
    EXPECT_EQ(viewerMainWindow->interpolatedSurface->View.angleZDeg, 90);
    EXPECT_FALSE(viewerMainWindow->interpolatedSurface->Z.labelsVisible);
    EXPECT_EQ(viewerMainWindow->rawInterpolatedButton->text(), "Raw data");
    viewerMainWindow->onRawInterpolatedClicked();
    EXPECT_EQ(viewerMainWindow->ActiveSurface, 0);
    EXPECT_FALSE(viewerMainWindow->contourPlotOption->isChecked());
    EXPECT_EQ(viewerMainWindow->viewNameEdit->text(), "Raw data");
}

TEST_F(ViewerViews, PanelControlsChangeTheActiveChart) {
    loadScan();
    viewerMainWindow->ScrBarAngleX->setPosition(90);
    viewerMainWindow->ScrBarAngleZ->setPosition(10);
    viewerMainWindow->ScrBarMagnif->setPosition(150);
    viewerMainWindow->ScrBarSclX->setPosition(20);
    EXPECT_EQ(viewerMainWindow->rawSurface->View.angleXDeg, 90);
    EXPECT_EQ(viewerMainWindow->rawSurface->View.angleZDeg, 10);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.magnification, 1.5);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.scaleX, 0.2);
    viewerMainWindow->scaleVisibleCheck->setChecked(false);
    EXPECT_FALSE(viewerMainWindow->rawSurface->X.labelsVisible || viewerMainWindow->rawSurface->Y.labelsVisible || viewerMainWindow->rawSurface->Z.labelsVisible);
    struct Case {
        int item;
        FrameMode mode;
        QColor frame;
    } cases[] = {{0, FrameMode::NoFrame, QColor(64, 64, 64)},
                 {1, FrameMode::WireFrame, QColor(224, 224, 224)},
                 {2, FrameMode::CubeFaces, QColor(64, 64, 64)}};
    for (const Case& c : cases) {
        viewerMainWindow->RGFrameMode->setItemIndex(c.item);
        viewerMainWindow->RGFrameModeClick();
        EXPECT_EQ(viewerMainWindow->rawSurface->Frame, c.mode);
        if (c.mode != FrameMode::NoFrame) { EXPECT_EQ(viewerMainWindow->rawSurface->CubeFrameColour, c.frame); }
    }
    // "Reset" brings the design view back.
    viewerMainWindow->onResetClicked();
    EXPECT_EQ(viewerMainWindow->rawSurface->View.angleXDeg, 66);
    EXPECT_EQ(viewerMainWindow->rawSurface->View.angleZDeg, 133);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.scaleX, 1);
    EXPECT_TRUE(viewerMainWindow->scaleVisibleCheck->isChecked());
}

TEST_F(ViewerViews, AutoScaleFitsTheGrid) {
    loadScan();
    viewerMainWindow->ScrBarSclX->setPosition(50);
    viewerMainWindow->onAutoScaleClicked();
    EXPECT_EQ(viewerMainWindow->ScrBarSclX->Position(), 100);
    EXPECT_EQ(viewerMainWindow->ScrBarSclY->Position(), 100);

    loadHorizon(37, 10);
    viewerMainWindow->onAutoScaleClicked();
    // X factor 37 / 10 = 3.7: the bar stops at 200 and sets 2.00.
    EXPECT_EQ(viewerMainWindow->ScrBarSclX->Position(), 200);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.scaleX, 2.0);
    EXPECT_EQ(viewerMainWindow->ScrBarSclY->Position(), 100);
}

TEST_F(ViewerViews, HorizonMapOpensInItsOwnView) {
    loadHorizon(37, 10);
    EXPECT_EQ(viewerMainWindow->ScrBarSclX->Position(), 180);
    EXPECT_EQ(viewerMainWindow->ScrBarSclY->Position(), 120);
    EXPECT_EQ(viewerMainWindow->ScrBarSclZ->Position(), 120);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.scaleX, 1.8);
    EXPECT_EQ(viewerMainWindow->rawSurface->View.angleXDeg, 30);
    EXPECT_EQ(viewerMainWindow->rawSurface->View.angleZDeg, 300);
    EXPECT_DOUBLE_EQ(viewerMainWindow->rawSurface->View.magnification, 0.9);
    EXPECT_EQ(viewerMainWindow->colourScaleSlider->Position(), 100);
    EXPECT_TRUE(viewerMainWindow->rawSurface->isVisible());
    EXPECT_FALSE(viewerMainWindow->interpolatedSurface->isVisible());
    EXPECT_EQ(viewerMainWindow->messageEdit->text(), " ");
    EXPECT_EQ(viewerMainWindow->rawSurface->grid().columns(), 10);
    EXPECT_EQ(viewerMainWindow->rawSurface->grid().rows(), 37);
    // Readings 1 to 370 at position 100.
    EXPECT_NEAR(viewerMainWindow->rawSurface->Colours.scale.high, 370 / 1.2, 1e-3);
}

TEST_F(ViewerViews, ContourOpensWithItsPresets) {
    loadHorizon(37, 10);
    viewerMainWindow->onContourClicked();
    ASSERT_TRUE(contourWindow->isVisible());
    EXPECT_EQ(contourWindow->contourChart->range(), QRectF(QPointF(-10, -10), QPointF(47, 20)));
    EXPECT_EQ(contourWindow->contourChart->Colours.levels, 10);
    EXPECT_EQ(contourWindow->contourChart->Colours.anchors.front(), (Rgb{32, 0, 64}));
    EXPECT_EQ(contourWindow->contourChart->PivotResolution, 1000);
    EXPECT_EQ(contourWindow->contourChart->IsoHigh, 18);
    EXPECT_EQ(contourWindow->contourChart->IsoLow, 5);
    EXPECT_EQ(contourWindow->contourChart->PlotMode, ContourPlotMode::ColorSurface);
    EXPECT_EQ(contourWindow->PlotMode->ItemIndex(), 2);
    EXPECT_FALSE(contourWindow->isoSpacingSlider->isEnabled());
    EXPECT_EQ(contourWindow->contourChart->MouseAction, ContourMouseAction::Pan);
    // Azimuth index 2, elevation row 1: the second reading.
    EXPECT_EQ(contourWindow->estimateLevelAt(2.9, 1.2), 2);
    EXPECT_EQ(contourWindow->estimateLevelAt(-3, 5), 0);
    EXPECT_EQ(contourWindow->contourChart->Readings.rows(), 37);
    EXPECT_EQ(contourWindow->contourChart->Readings.columns(), 10);

    contourWindow->isoHighSlider->setPosition(-15);
    EXPECT_EQ(contourWindow->contourChart->IsoHigh, -1);
    contourWindow->isoSpacingSlider->setPosition(499);
    EXPECT_EQ(contourWindow->contourChart->IsoDistance, 9);
    contourWindow->mouseActionChoice->setItemIndex(3);
    contourWindow->onMouseActionChosen();
    EXPECT_TRUE(contourWindow->contourChart->CrosshairVisible);
    EXPECT_EQ(contourWindow->contourChart->MouseAction, ContourMouseAction::Pan);
    contourWindow->PlotMode->setItemIndex(0);
    contourWindow->PlotModeClick();
    EXPECT_TRUE(contourWindow->isoSpacingSlider->isEnabled());
    contourWindow->Pivot->setItemIndex(-1);
    contourWindow->PivotClick();
    EXPECT_EQ(contourWindow->contourChart->PivotResolution, 10);
    contourWindow->onCloseClicked();
    EXPECT_FALSE(contourWindow->isVisible());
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

TEST(ContourPicture, AOnePointPeakOfALargeMapShowsAtThePresetPivots) {
    MapGrid raw(1000, 1000);
    raw.set(427, 912, 50);
    ContourChart chart(nullptr);
    chart.OnEstimateZ = [&](double x, double y) { return contourZ(raw, x, y); };
    chart.Readings = raw;
    chart.setRange(-10, 1010, -10, 1010);
    chart.Colours = colourTable(ColourMap::Rainbow);
    chart.ColourRange = {0, 50};
    chart.IsoLow = chart.IsoHigh = 100; // no iso lines
    chart.PivotResolution = 1000;
    // The window's chart: 791 by 545 pivots, none of whose points falls on
    // the peak's azimuth index 912 or elevation row 427.
    const QSize size(861, 605);
    ASSERT_EQ(chart.pivotCounts(size), std::make_pair(791, 545));
    const QImage picture = chart.renderImage(size);
    const QRect area = chart.plotArea(size);
    int peak = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) == qRgb(64, 0, 0)) {
                ++peak;
                const QPointF at = chart.toData(QPointF(x + 0.5, y + 0.5), size);
                EXPECT_NEAR(at.x(), 912.5, 3);
                EXPECT_NEAR(at.y(), 427.5, 3);
            }
    EXPECT_GE(peak, 1);
}

// Faults of use: views at both size levels, the title box, keys in the file
// list, the contour window after another load.

namespace {

// True when the widget (or one of its children) is what shows at its centre.
bool onTop(QWidget* w) {
    QWidget* top = viewerMainWindow->childAt(w->geometry().center());
    return top == w || w->isAncestorOf(top);
}

} // namespace

TEST_F(ViewerViews, TheActiveViewIsBigAtBothSizeLevelsAfterAnySequence) {
    // "+", "-", T the raw/interpolated toggle, C "ContourPlot", R "Reset",
    // L loading another scan.
    const char* sequences[] = {"-T+", "T-T+", "-+T-", "C-R+", "-C+T", "TC-L+", "-T+-R+", "C-+T-C", "-L+C"};
    for (const char* sequence : sequences) {
        SCOPED_TRACE(sequence);
        loadScan();
        for (const char* op = sequence; *op; ++op) {
            SCOPED_TRACE(std::string("after ") + std::string(sequence, op + 1));
            switch (*op) {
            case '+': viewerMainWindow->onEnlargeClicked(); break;
            case '-': viewerMainWindow->onShrinkClicked(); break;
            case 'T': viewerMainWindow->onRawInterpolatedClicked(); break;
            case 'C':
                viewerMainWindow->contourPlotOption->setChecked(true);
                viewerMainWindow->onContourPlotClicked();
                break;
            case 'R': viewerMainWindow->onResetClicked(); break;
            case 'L': loadScan("other.nsm", 10, 50); break;
            }
            const int level = viewerMainWindow->LayoutLevel;
            SurfaceChart* active = viewerMainWindow->activeSurface();
            SurfaceChart* other = active == viewerMainWindow->rawSurface ? viewerMainWindow->interpolatedSurface
                                                                         : viewerMainWindow->rawSurface;
            EXPECT_TRUE(active->isVisible());
            EXPECT_EQ(active->geometry(), ViewerMainWindow::BigViewRect(level));
            if (other->isVisible()) {
                EXPECT_EQ(other->geometry(), ViewerMainWindow::ThumbnailRect(level));
                EXPECT_TRUE(onTop(other));
            }
            // The labels keep off the thumbnail where it shows: (665, 597) or
            // (465, 415) in the big view's pixels.
            const std::vector<QRect> covered{level == 0 ? QRect(665, 597, 150, 150) : QRect(465, 415, 105, 105)};
            EXPECT_EQ(active->LabelCovered, other->isVisible() ? covered : std::vector<QRect>{});
            EXPECT_TRUE(onTop(viewerMainWindow->titleEdit));
        }
        viewerMainWindow->onEnlargeClicked();
    }
}

TEST_F(ViewerViews, TheTitleBoxStaysOnTopAfterContourPlotAndReset) {
    loadScan();
    viewerMainWindow->contourPlotOption->setChecked(true);
    viewerMainWindow->onContourPlotClicked();
    viewerMainWindow->onResetClicked();
    EXPECT_TRUE(onTop(viewerMainWindow->titleEdit));
    viewerMainWindow->onContourPlotClicked();
    loadHorizon(37, 10);
    EXPECT_TRUE(onTop(viewerMainWindow->titleEdit));
    EXPECT_TRUE(onTop(viewerMainWindow->messageEdit));
}

TEST_F(ViewerViews, NoLabelHidesUnderTheCompanionViewAndEachAxisReadsAsAScale) {
    // T the raw/interpolated toggle, C "ContourPlot", A "AutoScale", after
    // loading a scan of step 5 or 1 degree, at both size levels. The
    // companion view in the big view's pixels, from the design places: at
    // the "+" size (955, 605) - (290, 8), at the "-" size (668, 423) - (203, 8).
    const QRect companion[2] = {QRect(665, 597, 150, 150), QRect(465, 415, 105, 105)};
    struct Case {
        const char* steps;
        const char* step;
    } cases[] = {{"T", "5"}, {"TA", "5"}, {"TTA", "5"}, {"CA", "5"}, {"T", "1"}, {"TA", "1"}, {"TTA", "1"}};
    std::vector<std::string> readings(25, "20");
    readings[12] = "36";
    for (const bool reduced : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.steps) + " step " + c.step + (reduced ? " at the - size" : " at the + size"));
            load("scan.nsm", scanLines(readings, "1", "0", c.step));
            if (reduced) viewerMainWindow->onShrinkClicked();
            for (const char* op = c.steps; *op; ++op) {
                if (*op == 'T') viewerMainWindow->onRawInterpolatedClicked();
                if (*op == 'C') viewerMainWindow->onContourPlotClicked();
                if (*op == 'A') viewerMainWindow->onAutoScaleClicked();
            }
            SurfaceChart* big = viewerMainWindow->activeSurface();
            SurfaceChart* other = big == viewerMainWindow->rawSurface ? viewerMainWindow->interpolatedSurface
                                                                     : viewerMainWindow->rawSurface;
            ASSERT_TRUE(other->isVisible());
            const QRect expected = companion[reduced ? 1 : 0];
            ASSERT_EQ(other->geometry().translated(-big->geometry().topLeft()), expected);
            EXPECT_EQ(big->LabelCovered, std::vector<QRect>{expected});
            int values[3] = {0, 0, 0};
            for (const auto& label : big->axisLabels(big->size())) {
                EXPECT_FALSE(label.rect.intersects(QRectF(expected))) << label.text.toStdString();
                if (!label.caption) ++values[label.axis];
            }
            for (int axis = 0; axis < 3; ++axis)
                if (axis < 2 || big->Z.labelsVisible) { EXPECT_GE(values[axis], 2) << "axis " << axis; }
            viewerMainWindow->onEnlargeClicked();
        }

    // The largest horizon map, readings from -36.2 to -23.9 dB: AutoScale
    // makes its box 24.32 / 12.3 = 1.977 high (Z -43.44 to -19.12 over the
    // readings' spread), 198 % on the bar. No companion view is shown.
    auto lines = horizonLines("32760", "360", "91", countingReadings(32760));
    for (int k = 0; k < 32760; ++k)
        lines[static_cast<size_t>(5 + k)] = k == 0 ? "-36.2" : k == 1 ? "-23.9" : std::to_string(-30 - k % 5);
    const size_t header = 5 + 32760 + 3; // step, first and last azimuth, first and last elevation
    lines[header] = "1";
    lines[header + 1] = "0";
    lines[header + 2] = "359";
    lines[header + 3] = "0";
    lines[header + 4] = "90";
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "horizon at the - size" : "horizon at the + size");
        load("horizon.nsm", lines);
        if (reduced) viewerMainWindow->onShrinkClicked();
        viewerMainWindow->onAutoScaleClicked();
        SurfaceChart* big = viewerMainWindow->rawSurface;
        EXPECT_DOUBLE_EQ(big->View.scaleZ, 1.98);
        EXPECT_TRUE(big->LabelCovered.empty());
        int values[3] = {0, 0, 0};
        for (const auto& label : big->axisLabels(big->size()))
            if (!label.caption) ++values[label.axis];
        for (int axis = 0; axis < 3; ++axis) EXPECT_GE(values[axis], 2) << "axis " << axis;
        viewerMainWindow->onEnlargeClicked();
    }
}

TEST_F(ViewerViews, ChoosingAFileWithTheKeysLoadsIt) {
    loadScan("a.nsm", 20, 36);
    loadScan("b.nsm", 40, 72);
    loadScan("c.nsm", 60, 99);
    auto press = [](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(viewerMainWindow->fileList, &event);
    };
    struct Step {
        int key;
        const char* file;
        double highest;
    } steps[] = {{Qt::Key_Up, "b.nsm", 72}, {Qt::Key_Home, "a.nsm", 36}, {Qt::Key_Down, "b.nsm", 72},
                 {Qt::Key_End, "c.nsm", 99}, {Qt::Key_Return, "c.nsm", 99}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.file);
        press(s.key);
        EXPECT_EQ(viewerMainWindow->fileNameEdit->text(), s.file);
        EXPECT_EQ(viewerMainWindow->LoadedFileName, s.file);
        EXPECT_FLOAT_EQ(viewerMainWindow->Map.readingMaximum, s.highest);
    }
    // Enter reads the chosen file again: changed on disk, it shows anew.
    {
        QFile f(pathOf("c.nsm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        std::vector<std::string> readings(25, "5");
        readings[3] = "7";
        f.write(QByteArray::fromStdString(joinLines(scanLines(readings))));
    }
    press(Qt::Key_Down); // at the end already: nothing is chosen anew, nothing read
    EXPECT_FLOAT_EQ(viewerMainWindow->Map.readingMaximum, 99);
    press(Qt::Key_Enter);
    EXPECT_FLOAT_EQ(viewerMainWindow->Map.readingMaximum, 7);
    EXPECT_TRUE(dialogs->entries.empty());
}

TEST_F(ViewerViews, AnOpenContourWindowFollowsTheLoadedMap) {
    loadHorizon(37, 10);
    viewerMainWindow->onContourClicked();
    ASSERT_TRUE(contourWindow->isVisible());
    loadHorizon(5, 3);
    EXPECT_EQ(contourWindow->contourChart->range(), QRectF(QPointF(-10, -10), QPointF(15, 13)));
    // Azimuth index 2 of elevation row 1, then index 5 of row 3 (rows 1 and 3
    // run upwards in azimuth).
    EXPECT_EQ(contourWindow->estimateLevelAt(2.5, 1.5), 2);
    EXPECT_EQ(contourWindow->estimateLevelAt(5.5, 3.5), 15);
    EXPECT_EQ(contourWindow->estimateLevelAt(6.5, 1.5), 0);
    // A closed contour window waits for "Contour".
    contourWindow->onCloseClicked();
    loadHorizon(37, 10);
    EXPECT_EQ(contourWindow->contourChart->range(), QRectF(QPointF(-10, -10), QPointF(15, 13)));
    viewerMainWindow->onContourClicked();
    EXPECT_EQ(contourWindow->contourChart->range(), QRectF(QPointF(-10, -10), QPointF(47, 20)));
}

// The contour window draws horizon maps over azimuth index and elevation
// row; a scan has its own top view ("ContourPlot"), so loading one closes the
// window rather than drawing the scan with its axes swapped.
TEST_F(ViewerViews, AScanClosesTheHorizonContourWindow) {
    // A scan of 5 x 5, its peak at azimuth step 4 and elevation step
    // 2, which is reading 5 + 4 in raster order.
    std::vector<std::string> readings(25, "20");
    readings[8] = "500";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        loadHorizon(37, 10);
        viewerMainWindow->onContourClicked();
        ASSERT_TRUE(contourWindow->isVisible());
        load("scan.nsm", scanLines(readings, "1"));
        EXPECT_FALSE(contourWindow->isVisible());
        // Nothing of the scan reached the chart: it keeps the horizon map.
        EXPECT_EQ(contourWindow->contourChart->range(), QRectF(QPointF(-10, -10), QPointF(47, 20)));
        EXPECT_EQ(contourWindow->contourChart->Readings.rows(), 37);
        EXPECT_NE(contourWindow->estimateLevelAt(2.5, 4.5), 500);
        // A horizon map read next leaves it closed until "Contour".
        loadHorizon(5, 3);
        EXPECT_FALSE(contourWindow->isVisible());
        viewerMainWindow->onContourClicked();
        ASSERT_TRUE(contourWindow->isVisible());
        EXPECT_EQ(contourWindow->contourChart->range(), QRectF(QPointF(-10, -10), QPointF(15, 13)));
        EXPECT_EQ(contourWindow->estimateLevelAt(5.5, 3.5), 15);
    }
}

TEST(SurfacePicture, AHugeMapIsDrawnFromMergedBlocksWithItsPeakInPlace) {
    // 4 M points, one of them high: at azimuth column 500 and row 1500.
    MapGrid g(2000, 2000);
    g.set(500, 1500, 10);
    SurfaceChart chart(nullptr);
    plainChart(chart, {0, 10}, {0, 2});
    chart.View.angleXDeg = 180;
    chart.View.angleZDeg = 0;
    chart.setGrid(g);
    const QSize size(400, 400);
    const MapGrid& drawn = chart.drawnGrid(size);
    EXPECT_LE(static_cast<long long>(drawn.columns()) * drawn.rows(), 400 * 400 / 6);
    EXPECT_GT(drawn.columns(), 80);
    // The station's largest map is drawn whole in the big view and the reduced one.
    MapGrid station(91, 360);
    chart.setGrid(station);
    EXPECT_EQ(&chart.drawnGrid(QSize(815, 747)), &chart.grid());
    EXPECT_EQ(&chart.drawnGrid(QSize(570, 522)), &chart.grid());
    chart.setGrid(g);
    const QImage picture = chart.renderImage(size);
    const double unit = 400 / (2 * std::sqrt(3.0));
    const double x = -1 + 2.0 * 499 / 1999, y = -1 + 2.0 * 1499 / 1999;
    const QPoint peak(static_cast<int>(std::lround(200 + x * unit)), static_cast<int>(std::lround(200 - y * unit)));
    int red = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) red += reddish(picture.pixel(peak + QPoint(dx, dy)));
    EXPECT_GE(red, 1);
    EXPECT_TRUE(bluish(picture.pixel(peak + QPoint(12, 12))));
    EXPECT_TRUE(bluish(picture.pixel(200, 200)));
}

TEST(SurfacePicture, AxisLabelsNeverOverlapAndEachAxisReadsItsValues) {
    // A horizon map's axes (elevation along X, azimuth along Y) and a scan's
    // (azimuth along X), in the viewer's views and others, at both size
    // levels: in the big view's size and font, with or without the strips
    // the title and message boxes cover and the companion view in the lower
    // right corner. The noise runs from -36.2 to -23.9 dB, or over the
    // five-digit range the reader gives a 360 x 91 map of counting readings.
    const SurfaceAxis elevation{{0, 90}, "Elevation (deg.)", 0, 50, true, Qt::black};
    const SurfaceAxis azimuth{{0, 359}, "Azimuth (deg.)", 0, 50, true, Qt::black};
    struct Axes {
        const char* what;
        SurfaceAxis x, y;
        ValueRange z;
    } axesSets[] = {
        {"horizon", elevation, azimuth, {-36.2, -23.9}},
        {"horizon of counting readings", elevation, azimuth, {0.8, 39312}},
        {"scan", {{170, 190}, "Azimuth (deg.)", 0, 50, true, Qt::black}, {{30, 50}, "Elevation (deg.)", 0, 50, true, Qt::black},
         {-36.2, -23.9}},
    };
    // After AutoScale the box is as high as the widened Z range over the
    // readings' spread, rounded up to the bar's percent: 1.70 for a scan of
    // 20 to 36 dB (Z 16 to 43.2), 1.21 for counting readings 1 to 32760 (Z
    // 0.8 to 39312), the bar's end 2 for readings a few dB apart; a horizon
    // map of 360 azimuths by 91 rows gets X 360 / 91, which the bar stops at 2.
    // A box that high reaches out of the chart at the top and the bottom.
    struct View {
        double angleX, angleZ, scaleX, scaleY, scaleZ, magnification;
        bool viewerView; // a view the viewer opens with
    } views[] = {{30, 300, 1.8, 1.2, 1.2, 0.9, true}, {66, 133, 1, 1, 1, 1, true},  {66, 135, 1, 1, 1, 1, true},
                 {180, 90, 1, 1, 1, 1, true},        {180, 0, 1, 1, 1, 1, false},  {66, 0, 1, 1, 1, 1, false},
                 {66, 45, 1, 1, 1, 1, false},        {66, 210, 1, 1, 1, 1, false}, {100, 270, 1, 1, 1, 1, false},
                 {20, 330, 2, 0.5, 1, 0.6, false},
                 // After AutoScale.
                 {66, 135, 1, 1, 1.7, 1, false},     {66, 135, 1, 1, 2, 1, false}, {30, 300, 2, 1, 1.21, 0.9, false},
                 {30, 300, 2, 1, 1.3, 0.9, false},   {30, 300, 2, 1, 2, 0.9, false}};
    // The companion view in the big view's pixels: the big view stands at
    // (290, 8) and the companion at (955, 605), 150 x 150, at the "+" size;
    // at (203, 8) and (668, 423), 105 x 105, at the "-" size.
    const QRect companion(665, 597, 150, 150), reducedCompanion(465, 415, 105, 105);
    for (int level : {0, -1}) {
        const QRect big = ViewerMainWindow::BigViewRect(level);
        EXPECT_EQ(ViewerMainWindow::ThumbnailRect(level).translated(-big.topLeft()),
                  level == 0 ? companion : reducedCompanion);
    }
    struct Level {
        QSize size;
        int fontPx;
        QMargins covered;
        std::vector<QRect> companion;
    } levels[] = {{QSize(815, 747), 13, QMargins(0, 34, 0, 28), {companion}},
                  {QSize(570, 522), 9, QMargins(0, 24, 0, 20), {reducedCompanion}},
                  {QSize(815, 747), 13, QMargins(0, 34, 0, 28), {}},
                  {QSize(570, 522), 9, QMargins(0, 24, 0, 20), {}},
                  {QSize(815, 747), 13, QMargins(), {}},
                  {QSize(570, 522), 9, QMargins(), {}}};
    SurfaceChart chart(nullptr);
    chart.Z = {{-36.2, -23.9}, "            Noise ( dB )", 1, 10, true, Qt::red};
    for (const Axes& axes : axesSets)
        for (const Level& level : levels)
            for (const View& v : views) {
                const QSize size = level.size;
                SCOPED_TRACE(std::string(axes.what) + " " + std::to_string(v.angleX) + " / " +
                             std::to_string(v.angleZ) + " at " + std::to_string(size.width()) +
                             (level.covered.isNull() ? "" : " covered") +
                             (level.companion.empty() ? "" : " beside the companion") + " scale Z " +
                             std::to_string(v.scaleZ));
                chart.X = axes.x;
                chart.Y = axes.y;
                chart.Z.range = axes.z;
                QFont font = chart.font();
                font.setPixelSize(level.fontPx);
                chart.setFont(font);
                chart.LabelMargins = level.covered;
                chart.LabelCovered = level.companion;
                chart.View.angleXDeg = v.angleX;
                chart.View.angleZDeg = v.angleZ;
                chart.View.scaleX = v.scaleX;
                chart.View.scaleY = v.scaleY;
                chart.View.scaleZ = v.scaleZ;
                chart.View.magnification = v.magnification;
                const QRectF bounds = QRectF(QPointF(0, 0), QSizeF(size)).marginsRemoved(QMarginsF(level.covered));
                const auto labels = chart.axisLabels(size);
                for (size_t i = 0; i < labels.size(); ++i) {
                    EXPECT_TRUE(bounds.contains(labels[i].rect)) << labels[i].text.toStdString();
                    for (const QRect& c : level.companion)
                        EXPECT_FALSE(labels[i].rect.intersects(QRectF(c)))
                            << labels[i].text.toStdString() << " under the companion";
                    for (size_t k = i + 1; k < labels.size(); ++k)
                        EXPECT_FALSE(labels[i].rect.intersects(labels[k].rect))
                            << labels[i].text.toStdString() << " over " << labels[k].text.toStdString();
                }
                const SurfaceProjection projection(chart.View, QSizeF(size));
                for (int axis = 0; axis < 3; ++axis) {
                    const SurfaceAxis& a = axis == 0 ? chart.X : axis == 1 ? chart.Y : chart.Z;
                    // Every axis not seen end-on (its edges 20 pixels long or
                    // more) keeps its caption.
                    const QPointF edge = projection.toScreen(axis == 0 ? 1 : 0, axis == 1 ? 1 : 0, axis == 2 ? 1 : 0) -
                                         projection.toScreen(axis == 0 ? -1 : 0, axis == 1 ? -1 : 0, axis == 2 ? -1 : 0);
                    const bool seen = std::hypot(edge.x(), edge.y()) >= 20;
                    std::vector<SurfaceChart::AxisLabel> values, captions;
                    for (const auto& l : labels)
                        if (l.axis == axis) (l.caption ? captions : values).push_back(l);
                    if (seen) {
                        EXPECT_EQ(captions.size(), 1u) << "axis " << axis;
                        if (!captions.empty()) { EXPECT_EQ(captions[0].text, a.caption.trimmed()); }
                    }
                    // Values that read as a scale: at least two, and three in
                    // the views the viewer opens with.
                    if (seen) { EXPECT_GE(values.size(), v.viewerView ? 3u : 2u) << "axis " << axis; }
                    // The values shown step evenly, and their ticks stand along
                    // the edge in proportion to them.
                    std::sort(values.begin(), values.end(), [](const auto& p, const auto& q) { return p.value < q.value; });
                    for (size_t i = 2; i < values.size(); ++i) {
                        EXPECT_NEAR(values[i].value - values[i - 1].value, values[1].value - values[0].value, 1e-9)
                            << "axis " << axis << " at " << values[i].text.toStdString();
                        const QPointF p = values[i - 1].tick - values[0].tick, q = values[i].tick - values[0].tick;
                        const double ratio = (values[i].value - values[0].value) / (values[i - 1].value - values[0].value);
                        EXPECT_NEAR(q.x(), p.x() * ratio, 0.01);
                        EXPECT_NEAR(q.y(), p.y() * ratio, 0.01);
                    }
                    for (const auto& l : values) EXPECT_EQ(l.text, QString::number(l.value, 'f', axis == 2 ? 1 : 0));
                }
            }
}


namespace {

// The length of the part of the segment from a to b inside r.
double lengthInside(QPointF a, QPointF b, const QRectF& r) {
    const QPointF d = b - a;
    double t0 = 0, t1 = 1;
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return 0;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    return t1 > t0 ? (t1 - t0) * std::hypot(d.x(), d.y()) : 0;
}

// The four edges of the box along an axis, on screen: from the axis's low
// end to its high end, at each corner (u, v) of the other two axes.
std::vector<QLineF> axisEdges(const SurfaceProjection& projection, int axis) {
    std::vector<QLineF> edges;
    for (const double u : {-1.0, 1.0})
        for (const double v : {-1.0, 1.0}) {
            double from[3], to[3];
            for (int c = 0, k = 0; c < 3; ++c) {
                from[c] = to[c] = c == axis ? 0.0 : (k++ == 0 ? u : v);
                if (c == axis) {
                    from[c] = -1;
                    to[c] = 1;
                }
            }
            edges.emplace_back(projection.toScreen(from[0], from[1], from[2]), projection.toScreen(to[0], to[1], to[2]));
        }
    return edges;
}

// Whether some edge of the axis has, in its part inside `bounds`, room for
// as many value labels as make a scale (two; one for an axis of one value)
// at the axis's round values: the finest step the chart labels an axis with
// (at most 11 values, axisTicks), where every value falls on a long edge.
// A label stands beside its tick on either side of the edge (all on one
// side), 7 px off it (a 4 px tick and a 3 px gap), inside the chart, off the
// covered places and off the other label. An edge shorter than 20 px is the
// axis seen end-on.
bool edgeHasRoomForAScale(const SurfaceChart& chart, const SurfaceProjection& projection, int axis,
                          const QRectF& bounds) {
    const SurfaceAxis& a = axis == 0 ? chart.X : axis == 1 ? chart.Y : chart.Z;
    const QFontMetricsF metrics(chart.font());
    const std::vector<double> ticks = axisTicks(a.range, 11);
    const int decimals = tickDecimals(ticks, a.decimals);
    const size_t needed = std::min<size_t>(2, ticks.size());
    for (const QLineF& edge : axisEdges(projection, axis)) {
        const QPointF p = edge.p1();
        const QPointF q = edge.p2();
        const double length = QLineF(p, q).length();
        if (length < 20) continue;
        const QPointF across((p.y() - q.y()) / length, (q.x() - p.x()) / length);
        for (const double side : {-1.0, 1.0}) {
            const QPointF out = across * side;
            std::vector<QRectF> room;
            for (const double tick : ticks) {
                const double t = a.range.high > a.range.low ? (tick - a.range.low) / (a.range.high - a.range.low) : 0.5;
                const QSizeF box(metrics.horizontalAdvance(QString::number(tick, 'f', decimals)) + 2, metrics.height());
                const QPointF at = p + (q - p) * t;
                if (!bounds.contains(at)) continue;
                // The box's side nearest the tick 7 px off it.
                const QPointF near = at + out * 7.0;
                const QRectF rect(near + QPointF((out.x() - 1) * box.width() / 2, (out.y() - 1) * box.height() / 2), box);
                if (!bounds.contains(rect)) continue;
                if (std::any_of(chart.LabelCovered.begin(), chart.LabelCovered.end(),
                                [&](const QRect& c) { return rect.intersects(QRectF(c)); }))
                    continue;
                room.push_back(rect);
            }
            if (needed == 1 && !room.empty()) return true;
            for (size_t i = 0; i < room.size(); ++i)
                for (size_t k = i + 1; k < room.size(); ++k)
                    if (!room[i].intersects(room[k])) return true;
        }
    }
    return false;
}

// The labels of a chart as the user sees them: inside the chart off the
// covered strips and places, none over another; every labelled axis with an
// edge in view as long as its caption keeps its caption, and two values
// where an edge has room for them (edgeHasRoomForAScale).
void expectEachAxisInViewReadsAsAScale(const SurfaceChart& chart) {
    const QRectF bounds = QRectF(QPointF(0, 0), QSizeF(chart.size())).marginsRemoved(QMarginsF(chart.LabelMargins));
    const auto labels = chart.axisLabels(chart.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(bounds.contains(labels[i].rect)) << labels[i].text.toStdString();
        for (const QRect& c : chart.LabelCovered)
            EXPECT_FALSE(labels[i].rect.intersects(QRectF(c))) << labels[i].text.toStdString() << " under the companion";
        for (size_t k = i + 1; k < labels.size(); ++k)
            EXPECT_FALSE(labels[i].rect.intersects(labels[k].rect))
                << labels[i].text.toStdString() << " over " << labels[k].text.toStdString();
    }
    const SurfaceProjection projection(chart.View, QSizeF(chart.size()));
    const QFontMetricsF metrics(chart.font());
    for (int axis = 0; axis < 3; ++axis) {
        const SurfaceAxis& a = axis == 0 ? chart.X : axis == 1 ? chart.Y : chart.Z;
        if (!a.labelsVisible) continue;
        double inView = 0;
        for (const QLineF& edge : axisEdges(projection, axis)) inView = std::max(inView, lengthInside(edge.p1(), edge.p2(), bounds));
        int values = 0, captions = 0;
        for (const auto& l : labels)
            if (l.axis == axis) ++(l.caption ? captions : values);
        const bool captionLong = inView >= metrics.horizontalAdvance(a.caption.trimmed());
        if (captionLong) { EXPECT_EQ(captions, 1) << "axis " << axis; }
        if (captionLong && edgeHasRoomForAScale(chart, projection, axis, bounds)) {
            EXPECT_GE(values, a.range.high > a.range.low ? 2 : 1) << "axis " << axis << " with " << inView << " px of an edge in view";
        }
    }
}

} // namespace

TEST_F(ViewerViews, EveryAxisWithAnEdgeInViewKeepsTwoValuesAllRound) {
    // Maps as the station writes them (the largest horizon map and a scan)
    // and as only another program could (one elevation row, one azimuth
    // column), readings from -36.2 to -23.9 dB; turned through Angle Z in
    // 10 degree steps after the steps given (A "AutoScale", Z Zoom 200 %, D
    // a drag that tilts the view to Angle X 160), at the Angle X they leave
    // and at Angle X 0 to 350 in 25 degree steps (at 125 the one
    // elevation's caption, kept to the middle of its edge, hid one of the
    // only two azimuth values in view).
    auto horizon = [](int a, int e) {
        const int n = a * e;
        auto lines = horizonLines(std::to_string(n), std::to_string(a), std::to_string(e), countingReadings(n));
        for (int k = 0; k < n; ++k)
            lines[static_cast<size_t>(5 + k)] = k == 0 ? "-36.2" : k == 1 ? "-23.9" : std::to_string(-30 - k % 5);
        // Step, first and last azimuth, first and last elevation.
        const size_t header = static_cast<size_t>(5 + n + 3);
        lines[header] = "1";
        lines[header + 1] = "0";
        lines[header + 2] = std::to_string(a - 1);
        lines[header + 3] = "0";
        lines[header + 4] = std::to_string(e - 1);
        return lines;
    };
    std::vector<std::string> scanReadings(25, "20");
    scanReadings[12] = "36";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* steps;
    } cases[] = {
        {"horizon 360 x 91", horizon(360, 91), ""},     {"horizon 360 x 91", horizon(360, 91), "A"},
        {"horizon 360 x 91", horizon(360, 91), "Z"},    {"horizon 360 x 91", horizon(360, 91), "AZ"},
        {"scan", scanLines(scanReadings, "1"), ""},     {"scan", scanLines(scanReadings, "1"), "Z"},
        {"horizon 360 x 1", horizon(360, 1), "A"},      {"horizon 360 x 1", horizon(360, 1), "AZ"},
        {"horizon 1 x 91", horizon(1, 91), "A"},        {"horizon 1 x 91", horizon(1, 91), "AZ"},
        {"horizon 360 x 1", horizon(360, 1), "AZD"},
    };
    for (const bool reduced : {false, true})
        for (const Case& c : cases) {
            load("map.nsm", c.lines);
            if (reduced) viewerMainWindow->onShrinkClicked();
            for (const char* op = c.steps; *op; ++op) {
                if (*op == 'A') viewerMainWindow->onAutoScaleClicked();
                if (*op == 'Z') viewerMainWindow->ScrBarMagnif->setPosition(200);
                if (*op == 'D') viewerMainWindow->ScrBarAngleX->setPosition(160);
            }
            const SurfaceChart* chart = viewerMainWindow->activeSurface();
            // Angle X as the steps left it, then all round: a drag tilts the
            // view anywhere from 0 to 360.
            std::vector<int> anglesX{viewerMainWindow->ScrBarAngleX->Position()};
            for (int angleX = 0; angleX < 360; angleX += 25) anglesX.push_back(angleX);
            for (const int angleX : anglesX)
                for (int angleZ = 0; angleZ < 360; angleZ += 10) {
                    SCOPED_TRACE(std::string(c.what) + " after \"" + c.steps + "\" at Angle X " + std::to_string(angleX) +
                                 ", Angle Z " + std::to_string(angleZ) + (reduced ? " at the - size" : " at the + size"));
                    viewerMainWindow->ScrBarAngleX->setPosition(angleX);
                    viewerMainWindow->ScrBarAngleZ->setPosition(angleZ);
                    ASSERT_EQ(chart->View.angleXDeg, angleX);
                    ASSERT_EQ(chart->View.angleZDeg, angleZ);
                    expectEachAxisInViewReadsAsAScale(*chart);
                }
            viewerMainWindow->onEnlargeClicked();
        }
}

