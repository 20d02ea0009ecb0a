// The needle meter and the LED as widgets: what the needles show, and that
// they draw at every size and arc (pixels are looked at, not compared).
#include "platform/gui/Meter.h"
#include "platform/gui/OnOffBut.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using platform::TMeter;
using platform::TOnOffBut;

namespace {
// Counts only pixels exactly equal to the colour, opaque as qRgb makes it. Blended edge pixels do
// not count, so a non-zero result means solid red was drawn.
int countColour(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
    return n;
}
} // namespace

TEST(MeterWidget, NeedlesShowValuesWithinTheScale) {
    TMeter m(nullptr);
    m.setMax(5);
    m.setMin(-5);
    // A value set beyond the scale is kept as given, while the needle shows it clamped: 12.5 on
    // -5..5 points at 5.
    m.setValue(12.5);
    m.setSecondValue(-0.75);
    EXPECT_DOUBLE_EQ(m.Value(), 12.5); // kept as set
    EXPECT_DOUBLE_EQ(m.needleValue(), 5);
    EXPECT_DOUBLE_EQ(m.secondNeedleValue(), -0.75);
    // A wider scale brings the needle back to the value.
    m.setMax(40);
    m.setMin(-40);
    EXPECT_DOUBLE_EQ(m.needleValue(), 12.5);
}

TEST(MeterWidget, DrawsAtEverySizeAndArc) {
    for (double arc : {90.0, 180.0, 270.0}) {
        // Covers tiny (3x3) and large sizes in each arc. Every grab must come back at the widget's
        // own size.
        for (QSize size : {QSize(333, 181), QSize(79, 43), QSize(789, 429), QSize(3, 3)}) {
            TMeter m(nullptr);
            m.resize(size);
            m.setArcDegrees(arc);
            m.setMax(40);
            m.setMin(-40);
            m.setCaption(QStringLiteral("dB"));
            m.setNeedle({Qt::black, 55, 10, true});
            m.setSecondNeedle({Qt::red, 100, 20, true});
            m.setSecondValue(-35);
            m.setLimitWatchLow(true, -20);
            m.setLimitWatchHigh(true, 20);
            const QImage img = m.grab().toImage();
            ASSERT_EQ(img.size(), size);
            // Only widgets wider than 50 px must show solid red. Smaller ones need only draw at
            // the right size.
            if (size.width() > 50) {
                EXPECT_GT(countColour(img, qRgb(255, 0, 0)), 0) << arc; // red needle and zones
            }
        }
    }
}

TEST(MeterWidget, LimitZonesOnlyWhileWatched) {
    TMeter m(nullptr);
    m.resize(333, 181);
    m.setMax(40);
    m.setMin(-40);
    // Both needles are black, so any red pixel can come only from a limit zone.
    m.setNeedle({Qt::black, 55, 10, false});
    m.setSecondNeedle({Qt::black, 100, 20, false});
    m.setLimitWatchLow(false, 0);
    m.setLimitWatchHigh(false, 0);
    EXPECT_EQ(countColour(m.grab().toImage(), qRgb(255, 0, 0)), 0);
    // Turning on the low watch alone, at 0, is enough to bring red into the drawing.
    m.setLimitWatchLow(true, 0);
    EXPECT_GT(countColour(m.grab().toImage(), qRgb(255, 0, 0)), 0);
}

TEST(OnOffBut, OnOffAndNoMouseAction) {
    TOnOffBut led(nullptr);
    // The LED starts on, and toggle and setOn change it from code.
    EXPECT_TRUE(led.On());
    led.toggle();
    EXPECT_FALSE(led.On());
    led.setOn(true);
    EXPECT_TRUE(led.On());
    led.resize(17, 17);
    led.show();
    // A click changes nothing, because the widget lets mouse events pass through. The on and off
    // images must still differ.
    QTest::mouseClick(&led, Qt::LeftButton);
    EXPECT_TRUE(led.On());
    EXPECT_TRUE(led.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage on = led.grab().toImage();
    led.setOn(false);
    EXPECT_NE(on, led.grab().toImage());
}
