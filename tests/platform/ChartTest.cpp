// The chart: mapping, layers, items, long texts, auto-range, suppressed
// painting, a painted line, printing to PDF. Pixel values are worked out by
// hand for a 530 x 445 chart with the default rims (left 30, right 20, top 20,
// bottom 25): the chart area is 480 x 400 pixels at (30, 20), so world X maps
// to 30 + (x - xlo) * 480 / (xhi - xlo) and world Y to 420 - (y - ylo) * 400 / (yhi - ylo).
#include "platform/core/Services.h"
#include "platform/gui/Chart.h"
#include "platform/core/Errors.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Drawing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct ChartTest : ::testing::Test {
    TRChart chart;
    ChartTest() { chart.resize(530, 445); }

    bool darkNear(int x, int y) const {
        const QImage& img = chart.Picture();
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(img.pixel(x, y + dy)) < 64) return true;
        return false;
    }
    QRgb at(int x, int y) const { return chart.Picture().pixel(x, y); }
};

} // namespace

TEST_F(ChartTest, WorldAndPixelMapping) {
    EXPECT_EQ(chart.ChartArea(), QRect(30, 20, 480, 400));
    chart.SetRange(1, 0, -5, 500, 45);
    chart.SetRange(2, 100, 0, 200, 10);
    chart.setJointLayer(3, 1);
    struct Case {
        int layer;
        double x, y, px, py;
    } cases[] = {
        {1, 0, -5, 30, 420},   {1, 500, 45, 510, 20},  {1, 250, 20, 270, 220},
        {2, 150, 5, 270, 220}, {2, 100, 10, 30, 20},   {3, 250, 20, 270, 220}, // layer 3 follows layer 1
    };
    for (const Case& c : cases) {
        QPointF p = chart.WorldToPixel(c.x, c.y, c.layer);
        EXPECT_DOUBLE_EQ(p.x(), c.px) << c.layer << " " << c.x;
        EXPECT_DOUBLE_EQ(p.y(), c.py) << c.layer << " " << c.y;
        QPointF w = chart.PixelToWorld(QPointF(c.px, c.py), c.layer);
        EXPECT_NEAR(w.x(), c.x, 1e-9);
        EXPECT_NEAR(w.y(), c.y, 1e-9);
    }
    chart.setJointLayer(3, 0); // back to its own scales (0..10 both)
    EXPECT_DOUBLE_EQ(chart.WorldToPixel(5, 5, 3).x(), 270);
    EXPECT_DOUBLE_EQ(chart.WorldToPixel(5, 5, 3).y(), 220);
}

TEST_F(ChartTest, MouseMoveReportsWorldPosition) {
    chart.SetRange(1, 0, -10, 960, 90); // 0.5 px per bin, 4 px per dB
    bool inside = false;
    double x = -1, y = -1;
    chart.OnMouseMoveInChart = [&](bool in, double wx, double wy) {
        inside = in;
        x = wx;
        y = wy;
    };
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 220), chart.mapToGlobal(QPointF(130, 220)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    EXPECT_TRUE(inside);
    EXPECT_DOUBLE_EQ(x, 200); // (130 - 30) / 0.5
    EXPECT_DOUBLE_EQ(y, 40);  // -10 + (420 - 220) / 4
    QMouseEvent outside(QEvent::MouseMove, QPointF(10, 430), chart.mapToGlobal(QPointF(10, 430)), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &outside);
    EXPECT_FALSE(inside);
    EXPECT_DOUBLE_EQ(x, -40);
    EXPECT_DOUBLE_EQ(y, -12.5);
}

TEST_F(ChartTest, DrawingCallsRecordItems) {
    chart.setActiveLayer(2);
    chart.setDataColor(clRed);
    chart.MoveTo(9, 21.5);
    chart.DrawTo(10, 22.25);
    chart.setActiveLayer(3);
    chart.setDataColor(clBlue);
    chart.Text(10, -4, 10, "14:05");
    chart.Arrow(10, -3, 10, 5, 5);
    chart.setActiveLayer(0); // ignored
    EXPECT_EQ(chart.ActiveLayer(), 3);

    const TrcChartItemList& items = chart.DataContainer();
    ASSERT_EQ(chart.NumChartItems(), 4);
    struct Want {
        TrcItem kind;
        int layer;
        int32_t color;
        double x, y, x2, y2;
        int32_t lwid, param1;
    } want[] = {
        {TrcItem::tkMoveTo, 2, 0x0000FF, 9, 21.5, 0, 0, 1, 0},
        {TrcItem::tkLineto, 2, 0x0000FF, 10, 22.25, 0, 0, 1, 0},
        {TrcItem::tkText, 3, 0xFF0000, 10, -4, 0, 0, 0, 10},
        {TrcItem::tkArrow, 3, 0xFF0000, 10, -3, 10, 5, 1, 5},
    };
    for (int i = 0; i < 4; ++i) {
        const TrcChartItem& it = items[i];
        EXPECT_EQ(it.ItemKind, want[i].kind) << i;
        EXPECT_EQ(it.Layer, want[i].layer) << i;
        EXPECT_EQ(it.Color, want[i].color) << i;
        EXPECT_EQ(it.x, want[i].x) << i;
        EXPECT_EQ(it.y, want[i].y) << i;
        EXPECT_EQ(it.x2, want[i].x2) << i;
        EXPECT_EQ(it.y2, want[i].y2) << i;
        EXPECT_EQ(it.LWid, want[i].lwid) << i;
        EXPECT_EQ(it.Param1, want[i].param1) << i;
        EXPECT_EQ(it.CoordMode, TCoordMode::cmAllWorld) << i;
        EXPECT_EQ(it.PenStyle, TPenStyle::psSolid) << i;
        EXPECT_EQ(it.ItemClass, 0) << i;
        EXPECT_EQ(it.FillColor, clWhite) << i;
    }
    EXPECT_EQ(items[2].Text, "14:05");
    EXPECT_EQ(items[2].Param3, 2); // centred

    chart.ClearGraf();
    EXPECT_EQ(chart.NumChartItems(), 0);
}

TEST_F(ChartTest, LongTextsTakeSlotsUpToFifty) {
    chart.Text(0, 0, 0, "exactly 15 char");     // 15: stays in the item
    chart.Text(0, 0, 0, "sixteen chars!!!");    // 16: slot 1
    for (int i = 2; i <= 51; ++i) chart.Text(0, 0, 0, QString("long text number %1").arg(i));
    const TrcChartItemList& items = chart.DataContainer();
    ASSERT_EQ(chart.NumChartItems(), 52);
    EXPECT_EQ(items[0].Text, "exactly 15 char");
    EXPECT_EQ(items[0].LWid, 0);
    EXPECT_EQ(items[1].Text, "sixteen chars!!");
    EXPECT_EQ(items[1].LWid, 1);
    EXPECT_EQ(items[2].LWid, 2);
    EXPECT_EQ(items[50].LWid, 50);
    EXPECT_EQ(chart.Data().LongTextsData[49], "long text number 50");
    // The table is full: the 51st long text is only cut.
    EXPECT_EQ(items[51].Text, "long text numbe");
    EXPECT_EQ(items[51].LWid, 0);
    EXPECT_EQ(chart.NumLongTextsData(), 50);
    EXPECT_EQ(chart.Data().LongTextsData[0], "sixteen chars!!!");

    chart.ClearGraf();
    EXPECT_EQ(chart.NumLongTextsData(), 0);
    chart.Text(0, 0, 0, "sixteen chars!!!");
    EXPECT_EQ(chart.DataContainer()[0].LWid, 1);
}

TEST_F(ChartTest, ReplaceAndAppendData) {
    TrcChartData data;
    for (int i = 0; i < 3; ++i) {
        TrcChartItem item;
        item.ItemKind = TrcItem::tkText;
        item.Text = "t";
        item.LWid = i + 1;
        data.DataContainer.push_back(item);
        data.LongTextsData.push_back("long text number " + std::to_string(i + 1));
    }
    chart.ReplaceData(data);
    EXPECT_EQ(chart.NumChartItems(), 3);
    EXPECT_EQ(chart.NumLongTextsData(), 3);
    chart.AppendData(data); // the appended texts take slots 4 to 6
    ASSERT_EQ(chart.NumChartItems(), 6);
    EXPECT_EQ(chart.NumLongTextsData(), 6);
    EXPECT_EQ(chart.DataContainer()[3].LWid, 4);
    EXPECT_EQ(chart.DataContainer()[5].LWid, 6);
    EXPECT_EQ(FullItemText(chart.Data(), chart.DataContainer()[5]), "long text number 3");
    // Text items without their long texts are refused whole.
    data.LongTextsData.pop_back();
    EXPECT_THROW(chart.AppendData(data), std::invalid_argument);
    EXPECT_EQ(chart.NumChartItems(), 6);

    // Replaced items are drawn like drawn ones (a loaded measurement).
    TrcChartData trace;
    TrcChartItem move, line;
    move.ItemKind = TrcItem::tkMoveTo;
    move.x = 0;
    move.y = 100;
    line.ItemKind = TrcItem::tkLineto;
    line.x = 480;
    line.y = 100;
    trace.DataContainer.push_back(move);
    trace.DataContainer.push_back(line);
    chart.SetRange(1, 0, 0, 480, 400);
    chart.ReplaceData(trace);
    chart.ShowGraf();
    EXPECT_EQ(chart.NumChartItems(), 2);
    EXPECT_TRUE(darkNear(270, 320));
}

// SaveData and LoadData with names relative to the current folder.
struct ChartFileTest : ChartTest {
    QTemporaryDir dir;
    QString oldFolder = QDir::currentPath();
    ChartFileTest() { QDir::setCurrent(dir.path()); }
    ~ChartFileTest() override { QDir::setCurrent(oldFolder); }

    // A black trace along y = 100 over the whole chart and one long text.
    static void drawTrace(TRChart& c) {
        c.SetRange(1, 0, 0, 480, 400);
        c.MoveTo(0, 100);
        c.DrawTo(480, 100);
        c.Text(240, 300, 0, "a text of 21 letters");
    }
};

TEST_F(ChartFileTest, SavedChartLoadsBack) {
    TRChart source;
    drawTrace(source);
    source.SaveData("Plot.noise");
    // Header, three items, one line "a text of 21 letters" + CR LF.
    EXPECT_EQ(QFileInfo("Plot.noise").size(), 4 * 104 + 20 + 2);

    chart.SetRange(1, 0, 0, 480, 400);
    chart.MoveTo(1, 1); // replaced
    chart.Text(0, 0, 0, "a long text that goes");
    const int painted = chart.PaintCount();
    EXPECT_EQ(chart.LoadData("Plot.noise", false), 3);
    EXPECT_GT(chart.PaintCount(), painted);
    ASSERT_EQ(chart.NumChartItems(), 3);
    EXPECT_EQ(chart.DataContainer()[1].ItemKind, TrcItem::tkLineto);
    EXPECT_EQ(chart.DataContainer()[1].x, 480);
    EXPECT_EQ(chart.DataContainer()[2].Text, "a text of 21 le");
    EXPECT_EQ(chart.DataContainer()[2].LWid, 1);
    EXPECT_EQ(chart.Data().LongTextsData, std::vector<std::string>{"a text of 21 letters"});
    EXPECT_TRUE(darkNear(270, 320));

    // Appended after a chart that holds two long texts: slot 3.
    TRChart two;
    two.Text(0, 0, 0, "the first long text");
    two.Text(0, 0, 0, "the second long text");
    EXPECT_EQ(two.LoadData("Plot.noise", true), 3);
    ASSERT_EQ(two.NumChartItems(), 5);
    EXPECT_EQ(two.DataContainer()[4].LWid, 3);
    EXPECT_EQ(FullItemText(two.Data(), two.DataContainer()[4]), "a text of 21 letters");
    EXPECT_EQ(FullItemText(two.Data(), two.DataContainer()[0]), "the first long text");
}

TEST_F(ChartFileTest, FilesThatDoNotLoadLeaveTheChartAsItWas) {
    drawTrace(chart);
    chart.SaveData("Plot.noise");
    QFile good("Plot.noise");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    auto write = [](const char* name, const QByteArray& content) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write("map.nsm", "0.0\r\n1296\r\n1\r\n" + QByteArray("-97.25\r\n").repeated(25));
    write("cut.noise", bytes.left(bytes.size() - 1)); // the long text's LF missing
    write("short.noise", bytes.left(3 * 104));        // a record missing

    TRChart target;
    target.MoveTo(5, 5);
    target.Text(0, 0, 0, "the chart's own long text");
    const TrcChartData before = target.Data();
    for (bool appendIt : {false, true}) {
        EXPECT_EQ(target.LoadData("map.nsm", appendIt), -2);
        EXPECT_EQ(target.LoadData("cut.noise", appendIt), -1);
        EXPECT_EQ(target.LoadData("short.noise", appendIt), -1);
        EXPECT_EQ(target.LoadData("missing.noise", appendIt), -1);
    }
    ASSERT_EQ(target.NumChartItems(), 2);
    EXPECT_EQ(target.DataContainer()[0].x, 5);
    EXPECT_EQ(target.DataContainer()[1].LWid, 1);
    EXPECT_EQ(target.Data().LongTextsData, before.LongTextsData);

    // A file that cannot be created: the class library's error.
    EXPECT_THROW(chart.SaveData("no/such/folder/Plot.noise"), EFCreateError);
    ASSERT_TRUE(QDir().mkdir("Taken.noise"));
    EXPECT_THROW(chart.SaveData("Taken.noise"), EFCreateError);
}

TEST_F(ChartTest, AutoRangeAddsMargin) {
    chart.setActiveLayer(1);
    chart.MoveTo(0, 10);
    chart.DrawTo(100, 30);
    chart.setActiveLayer(2);
    chart.MoveTo(20, -10);
    chart.Line(40, 0, 60, 5);
    chart.SetRange(3, 1, 2, 3, 4);

    chart.AutoRange(2, 10); // x 20..60, y -10..5
    EXPECT_DOUBLE_EQ(chart.ScaleX(2).RangeLow(), 16);
    EXPECT_DOUBLE_EQ(chart.ScaleX(2).RangeHigh(), 64);
    EXPECT_DOUBLE_EQ(chart.ScaleY(2).RangeLow(), -11.5);
    EXPECT_DOUBLE_EQ(chart.ScaleY(2).RangeHigh(), 6.5);
    EXPECT_DOUBLE_EQ(chart.ScaleX(1).RangeHigh(), 10); // untouched

    chart.AutoRange(0, 5); // all layers: x 0..100, y -10..30
    for (int n : {1, 2, 3}) {
        EXPECT_DOUBLE_EQ(chart.ScaleX(n).RangeLow(), -5) << n;
        EXPECT_DOUBLE_EQ(chart.ScaleX(n).RangeHigh(), 105) << n;
        EXPECT_DOUBLE_EQ(chart.ScaleY(n).RangeLow(), -12) << n;
        EXPECT_DOUBLE_EQ(chart.ScaleY(n).RangeHigh(), 32) << n;
    }

    chart.setActiveLayer(4);
    chart.MarkAt(7, 3, 0);
    chart.SetRange(4, 0, 0, 1, 1);
    chart.AutoRangeXOnly(4, 5); // one point: a span of 2 around it, Y kept
    EXPECT_DOUBLE_EQ(chart.ScaleX(4).RangeLow(), 6);
    EXPECT_DOUBLE_EQ(chart.ScaleX(4).RangeHigh(), 8);
    EXPECT_DOUBLE_EQ(chart.ScaleY(4).RangeHigh(), 1);

    chart.SetRange(5, 1, 2, 3, 4);
    chart.AutoRange(5, 5); // empty layer: unchanged
    EXPECT_DOUBLE_EQ(chart.ScaleX(5).RangeLow(), 1);
    EXPECT_DOUBLE_EQ(chart.ScaleY(5).RangeHigh(), 4);
}

TEST_F(ChartTest, SuppressedChartDoesNotPaint) {
    chart.show();
    chart.SetRange(1, 0, 0, 480, 400);
    chart.ShowGraf();
    const int painted = chart.PaintCount();
    EXPECT_FALSE(darkNear(270, 320));

    chart.setSuppressPaint(true);
    chart.setAutoRedraw(false);
    chart.MoveTo(0, 100);
    chart.DrawTo(480, 100);
    chart.setCaption("Parameters changed");
    chart.ShowGraf();
    chart.repaint();
    QApplication::processEvents();
    EXPECT_EQ(chart.PaintCount(), painted);
    EXPECT_FALSE(darkNear(270, 320));

    chart.setSuppressPaint(false); // paints at once
    EXPECT_EQ(chart.PaintCount(), painted + 1);
    EXPECT_TRUE(darkNear(270, 320));
    chart.ShowGraf(); // nothing new: the picture stays
    EXPECT_EQ(chart.PaintCount(), painted + 1);
}

TEST_F(ChartTest, PaintedLinesStandWhereTheyBelong) {
    // A long trace in increasing X, viewed in the middle; 1 px per unit.
    chart.SetRange(1, 5000, 0, 5480, 400);
    chart.SetRange(2, 5000, 0, 5480, 400);
    chart.setDataColor(clBlack);
    for (int x = 0; x < 20000; ++x) {
        chart.MoveTo(x - 1, 100);
        chart.DrawTo(x, 100);
    }
    chart.setActiveLayer(2);
    chart.setDataColor(clRed);
    chart.MoveTo(-1000, 300); // one segment spanning far beyond the view
    chart.DrawTo(100000, 300);
    chart.setActiveLayer(3);
    chart.setJointLayer(3, 1);
    chart.setDataColor(clBlack);
    chart.Line(5240, 0, 5240, 50); // vertical at pixel column 270
    chart.ShowGraf();

    EXPECT_TRUE(darkNear(40, 320));  // y 100 -> row 320
    EXPECT_TRUE(darkNear(500, 320));
    EXPECT_FALSE(darkNear(270, 250));
    bool redNear = false; // y 300 -> row 120
    for (int dy = -1; dy <= 1; ++dy) {
        QRgb c = at(270, 120 + dy);
        if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) redNear = true;
    }
    EXPECT_TRUE(redNear);
    bool vertical = false;
    for (int dx = -1; dx <= 1; ++dx)
        if (qGray(at(270 + dx, 400)) < 64) vertical = true; // y 20 -> row 400
    EXPECT_TRUE(vertical);

    chart.setLayerVisible(1, false);
    chart.ShowGraf();
    EXPECT_FALSE(darkNear(40, 320));
}

// Time marks of a long run in a wide view: a label that would land almost on
// the one before it (here 1 px beside it) is drawn once, and its arrow
// still is; labels a label's width apart are all drawn.
TEST_F(ChartTest, NearlyCoincidingLabelsDrawnOnce) {
    auto picture = [&](std::initializer_list<double> xs) {
        chart.ClearGraf();
        chart.SetRange(1, 0, 0, 480, 400); // 1 px per unit
        chart.setDataColor(clBlack);
        for (double x : xs) {
            chart.Text(x, 200, 12, "14:05");
            chart.Arrow(x, 150, x, 190, 5);
        }
        chart.ShowGraf();
        return chart.Picture().copy();
    };
    const QImage one = picture({240});
    const QImage shifted = picture({241});
    ASSERT_NE(one, shifted);
    // The second label would stand 1 px right of the first: only its arrow shows.
    const QImage pair = picture({240, 241});
    for (int y = 0; y < pair.height(); ++y)
        for (int x = 0; x < pair.width(); ++x) {
            // x 240 stands at pixel 270 (30 px rim), the arrows at rows 230-270 under the text
            const bool arrowColumn = std::abs(x - 270) <= 12 && y >= 229;
            if (!arrowColumn) {
                ASSERT_EQ(pair.pixel(x, y), one.pixel(x, y)) << x << "," << y;
            }
        }
    // Labels 60 px apart are both there.
    const QImage apart = picture({180, 240});
    EXPECT_NE(apart, picture({240}));
    EXPECT_NE(apart, picture({180}));
}

TEST_F(ChartTest, PrintsToPdfFile) {
    QTemporaryDir dir;
    auto recording = std::make_shared<RecordingDialogs>();
    recording->printFile = dir.filePath("chart.pdf");
    Services s;
    s.dialogs = recording;
    auto scope = std::make_unique<ScopedServices>(s);
    chart.SetRange(1, 0, -5, 500, 45);
    chart.MoveTo(0, 0);
    chart.DrawTo(500, 40);
    chart.setCaption("SARVEN HOLT");

    std::unique_ptr<QPrinter> printer = dialogs().choosePrinter("Plot.pdf");
    ASSERT_TRUE(printer);
    chart.PrintIt(*printer, 1, true);
    printer.reset();
    QFile pdf(recording->printFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 500);

    recording->printFile.clear(); // the user cancels
    EXPECT_FALSE(dialogs().choosePrinter("Plot.pdf"));
    scope.reset();
}

// A repaint walks only the items added since the last one while the view
// stays. Pictures taken while items come in chunks must end as a chart that
// got them all at once draws them: traces dense in a wide view (runs taken
// whole and column by column), traces going back in X, pen changes and
// breaks, spikes beyond the area (clipped), lines and arrows, and a clear
// followed by more items than it took away before the next picture.
TEST(ChartGrowingTest, PictureAsItemsComeEqualsFreshPicture) {
    struct Step {
        int layer;
        int kind; // 0 move-to, 1 draw-to, 2 line, 3 arrow
        double x, y;
        int32_t color;
    };
    uint32_t state = 99;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    auto dense = [&] {
        std::vector<Step> s;
        double last = 10;
        for (int x = 1; x <= 40000; ++x) {
            const double y = x % 997 == 0 ? 900 : 10 + 20 * next(); // now and then far above the area
            s.push_back({1, 0, x - 1.0, x % 50 == 0 ? last + 1 : last, clBlack}); // a break now and then
            s.push_back({1, 1, double(x), y, clBlack});
            last = y;
            s.push_back({2, 1, double(x), 20 + next(), x % 3000 < 1500 ? clRed : clBlue});
        }
        return s;
    };
    auto wandering = [&] {
        std::vector<Step> s;
        double x = 20000;
        for (int i = 0; i < 20000; ++i) {
            x += (next() - 0.45) * 30;
            const int kind = i % 211 == 0 ? 0 : i % 401 == 0 ? 3 : i % 307 == 0 ? 2 : 1;
            s.push_back({1 + i % 2, kind, x, 30 * next() - 2, i % 500 < 250 ? clBlack : clBlue});
        }
        return s;
    };
    auto add = [](TRChart& c, const Step& s) {
        c.setActiveLayer(s.layer);
        c.setDataColor(s.color);
        switch (s.kind) {
        case 0: c.MoveTo(s.x, s.y); break;
        case 1: c.DrawTo(s.x, s.y); break;
        case 2: c.Line(s.x, s.y, s.x + 40, s.y + 3); break;
        default: c.Arrow(s.x, s.y, s.x - 25, s.y - 4, 4); break;
        }
    };
    auto setUp = [](TRChart& c) {
        c.resize(530, 445);
        c.Scale2Y().setVisible(true);
        for (int layer : {1, 2}) c.SetRange(layer, 0, -5, 40000, 45);
    };
    auto picture = [](TRChart& c) {
        QImage image(530, 445, QImage::Format_RGB32);
        QPainter p(&image);
        c.Render(p, image.size());
        return image;
    };
    for (const auto& [name, steps] : {std::pair{"dense", dense()}, std::pair{"wandering", wandering()}}) {
        for (bool cleared : {false, true}) {
            SCOPED_TRACE(std::string(name) + (cleared ? ", cleared" : ""));
            TRChart growing, fresh;
            setUp(growing);
            setUp(fresh);
            // The clear comes after a tenth; more items than it took away
            // come in before the next picture.
            const std::size_t tenth = steps.size() / 10;
            std::size_t i = 0;
            while (i < steps.size()) {
                std::size_t chunk = 1 + std::size_t(next() * 3000);
                if (cleared && i < tenth) chunk = std::min(chunk, tenth - i);
                if (cleared && i == tenth) {
                    growing.ClearGraf();
                    i = tenth + 100;
                    chunk = 2 * tenth;
                }
                for (; chunk > 0 && i < steps.size(); --chunk) add(growing, steps[i++]);
                picture(growing);
            }
            for (std::size_t k = cleared ? tenth + 100 : 0; k < steps.size(); ++k) add(fresh, steps[k]);
            ASSERT_EQ(growing.NumChartItems(), fresh.NumChartItems());
            EXPECT_TRUE(picture(growing) == picture(fresh));
            // And once more after the view moved, which walks everything anew.
            for (TRChart* c : {&growing, &fresh})
                for (int layer : {1, 2}) c->SetRange(layer, 10000, -5, 30000, 45);
            EXPECT_TRUE(picture(growing) == picture(fresh));
        }
    }
}

// The scales' texts are measured once on screen: after a font change, a new
// range (new X labels) or a new caption, the picture is the one a fresh
// chart with the same settings draws.
TEST_F(ChartTest, ScalesAfterChangesDrawAsOnAFreshChart) {
    auto setUp = [](TRChart& c, int pointSize, int32_t xLow, const QString& caption) {
        c.resize(400, 300);
        QFont f = c.font();
        f.setPointSize(pointSize);
        c.setFont(f);
        c.Scale2Y().setVisible(true);
        c.Scale1X().setCaption(caption);
        for (int layer : {1, 2}) c.SetRange(layer, xLow, -5, xLow + 500, 45);
    };
    auto picture = [](TRChart& c) {
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter p(&image);
        c.Render(p, image.size());
        return image;
    };
    TRChart kept;
    setUp(kept, 9, 0, "Readings");
    picture(kept);
    struct Step {
        int pointSize;
        int32_t xLow;
        const char* caption;
    };
    for (const Step& s : {Step{9, 137, "Readings"}, Step{14, 137, "Readings"}, Step{14, 137, "Time"},
                          Step{8, 2000, "Time"}}) {
        SCOPED_TRACE(s.pointSize);
        setUp(kept, s.pointSize, s.xLow, s.caption);
        TRChart fresh;
        setUp(fresh, s.pointSize, s.xLow, s.caption);
        EXPECT_TRUE(picture(kept) == picture(fresh));
    }
}

// A Y scale set to whole numbers with at least 10 ticks, as the noise plot
// sets it, over the spans that its zooms and choices give: below 10 dB the
// step falls under 1 dB and the figures take the decimals it needs, so no
// figure repeats and each reads its tick's value. Steps and decimals worked
// out by hand: the largest 1, 2, 5 x 10^k step giving 10 ticks or more.
TEST_F(ChartTest, ScaleFiguresNeverRepeatWhenTheStepIsFinerThanTheirDecimals) {
    struct Case {
        double low, high, step;
        int decimals;
    };
    const Case cases[] = {
        {-5, 45, 5, 0},  // the full range
        {15, 25, 1, 0},  // the first zoom
        {15, 23, 0.5, 1}, // the second
        {10, 15, 0.5, 1}, // Ymax 15 dB with Ymin 10 dB
        {17, 21, 0.2, 1}, // the fourth zoom
        {18, 20, 0.2, 1}, // the fifth
    };
    chart.ScaleX(1).setVisible(false);
    TRChartScale& y = chart.ScaleY(1);
    y.setVisible(true);
    y.setDecPlaces(0);
    y.setMinTicks(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        y.setRange(c.low, c.high);
        std::vector<DrawnText> texts = chart.drawing().texts;
        // Bottom to top: increasing values.
        std::sort(texts.begin(), texts.end(),
                  [](const DrawnText& a, const DrawnText& b) { return a.need.center().y() > b.need.center().y(); });
        const int count = static_cast<int>(std::lround((c.high - c.low) / c.step)) + 1;
        ASSERT_EQ(static_cast<int>(texts.size()), count);
        for (int k = 0; k < count; ++k) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.*f", c.decimals, c.low + k * c.step);
            EXPECT_EQ(texts[k].text.toStdString(), expected) << k;
        }
    }
}
