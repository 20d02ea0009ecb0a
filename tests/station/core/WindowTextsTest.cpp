// Every text of every station window reads whole at every size level its
// "+" and "-" reach, and every text a picture window draws fits its box.
#include "support/StationFixture.h"

#include "support/CaptionLayout.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Form.h"
#include "platform/gui/PictureForm.h"
#include "station/core/MainWindow.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/sky/LocationWindow.h"
#include "station/sky/NoisePredictionWindow.h"
#include "station/sky/ReceiveChainWindow.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>

#include <gmock/gmock.h>

#include <functional>
#include <map>

using testsupport::StationFixture;

namespace {

// A window with size levels: its "+" and "-" and the largest and smallest
// level they reach from the designed size (level 0).
struct SizedWindow {
    platform::TForm* window;
    std::function<void()> enlarge, shrink;
    int largest, smallest;
};

template <typename W>
SizedWindow sized(W* window, int largest, int smallest) {
    return {window, [window] { window->onEnlargeClicked(); }, [window] { window->onShrinkClicked(); }, largest, smallest};
}

} // namespace

class WindowTexts : public StationFixture {};

TEST_F(WindowTexts, EveryTextReadsWholeInEveryWindowAtEverySizeLevel) {
    useReceivers({goodDongle()});
    // A clock that stands still, so that every tick shows the same texts.
    useFixedClock(QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59), QTimeZone::utc()), QTimeZone("Europe/Berlin"));
    createAllWindows();
    mainWindow->show();
    // The windows as they stand once the clock and the trackers have ticked.
    tickRunningTimers();
    mainWindow->onSkyExplorerClicked(); // places the sky map's names
    tickRunningTimers();
    // The calculator's read-outs show their results.
    mainWindow->onRxChainClicked();
    receiveChainWindow->frequencyEdit->setText(QStringLiteral("1303"));
    receiveChainWindow->onCalculateClicked();
    ASSERT_FALSE(receiveChainWindow->noiseFloorEdit->text().isEmpty());
    ASSERT_EQ(mainWindow->utcTimeValueLabel->text(), QStringLiteral("Wed Dec 16 23:59:59 2026\n"));
    // The names of the sky map lie over the map and may overlap each other.
    const std::vector<const QLabel*> names(skyExplorerWindow->NameLabels.begin(), skyExplorerWindow->NameLabels.end());
    const SizedWindow sizedWindows[] = {
        sized(mainWindow, 0, 2),         sized(plotWindow, 0, 2),         sized(meterWindow, -3, 3),
        sized(scanWindow, 0, 2),         sized(bandExplorerWindow, 0, 1), sized(skyExplorerWindow, 0, 1),
        sized(locationWindow, 0, 2),     sized(noiseHorizonWindow, 0, 1), sized(noisePredictionWindow, 0, 2),
    };
    std::map<const QWidget*, const SizedWindow*> levels;
    for (const SizedWindow& s : sizedWindows) levels[s.window] = &s;

    const std::vector<platform::TForm*> windows = testsupport::programWindows();
    for (platform::TForm* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        ASSERT_EQ(window->sizeLevel(), 0);
        EXPECT_THAT(testsupport::captionProblems(window, names), ::testing::IsEmpty());
        const auto it = levels.find(window);
        if (it == levels.end()) continue;
        const SizedWindow& s = *it->second;
        // Up to the largest level, then down to the smallest, one press a level.
        for (int level = -1; level >= s.largest; --level) {
            s.enlarge();
            ASSERT_EQ(window->sizeLevel(), level);
            EXPECT_THAT(testsupport::captionProblems(window, names), ::testing::IsEmpty()) << "level " << level;
        }
        for (int level = s.largest + 1; level <= s.smallest; ++level) {
            s.shrink();
            ASSERT_EQ(window->sizeLevel(), level);
            EXPECT_THAT(testsupport::captionProblems(window, names), ::testing::IsEmpty()) << "level " << level;
        }
    }
    // The main window and the 25 it owns.
    EXPECT_EQ(windows.size(), 26u);
    destroyWindows();
}

// The picture windows have no "+" and "-" of their own: the shared scaling
// draws a picture at any level, here the levels the station's windows reach
// (the meter's, three steps either way).
TEST_F(WindowTexts, EveryDrawnTextFitsItsBoxInEveryPictureWindowAtEverySizeLevel) {
    createAllWindows();
    std::vector<platform::TPictureForm*> pictures;
    for (platform::TForm* window : testsupport::programWindows())
        if (auto* picture = qobject_cast<platform::TPictureForm*>(window)) pictures.push_back(picture);
    // The nine formula and diagram pictures and the PstRotator help picture.
    ASSERT_EQ(pictures.size(), 10u);
    for (platform::TPictureForm* window : pictures) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Its texts are drawn through the helpers that report them.
        EXPECT_FALSE(window->pictureArea->drawnTexts().empty());
        for (int level = -3; level <= 3; ++level) {
            window->applySizeLevel(level);
            EXPECT_THAT(testsupport::captionProblems(window), ::testing::IsEmpty()) << "level " << level;
        }
        window->applySizeLevel(0);
    }
    destroyWindows();
}

// Red values in light boxes read at 4.5 : 1 as painted, at every level of
// their windows: the meter's smoothed reading and hold, a scan's centre
// reading and the band explorer's red-shift note. Black values beside them
// are the yardstick.
TEST_F(WindowTexts, RedValuesInLightBoxesReadAtEverySizeLevel) {
    createAllWindows();
    meterWindow->ShowDeviations(-12.34f, 3.21f);
    meterWindow->ShowHolds(-1.5f, 22.25f);
    for (platform::TEdit* cell : scanWindow->Cells) cell->setText(QStringLiteral("23.45"));
    bandExplorerWindow->redShiftOverlayEdit->show();
    struct Box {
        const char* what;
        platform::TForm* window;
        const QLineEdit* field;
        int largest, smallest;
    };
    const Box boxes[] = {
        {"meter, smoothed", meterWindow, meterWindow->smoothedDeviationEdit, -3, 3},
        {"meter, smoothed hold", meterWindow, meterWindow->smoothedHoldEdit, -3, 3},
        {"meter, real time", meterWindow, meterWindow->realTimeDeviationEdit, -3, 3},
        {"scan, centre", scanWindow, scanWindow->Cells[12], 0, 2},
        {"band explorer, red shift", bandExplorerWindow, bandExplorerWindow->redShiftOverlayEdit, 0, 1},
    };
    for (const Box& box : boxes) {
        for (int level = box.largest; level <= box.smallest; ++level) {
            SCOPED_TRACE(std::string(box.what) + ", level " + std::to_string(level));
            box.window->applySizeLevel(level);
            const auto shown = testsupport::caption_detail::shownContrast(box.field);
            ASSERT_TRUE(shown);
            EXPECT_GE(shown->ratio, 4.5) << QColor(shown->text).name().toStdString() << " on "
                                         << QColor(shown->background).name().toStdString();
            // Still red: red well above green and blue.
            const QColor own = box.field->palette().color(QPalette::Text);
            if (own != Qt::black) EXPECT_GT(own.red(), 2 * std::max(own.green(), own.blue()) + 100);
        }
        box.window->applySizeLevel(0);
    }
    destroyWindows();
}
