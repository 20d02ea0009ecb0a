// The noise readings meter window: creation, scale choice, references,
// size levels, hide, hold modes and what the measurement writes into it.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Meter.h"
#include "station/core/Unit1.h"
#include "station/measurement/Unit2.h"
#include "station/measurement/Unit6.h"

#include <QPushButton>

#include <cmath>

using testsupport::StationFixture;

class MeterWindow : public StationFixture {
protected:
    void create(int sizeLevel = 0) {
        useReceivers({goodDongle()});
        createMainWindow();
        Form1->Form2SizeSteps = sizeLevel;
        Form1->Form2Top = 120;
        Form1->Form2Left = 340;
        new TForm6(Form1);
        new TForm2(Form1);
    }
    // A user's choice in the scale list.
    void choose(int index) {
        Form2->ComboBox1->setItemIndex(index);
        emit Form2->ComboBox1->activated(index);
    }
    static QSize designScaled(int steps) {
        const double f = std::pow(0.75, steps);
        return {static_cast<int>(std::lround(428 * f)), static_cast<int>(std::lround(255 * f))};
    }
};

TEST_F(MeterWindow, CreatedHiddenWithTheFirstScaleSelected) {
    create();
    EXPECT_EQ(Form2->Caption(), "Noise readings meter ");
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form2->size(), QSize(428, 255));
    EXPECT_EQ(Form2->Top(), 120);
    EXPECT_EQ(Form2->Left(), 340);
    ASSERT_EQ(Form2->ComboBox1->count(), 10);
    EXPECT_EQ(Form2->ComboBox1->itemText(0), "Scale 40dB");
    EXPECT_EQ(Form2->ComboBox1->itemText(9), "Scale 1dB");
    EXPECT_EQ(Form2->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(Form2->Meter1->Caption(), "dB");
    EXPECT_TRUE(Form2->Meter1->limitWatchLow());
    EXPECT_TRUE(Form2->Meter1->limitWatchHigh());
    for (platform::TEdit* e : {Form2->Edit1, Form2->Edit2, Form2->Edit3, Form2->Edit4}) EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(Form2->Label12->text(), "Real time Max hold");
    EXPECT_EQ(Form2->Label5->text(), "Smoothed readings");
    EXPECT_EQ(Form2->Button10->text(), "Noise \"up\"");
    EXPECT_EQ(Form2->Button11->text(), "Noise \"down\"");
}

TEST_F(MeterWindow, ScaleChoiceKeepsTheReferences) {
    create();
    Form1->HoldReset = 0;
    choose(7);
    EXPECT_EQ(Form2->Meter1->Max(), 5);
    EXPECT_EQ(Form2->Meter1->Min(), -5);
    EXPECT_EQ(Form1->MeterScaleIndex, 7);
    EXPECT_EQ(Form1->HoldReset, 0);
    choose(9);
    EXPECT_EQ(Form2->Meter1->Max(), 1);
    EXPECT_EQ(Form2->Meter1->Min(), -1);
    // No entry selected: the range stays, -1 is stored.
    Form2->ComboBox1->setItemIndex(-1);
    Form2->ComboBox1Change();
    EXPECT_EQ(Form1->MeterScaleIndex, -1);
    EXPECT_EQ(Form2->Meter1->Max(), 1);
}

TEST_F(MeterWindow, PrepareAnalogMeterAndResetTakeNewReferences) {
    create();
    Form1->HoldReset = 0;
    Form2->PrepareAnalogMeter(4);
    EXPECT_EQ(Form2->Meter1->Max(), 20);
    EXPECT_EQ(Form2->Meter1->Min(), -20);
    EXPECT_EQ(Form1->MeterScaleIndex, 4);
    EXPECT_EQ(Form1->HoldReset, 1);
    Form1->HoldReset = 0;
    Form2->Button9->click();
    EXPECT_EQ(Form1->HoldReset, 1);
}

TEST_F(MeterWindow, SizeLevels) {
    struct Case {
        int savedLevel;
        const char* presses; // '+' or '-'
        int level;           // Form2SizeSteps afterwards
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
        create(c.savedLevel);
        for (const char* p = c.presses; *p; ++p) (*p == '+' ? Form2->Button16 : Form2->Button17)->click();
        EXPECT_EQ(Form1->Form2SizeSteps, c.level) << c.savedLevel << c.presses;
        EXPECT_EQ(Form2->shownSizeSteps(), c.shownSteps) << c.savedLevel << c.presses;
        EXPECT_EQ(Form2->size(), designScaled(c.shownSteps)) << c.savedLevel << c.presses;
        destroyWindows();
    }
}

TEST_F(MeterWindow, HideMeterDisablesAnalogMeterOfThePlotWindow) {
    create();
    Form6->Button16->setEnabled(true);
    Form2->show();
    Form2->Button1->click();
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form6->Button16->isEnabled());
}

TEST_F(MeterWindow, HoldModeButtonsMarkTheModeAndNameTheHolds) {
    create();
    Form2->Button10Click();
    EXPECT_TRUE(Form2->Button10->font().italic());
    EXPECT_TRUE(Form2->Button10->font().underline());
    EXPECT_FALSE(Form2->Button11->font().italic());
    EXPECT_EQ(Form2->Label12->text(), "Real time Max hold ");
    EXPECT_EQ(Form2->Label3->text(), "Real time ");
    EXPECT_EQ(Form2->Label5->text(), "Smoothed Max hold ");
    EXPECT_EQ(Form2->Label4->text(), "Smoothed ");
    Form2->Button11Click();
    EXPECT_TRUE(Form2->Button11->font().italic());
    EXPECT_TRUE(Form2->Button11->font().underline());
    EXPECT_FALSE(Form2->Button10->font().italic());
    EXPECT_FALSE(Form2->Button10->font().underline());
    EXPECT_EQ(Form2->Label12->text(), "Real time Min hold ");
    EXPECT_EQ(Form2->Label5->text(), "Smoothed Min hold ");
}

TEST_F(MeterWindow, WhatTheMeasurementWrites) {
    create();
    Form2->PrepareAnalogMeter(7); // -5 .. 5 dB
    Form2->ShowDeviations(7.25f, -0.5f);
    // Beyond the scale the needle rests at its end, the read-out tells all.
    EXPECT_DOUBLE_EQ(Form2->Meter1->needleValue(), 5);
    EXPECT_DOUBLE_EQ(Form2->Meter1->secondNeedleValue(), -0.5);
    EXPECT_EQ(Form2->Edit4->text(), "07.25");
    EXPECT_EQ(Form2->Edit3->text(), "-00.50");
    Form2->ShowHolds(12.345f, -3.1f);
    EXPECT_EQ(Form2->Edit1->text(), "12.35");
    EXPECT_EQ(Form2->Edit2->text(), "-03.10");
    Form2->ClearHolds();
    EXPECT_TRUE(Form2->Edit1->text().isEmpty());
    EXPECT_TRUE(Form2->Edit2->text().isEmpty());
    // A measurement start: full range, watches off, whatever the list shows.
    Form2->SetMeasurementStartRange();
    EXPECT_EQ(Form2->Meter1->Max(), 40);
    EXPECT_EQ(Form2->Meter1->Min(), -40);
    EXPECT_FALSE(Form2->Meter1->limitWatchLow());
    EXPECT_FALSE(Form2->Meter1->limitWatchHigh());
    EXPECT_EQ(Form2->ComboBox1->ItemIndex(), 7);
    EXPECT_DOUBLE_EQ(Form2->Meter1->needleValue(), 7.25);
}
