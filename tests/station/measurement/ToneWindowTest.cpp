// The tone generator window with the station's recording audio output:
// lists and mapping, start and stop, no audio device, a device that fails
// while playing, and closing while the tone plays.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "station/core/Unit1.h"
#include "station/measurement/ToneOutput.h"
#include "station/measurement/Unit100.h"

#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::StationFixture;

class ToneWindow : public StationFixture {
protected:
    void create() {
        useReceivers({goodDongle()});
        createMainWindow();
        new TForm100(Form1);
    }
    void choose(platform::TComboBox* combo, int index) {
        combo->setItemIndex(index);
        emit combo->activated(index);
    }
    bool readoutShown() const {
        return !Form100->Label9->isHidden() && !Form100->Label12->isHidden() && !Form100->Edit1->isHidden();
    }
    bool readoutHidden() const {
        return Form100->Label9->isHidden() && Form100->Label12->isHidden() && Form100->Edit1->isHidden();
    }
};

TEST_F(ToneWindow, CreatedWithEmptyListsAndTheToneOff) {
    create();
    EXPECT_EQ(Form100->Caption(), "Tone Generator");
    EXPECT_EQ(Form100->size(), QSize(336, 214));
    for (platform::TComboBox* c : {Form100->ComboBox1, Form100->ComboBox2, Form100->ComboBox3, Form100->ComboBox4})
        EXPECT_EQ(c->count(), 0);
    EXPECT_TRUE(readoutHidden());
    EXPECT_FALSE(Form100->Edit1->isEnabled());
    EXPECT_FALSE(Form100->toneOutput().audioThreadRunning());
    EXPECT_EQ(audio->opens(), 0);
}

TEST_F(ToneWindow, MeasurementStartFillsTheListsOnceWithTheDefaults) {
    create();
    Form100->PrepareToneLists();
    Form100->PrepareToneLists();
    EXPECT_EQ(Form100->ComboBox1->count(), 6);
    EXPECT_EQ(Form100->ComboBox2->count(), 31);
    EXPECT_EQ(Form100->ComboBox3->count(), 15);
    EXPECT_EQ(Form100->ComboBox4->count(), 6);
    EXPECT_EQ(Form100->ComboBox1->currentText(), "100 Hz");
    EXPECT_EQ(Form100->ComboBox2->currentText(), "5000 Hz");
    EXPECT_EQ(Form100->ComboBox3->currentText(), "80");
    EXPECT_EQ(Form100->ComboBox4->currentText(), "45");
    EXPECT_EQ(Form1->ToneLowHz, 100);
    EXPECT_EQ(Form1->ToneHighHz, 5000);
    EXPECT_EQ(Form1->ToneSteps, 80);
    EXPECT_FLOAT_EQ(Form1->ToneRange, 45);
    EXPECT_EQ(Form1->ToneHzPerStep, 108);
}

TEST_F(ToneWindow, ChoicesChangeTheMappingAndResetRestoresIt) {
    create();
    Form100->PrepareToneLists();
    choose(Form100->ComboBox4, 0); // range 10
    EXPECT_FLOAT_EQ(Form1->ToneRange, 10);
    EXPECT_EQ(Form1->ToneHzPerStep, 488);
    choose(Form100->ComboBox1, 5); // 600 Hz: 4400 div 80 = 55, / 0.125
    EXPECT_EQ(Form1->ToneLowHz, 600);
    EXPECT_EQ(Form1->ToneHzPerStep, 440);
    choose(Form100->ComboBox2, 0); // 2000 Hz: 1400 div 80 = 17, / 0.125
    EXPECT_EQ(Form1->ToneHighHz, 2000);
    EXPECT_EQ(Form1->ToneHzPerStep, 136);
    choose(Form100->ComboBox3, 0); // 10 steps: 1400 div 10 = 140, / 1
    EXPECT_EQ(Form1->ToneSteps, 10);
    EXPECT_EQ(Form1->ToneHzPerStep, 140);

    Form1->ToneFrequency = 777;
    Form100->Button1->click();
    EXPECT_EQ(Form1->ToneLowHz, 100);
    EXPECT_EQ(Form1->ToneHighHz, 5000);
    EXPECT_EQ(Form1->ToneSteps, 80);
    EXPECT_FLOAT_EQ(Form1->ToneRange, 45);
    EXPECT_EQ(Form1->ToneHzPerStep, 108);
    EXPECT_EQ(Form100->ComboBox2->currentText(), "5000 Hz");
    EXPECT_FLOAT_EQ(Form1->ToneFrequency, 777); // the pitch is not touched
}

TEST_F(ToneWindow, StartBeforeAnyMeasurementPlaysTheMiddleOfTheBand) {
    create();
    Form100->PrepareToneLists();
    Form1->ToneFrequency = 0;
    Form100->BtnStart->click();
    EXPECT_FLOAT_EQ(Form1->ToneFrequency, 2450);
    EXPECT_TRUE(readoutShown());
    EXPECT_TRUE(Form100->toneOutput().audioThreadRunning());
    EXPECT_EQ(audio->opens(), 1);
    EXPECT_TRUE(dialogs->entries.empty());
    audio->play(4);
    ASSERT_TRUE(audio->waitForBlocks(8, 20s));

    // A second start while playing changes nothing.
    Form100->BtnStart->click();
    EXPECT_EQ(audio->opens(), 1);

    Form100->BtnStop->click();
    EXPECT_TRUE(readoutHidden());
    EXPECT_FALSE(Form100->toneOutput().audioThreadRunning());
    EXPECT_FALSE(audio->isOpen());
    EXPECT_EQ(audio->closes(), 1);
}

TEST_F(ToneWindow, StopWithoutToneChangesNothing) {
    create();
    Form100->BtnStop->click();
    EXPECT_EQ(audio->closes(), 0);
    EXPECT_TRUE(readoutHidden());
    EXPECT_TRUE(dialogs->entries.empty());
}

TEST_F(ToneWindow, NoAudioDeviceIsReportedAndTheStationRunsOn) {
    create();
    Form100->PrepareToneLists();
    audio->failOpen("sound device \"default\": No such file or directory");
    Form100->BtnStart->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("No sound: the audio output could not be opened"));
    EXPECT_TRUE(dialogs->entries[0].text.contains("No such file or directory"));
    // As without a message: the thread waits for a device.
    EXPECT_TRUE(Form100->toneOutput().audioThreadRunning());
    // A device that appears later is found by the next start.
    audio->failOpen("");
    Form100->BtnStart->click();
    EXPECT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(audio->isOpen());
    audio->play(4);
    ASSERT_TRUE(audio->waitForBlocks(5, 20s));
    Form100->BtnStop->click();
    EXPECT_FALSE(audio->isOpen());
}

TEST_F(ToneWindow, DeviceFailureWhilePlayingIsReported) {
    create();
    Form100->PrepareToneLists();
    Form100->BtnStart->click();
    audio->failNextQueue("device unplugged");
    audio->play(1);
    // The report comes through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs->entries.empty(); }, 20000));
    EXPECT_TRUE(dialogs->entries[0].text.contains("device unplugged"));
    EXPECT_TRUE(dialogs->entries[0].text.contains("The tone has stopped"));
    EXPECT_FALSE(audio->isOpen());
    Form100->BtnStop->click();
}

TEST_F(ToneWindow, ClosingTheWindowLeavesTheTonePlaying) {
    create();
    Form100->PrepareToneLists();
    Form100->show();
    Form100->BtnStart->click();
    Form100->Button3->click();
    EXPECT_FALSE(Form100->isVisible());
    EXPECT_TRUE(Form100->toneOutput().audioThreadRunning());
    EXPECT_TRUE(audio->isOpen());
    // The windows go while the tone plays: the thread ends with them.
}

TEST_F(ToneWindow, PitchReadOut) {
    create();
    Form100->PrepareToneLists();
    Form100->show();
    Form100->BtnStart->click(); // the read-out shows while the tone plays
    ASSERT_TRUE(Form100->Edit1->isVisible());
    Form100->ShowToneFrequency(2450.4f, false);
    EXPECT_EQ(Form100->Edit1->text(), "2450");
    EXPECT_FALSE(Form100->Edit1->font().italic());
    Form100->ShowToneFrequency(5000, true);
    EXPECT_EQ(Form100->Edit1->text(), "5000");
    EXPECT_TRUE(Form100->Edit1->font().italic());
    Form100->ShowToneFrequency(1396.5f, false);
    EXPECT_EQ(Form100->Edit1->text(), "1397"); // ties away from zero
    Form100->BtnStop->click();
}

TEST_F(ToneWindow, HiddenPitchReadOutTakesTheNewestPitchWhenShown) {
    create();
    Form100->PrepareToneLists();
    Form100->show();
    Form100->BtnStart->click();
    Form100->ShowToneFrequency(2450.4f, false);
    // Window closed while the tone plays: nothing is laid out for the read-out.
    Form100->hide();
    Form100->ShowToneFrequency(5000, true);
    Form100->ShowToneFrequency(1396.5f, true);
    EXPECT_EQ(Form100->Edit1->text(), "2450");
    Form100->show();
    EXPECT_EQ(Form100->Edit1->text(), "1397");
    EXPECT_TRUE(Form100->Edit1->font().italic());
    // Tone stopped: the read-out is hidden in the open window until the
    // tone starts again, and then shows the newest pitch.
    Form100->BtnStop->click();
    ASSERT_FALSE(Form100->Edit1->isVisible());
    Form100->ShowToneFrequency(2450.4f, false);
    EXPECT_EQ(Form100->Edit1->text(), "1397");
    Form100->BtnStart->click();
    EXPECT_TRUE(Form100->Edit1->isVisible());
    EXPECT_EQ(Form100->Edit1->text(), "2450");
    EXPECT_FALSE(Form100->Edit1->font().italic());
    Form100->BtnStop->click();
}
