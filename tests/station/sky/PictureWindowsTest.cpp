// The receive-chain calculator's nine formula and diagram pictures, drawn at
// every size level: no line of a diagram runs through a text, and no formula
// breaks a line between a function and its argument.
#include "support/CaptionLayout.h"

#include "platform/gui/PictureForm.h"
#include "station/sky/BeamWidthPictureWindow.h"
#include "station/sky/DishGainPictureWindow.h"
#include "station/sky/EffectiveAperturePictureWindow.h"
#include "station/sky/GOverTPictureWindow.h"
#include "station/sky/NoiseFloorPictureWindow.h"
#include "station/sky/SkyNoisePictureWindow.h"
#include "station/sky/SpilloverPictureWindow.h"
#include "station/sky/SystemNoiseFigurePictureWindow.h"
#include "station/sky/SystemNoiseTemperaturePictureWindow.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

// The levels the station's windows reach: three steps either way.
constexpr int largestLevel = -3, smallestLevel = 3;

std::vector<std::unique_ptr<platform::TPictureForm>> rxChainPictures() {
    std::vector<std::unique_ptr<platform::TPictureForm>> pictures;
    pictures.emplace_back(new SkyNoisePictureWindow(nullptr));
    pictures.emplace_back(new SpilloverPictureWindow(nullptr));
    pictures.emplace_back(new EffectiveAperturePictureWindow(nullptr));
    pictures.emplace_back(new DishGainPictureWindow(nullptr));
    pictures.emplace_back(new BeamWidthPictureWindow(nullptr));
    pictures.emplace_back(new SystemNoiseTemperaturePictureWindow(nullptr));
    pictures.emplace_back(new SystemNoiseFigurePictureWindow(nullptr));
    pictures.emplace_back(new GOverTPictureWindow(nullptr));
    pictures.emplace_back(new NoiseFloorPictureWindow(nullptr));
    return pictures;
}

std::string describe(const QRectF& r) {
    std::ostringstream s;
    s << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
    return s.str();
}

} // namespace

TEST(RxChainPictures, SegmentMeetsRectFindsCrossingsOnly) {
    const QRectF box(10, 10, 20, 10);
    const struct {
        QPointF a, b;
        bool meets;
    } cases[] = {
        {{0, 15}, {40, 15}, true},   // straight through
        {{15, 12}, {16, 13}, true},  // wholly inside
        {{0, 0}, {40, 30}, true},    // across a corner region
        {{0, 5}, {40, 5}, false},    // above
        {{0, 0}, {9, 30}, false},    // left of it
        {{0, 15}, {15, 0}, false},   // passes the top-left corner outside
        {{30, 15}, {40, 15}, true},  // touches the right edge
    };
    for (const auto& c : cases) EXPECT_EQ(testsupport::segmentMeetsRect(c.a, c.b, box), c.meets) << c.a.x() << "," << c.a.y() << " to " << c.b.x() << "," << c.b.y();
}

// A line runs clear of a text when no piece of it, widened by its pen, meets
// the rectangle the text takes.
TEST(RxChainPictures, NoLineOfADiagramRunsThroughItsTexts) {
    const auto pictures = rxChainPictures();
    int diagrams = 0;
    for (const auto& window : pictures) {
        SCOPED_TRACE(window->objectName().toStdString());
        diagrams += !window->pictureArea->drawnLines().empty();
        for (int level = largestLevel; level <= smallestLevel; ++level) {
            window->applySizeLevel(level);
            const std::vector<platform::DrawnText> texts = window->pictureArea->drawnTexts();
            for (const platform::DrawnLine& line : window->pictureArea->drawnLines())
                for (int i = 1; i < line.points.size(); ++i)
                    for (const platform::DrawnText& text : texts) {
                        const double half = line.width / 2;
                        EXPECT_FALSE(testsupport::segmentMeetsRect(line.points[i - 1], line.points[i], text.need.adjusted(-half, -half, half, half)))
                            << "level " << level << ": the line from " << line.points[i - 1].x() << "," << line.points[i - 1].y() << " to "
                            << line.points[i].x() << "," << line.points[i].y() << " runs through \"" << text.text.toStdString() << "\" ("
                            << describe(text.need) << ")";
                    }
        }
    }
    // The sky noise diagram and the stages of the receive chain.
    EXPECT_EQ(diagrams, 2);
}

// A function's name and its argument share a line ("10 log10 BW" is never
// split after "log10"), and so do the name and a number before it.
TEST(RxChainPictures, AFormulaKeepsEachFunctionOnTheLineOfItsArgument) {
    const QRegularExpression endsWithFunction(QStringLiteral("(^|[^A-Za-z])(log|ln|exp|sin|cos|tan)\\d*$"));
    const QRegularExpression endsWithNumber(QStringLiteral("\\d$"));
    const QRegularExpression startsWithFunction(QStringLiteral("^(log|ln|exp|sin|cos|tan)([^A-Za-z]|$)"));
    const auto pictures = rxChainPictures();
    int formulas = 0, split = 0;
    for (const auto& window : pictures) {
        SCOPED_TRACE(window->objectName().toStdString());
        for (int level = largestLevel; level <= smallestLevel; ++level) {
            window->applySizeLevel(level);
            for (const platform::DrawnText& text : window->pictureArea->drawnTexts()) {
                const QStringList& lines = text.lines;
                formulas += level == 0 && !lines.isEmpty();
                split += level == 0 && lines.size() > 1;
                for (int i = 0; i < lines.size(); ++i) {
                    EXPECT_FALSE(endsWithFunction.match(lines[i]).hasMatch())
                        << "level " << level << ": \"" << lines[i].toStdString() << "\" ends with a function";
                    if (i + 1 < lines.size()) {
                        EXPECT_FALSE(endsWithNumber.match(lines[i]).hasMatch() && startsWithFunction.match(lines[i + 1]).hasMatch())
                            << "level " << level << ": \"" << lines[i].toStdString() << "\" leaves its number apart from \""
                            << lines[i + 1].toStdString() << "\"";
                    }
                }
            }
        }
    }
    // Eight of the pictures draw a formula; most of them take several lines.
    EXPECT_EQ(formulas, 8);
    EXPECT_GE(split, 5);
}
