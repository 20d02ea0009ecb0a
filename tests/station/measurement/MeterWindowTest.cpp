// The noise readings meter window: creation, scale choice, references,
// size levels, hide, hold modes and what the measurement writes into it.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Meter.h"
#include "station/core/MainWindow.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/PlotWindow.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cmath>

using testsupport::StationFixture;

// Each test runs create() first; the meter window's position and size come from the main window's
// MeterWindow* fields, which create() sets before building it.
class MeterWindowTest : public StationFixture {
protected:
    void create(int sizeLevel = 0) {
        useReceivers({goodDongle()});
        createMainWindow();
        // Must be set before the MeterWindow is built, since SizeLevels expects the saved level to
        // decide the size at creation.
        mainWindow->MeterWindowSizeSteps = sizeLevel;
        mainWindow->MeterWindowTopPx = 120;
        mainWindow->MeterWindowLeftPx = 340;
        new PlotWindow(mainWindow);
        new MeterWindow(mainWindow);
    }
    // A user's choice in the scale list.
    void choose(int index) {
        meterWindow->scaleCombo->setItemIndex(index);
        // The emit runs the window's scale handler the way a user's pick would;
        // ScaleChoiceKeepsTheReferences needs it to see the new range.
        emit meterWindow->scaleCombo->activated(index);
    }
    // The designed size 458 x 255 shrinks by 0.75 per step and grows for negative steps: 2 steps
    // give 0.5625, so 258 x 143; -1 gives 611 x 340.
    static QSize designScaled(int steps) {
        const double f = std::pow(0.75, steps);
        return {static_cast<int>(std::lround(458 * f)), static_cast<int>(std::lround(255 * f))};
    }
};

TEST_F(MeterWindowTest, CreatedHiddenWithTheFirstScaleSelected) {
    create();
    EXPECT_EQ(meterWindow->Caption(), "Noise readings meter ");
    EXPECT_FALSE(meterWindow->isVisible());
    EXPECT_EQ(meterWindow->size(), QSize(458, 255));
    EXPECT_EQ(meterWindow->Top(), 120);
    EXPECT_EQ(meterWindow->Left(), 340);
    ASSERT_EQ(meterWindow->scaleCombo->count(), 10);
    EXPECT_EQ(meterWindow->scaleCombo->itemText(0), "Scale 40dB");
    EXPECT_EQ(meterWindow->scaleCombo->itemText(9), "Scale 1dB");
    EXPECT_EQ(meterWindow->scaleCombo->ItemIndex(), 0);
    EXPECT_EQ(meterWindow->needleMeter->Caption(), "dB");
    EXPECT_TRUE(meterWindow->needleMeter->limitWatchLow());
    EXPECT_TRUE(meterWindow->needleMeter->limitWatchHigh());
    // The four read-outs are not enabled at creation; the measurement writes into them.
    for (platform::TEdit* e : {meterWindow->realTimeHoldEdit, meterWindow->smoothedHoldEdit, meterWindow->smoothedDeviationEdit, meterWindow->realTimeDeviationEdit}) EXPECT_FALSE(e->isEnabled());
    // Before any hold mode is picked the labels carry no trailing space;
    // HoldModeButtonsMarkTheModeAndNameTheHolds expects "Max hold " or "Min hold " with one.
    EXPECT_EQ(meterWindow->realTimeHoldLabel->text(), "Real time Max hold");
    EXPECT_EQ(meterWindow->smoothedHoldLabel->text(), "Smoothed readings");
    EXPECT_EQ(meterWindow->noiseUpButton->text(), "Noise \"up\"");
    EXPECT_EQ(meterWindow->noiseDownButton->text(), "Noise \"down\"");
}

// A pick from the list sets a symmetric range from the entry's dB and stores the index, but leaves
// HoldReset at 0. Entry 7 is 5 dB, so the range is -5..5.
TEST_F(MeterWindowTest, ScaleChoiceKeepsTheReferences) {
    create();
    mainWindow->HoldReset = 0;
    choose(7);
    EXPECT_EQ(meterWindow->needleMeter->Max(), 5);
    EXPECT_EQ(meterWindow->needleMeter->Min(), -5);
    EXPECT_EQ(mainWindow->MeterScaleIndex, 7);
    EXPECT_EQ(mainWindow->HoldReset, 0);
    choose(9);
    EXPECT_EQ(meterWindow->needleMeter->Max(), 1);
    EXPECT_EQ(meterWindow->needleMeter->Min(), -1);
    // No entry selected: the range stays, -1 is stored.
    meterWindow->scaleCombo->setItemIndex(-1);
    meterWindow->onScaleChanged();
    EXPECT_EQ(mainWindow->MeterScaleIndex, -1);
    EXPECT_EQ(meterWindow->needleMeter->Max(), 1);
}

// PrepareAnalogMeter(4) picks the 20 dB entry and, unlike a list pick, sets HoldReset to 1; the
// reset button sets it too.
TEST_F(MeterWindowTest, PrepareAnalogMeterAndResetTakeNewReferences) {
    create();
    mainWindow->HoldReset = 0;
    meterWindow->PrepareAnalogMeter(4);
    EXPECT_EQ(meterWindow->needleMeter->Max(), 20);
    EXPECT_EQ(meterWindow->needleMeter->Min(), -20);
    EXPECT_EQ(mainWindow->MeterScaleIndex, 4);
    EXPECT_EQ(mainWindow->HoldReset, 1);
    mainWindow->HoldReset = 0;
    meterWindow->resetButton->click();
    EXPECT_EQ(mainWindow->HoldReset, 1);
}

// '+' lowers MeterWindowSizeSteps by one, and '-' raises it. A saved level outside -3..3 is shown
// as 0 (below) or 4 (above), and each accepted press moves the shown steps by the same one. Saved
// 5 with "++" goes 5→4→3 while the shown steps go 4→3→2.
TEST_F(MeterWindowTest, SizeLevels) {
    struct Case {
        int savedLevel;
        const char* presses; // '+' or '-'
        int level;           // MeterWindowSizeSteps afterwards
        int shownSteps;      // 75/100 steps the window is smaller than designed
    };
    for (const Case& c : {
             Case{0, "+", -1, -1},
             Case{0, "---", 3, 3},
             Case{0, "----", 3, 3},    // "-" stops at 3
             Case{-3, "+", -3, -3},    // "+" stops at -3
             Case{-2, "+-", -2, -2},
             Case{-5, "", -5, 0},      // below -3: designed size
             Case{-5, "++", -7, -2},   // and "+" goes on enlarging
             Case{5, "", 5, 4},        // above 3: four steps smaller
             Case{5, "-", 5, 4},
             Case{5, "++", 3, 2},
         }) {
        // Each case builds fresh windows from its saved level and tears them down at the end, so
        // no press carries over.
        create(c.savedLevel);
        for (const char* p = c.presses; *p; ++p) (*p == '+' ? meterWindow->enlargeButton : meterWindow->shrinkButton)->click();
        EXPECT_EQ(mainWindow->MeterWindowSizeSteps, c.level) << c.savedLevel << c.presses;
        EXPECT_EQ(meterWindow->shownSizeSteps(), c.shownSteps) << c.savedLevel << c.presses;
        // Shown steps 3 give a factor of 0.421875, so the window is 193 x 108.
        EXPECT_EQ(meterWindow->size(), designScaled(c.shownSteps)) << c.savedLevel << c.presses;
        destroyWindows();
    }
}

// The scale list's drop-down button grows and shrinks with the list and its
// text, so that it stays a button beside the text at every level.
TEST_F(MeterWindowTest, ScaleListButtonFollowsTheSizeLevel) {
    // Width of the drop-down arrow as the combo's own style lays it out.
    auto buttonWidth = [] {
        QStyleOptionComboBox o;
        o.initFrom(meterWindow->scaleCombo);
        o.subControls = QStyle::SC_All;
        return meterWindow->scaleCombo->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, meterWindow->scaleCombo).width();
    };
    create(0);
    const int designed = buttonWidth();
    ASSERT_EQ(designed, 14);
    for (int level = -3; level <= 3; ++level) {
        // The level is applied directly rather than through the buttons, so all of -3..3 are
        // reached from level 0.
        meterWindow->applySizeLevel(level);
        // Level 2 expects 7.875, so 8 px passes; level -3 expects about 33.2.
        EXPECT_NEAR(buttonWidth(), 14 * std::pow(0.75, level), 0.5) << "level " << level;
    }
    destroyWindows();
}

TEST_F(MeterWindowTest, HideMeterDisablesAnalogMeterOfThePlotWindow) {
    create();
    plotWindow->analogMeterButton->setEnabled(true);
    meterWindow->show();
    // Hiding the meter also disables the plot window's analog meter button.
    meterWindow->hideMeterButton->click();
    EXPECT_FALSE(meterWindow->isVisible());
    EXPECT_FALSE(plotWindow->analogMeterButton->isEnabled());
}

TEST_F(MeterWindowTest, HoldModeButtonsMarkTheModeAndNameTheHolds) {
    create();
    // The pressed mode's button is italic and underlined and the other's marks are cleared; the
    // hold labels name Max or Min.
    meterWindow->onNoiseUpClicked();
    EXPECT_TRUE(meterWindow->noiseUpButton->font().italic());
    EXPECT_TRUE(meterWindow->noiseUpButton->font().underline());
    EXPECT_FALSE(meterWindow->noiseDownButton->font().italic());
    EXPECT_EQ(meterWindow->realTimeHoldLabel->text(), "Real time Max hold ");
    EXPECT_EQ(meterWindow->realTimeCaptionLabel->text(), "Real time ");
    EXPECT_EQ(meterWindow->smoothedHoldLabel->text(), "Smoothed Max hold ");
    EXPECT_EQ(meterWindow->smoothedCaptionLabel->text(), "Smoothed ");
    meterWindow->onNoiseDownClicked();
    EXPECT_TRUE(meterWindow->noiseDownButton->font().italic());
    EXPECT_TRUE(meterWindow->noiseDownButton->font().underline());
    EXPECT_FALSE(meterWindow->noiseUpButton->font().italic());
    EXPECT_FALSE(meterWindow->noiseUpButton->font().underline());
    EXPECT_EQ(meterWindow->realTimeHoldLabel->text(), "Real time Min hold ");
    EXPECT_EQ(meterWindow->smoothedHoldLabel->text(), "Smoothed Min hold ");
}

TEST_F(MeterWindowTest, WhatTheMeasurementWrites) {
    create();
    meterWindow->PrepareAnalogMeter(7); // -5 .. 5 dB
    // The real-time value 7.25 lies beyond the -5..5 scale. The read-outs use two decimals and at
    // least two integer digits, with a leading minus sign.
    meterWindow->ShowDeviations(7.25f, -0.5f);
    // Beyond the scale the needle rests at its end, the read-out tells all.
    EXPECT_DOUBLE_EQ(meterWindow->needleMeter->needleValue(), 5);
    EXPECT_DOUBLE_EQ(meterWindow->needleMeter->secondNeedleValue(), -0.5);
    EXPECT_EQ(meterWindow->realTimeDeviationEdit->text(), "07.25");
    EXPECT_EQ(meterWindow->smoothedDeviationEdit->text(), "-00.50");
    meterWindow->ShowHolds(12.345f, -3.1f);
    EXPECT_EQ(meterWindow->realTimeHoldEdit->text(), "12.35");
    EXPECT_EQ(meterWindow->smoothedHoldEdit->text(), "-03.10");
    meterWindow->ClearHolds();
    EXPECT_TRUE(meterWindow->realTimeHoldEdit->text().isEmpty());
    EXPECT_TRUE(meterWindow->smoothedHoldEdit->text().isEmpty());
    // A measurement start: full range, watches off, whatever the list shows.
    meterWindow->SetMeasurementStartRange();
    EXPECT_EQ(meterWindow->needleMeter->Max(), 40);
    EXPECT_EQ(meterWindow->needleMeter->Min(), -40);
    EXPECT_FALSE(meterWindow->needleMeter->limitWatchLow());
    EXPECT_FALSE(meterWindow->needleMeter->limitWatchHigh());
    EXPECT_EQ(meterWindow->scaleCombo->ItemIndex(), 7);
    // The earlier 7.25, pinned at 5 on the old scale, now reads in full on the -40..40 range.
    EXPECT_DOUBLE_EQ(meterWindow->needleMeter->needleValue(), 7.25);
}
