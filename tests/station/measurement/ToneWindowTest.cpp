// The tone generator window with the station's recording audio output:
// lists and mapping, start and stop, no audio device, a device that fails
// while playing, and closing while the tone plays.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/measurement/ToneOutput.h"
#include "station/measurement/ToneWindow.h"

#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::StationFixture;

class ToneWindowTest : public StationFixture {
protected:
    void create() {
        // Receivers are set first, then the main window is made, then the tone window on it; every
        // test goes through this one order.
        useReceivers({goodDongle()});
        createMainWindow();
        // The new window's pointer is not kept here; each test reaches the window through
        // toneWindow.
        new ToneWindow(mainWindow);
    }
    // Sets the index and then emits activated, as a user's pick would, so the window's handler
    // runs and recomputes the tone settings it keeps on mainWindow.
    void choose(platform::TComboBox* combo, int index) {
        combo->setItemIndex(index);
        emit combo->activated(index);
    }
    bool readoutShown() const {
        return !toneWindow->currentPitchLabel->isHidden() && !toneWindow->currentPitchUnitLabel->isHidden() && !toneWindow->currentPitchHzEdit->isHidden();
    }
    // Not the negation of readoutShown: if the label, unit and edit disagree, both helpers return
    // false, so each check demands that all three parts agree.
    bool readoutHidden() const {
        return toneWindow->currentPitchLabel->isHidden() && toneWindow->currentPitchUnitLabel->isHidden() && toneWindow->currentPitchHzEdit->isHidden();
    }
};

// Before PrepareToneLists runs, all four lists are empty, the read-out is hidden and disabled, no
// audio thread runs and the device was never opened.
TEST_F(ToneWindowTest, CreatedWithEmptyListsAndTheToneOff) {
    create();
    EXPECT_EQ(toneWindow->Caption(), "Tone Generator");
    EXPECT_EQ(toneWindow->size(), QSize(336, 214));
    for (platform::TComboBox* c : {toneWindow->toneLowCombo, toneWindow->toneHighCombo, toneWindow->toneStepCombo, toneWindow->toneRangeCombo})
        EXPECT_EQ(c->count(), 0);
    EXPECT_TRUE(readoutHidden());
    EXPECT_FALSE(toneWindow->currentPitchHzEdit->isEnabled());
    EXPECT_FALSE(toneWindow->toneOutput().audioThreadRunning());
    EXPECT_EQ(audio->opens(), 0);
}

TEST_F(ToneWindowTest, MeasurementStartFillsTheListsOnceWithTheDefaults) {
    create();
    toneWindow->PrepareToneLists();
    // Called a second time: each count below would double if another call appended its items
    // again.
    toneWindow->PrepareToneLists();
    EXPECT_EQ(toneWindow->toneLowCombo->count(), 6);
    EXPECT_EQ(toneWindow->toneHighCombo->count(), 31);
    EXPECT_EQ(toneWindow->toneStepCombo->count(), 15);
    EXPECT_EQ(toneWindow->toneRangeCombo->count(), 6);
    EXPECT_EQ(toneWindow->toneLowCombo->currentText(), "100 Hz");
    EXPECT_EQ(toneWindow->toneHighCombo->currentText(), "5000 Hz");
    EXPECT_EQ(toneWindow->toneStepCombo->currentText(), "80");
    EXPECT_EQ(toneWindow->toneRangeCombo->currentText(), "45");
    EXPECT_EQ(mainWindow->ToneLowHz, 100);
    EXPECT_EQ(mainWindow->ToneHighHz, 5000);
    EXPECT_EQ(mainWindow->ToneSteps, 80);
    EXPECT_FLOAT_EQ(mainWindow->ToneRange, 45);
    // 108 fits the mapping the next test traces: 4900 div 80 = 61 Hz, divided by range/steps =
    // 45/80 = 0.5625, gives 108.4, expected as 108.
    EXPECT_EQ(mainWindow->ToneHzPerStep, 108);
}

TEST_F(ToneWindowTest, ChoicesChangeTheMappingAndResetRestoresIt) {
    create();
    toneWindow->PrepareToneLists();
    // With the default band, 4900 div 80 = 61, and 61 / (10/80) = 488.
    choose(toneWindow->toneRangeCombo, 0); // range 10
    EXPECT_FLOAT_EQ(mainWindow->ToneRange, 10);
    EXPECT_EQ(mainWindow->ToneHzPerStep, 488);
    choose(toneWindow->toneLowCombo, 5); // 600 Hz: 4400 div 80 = 55, / 0.125
    EXPECT_EQ(mainWindow->ToneLowHz, 600);
    EXPECT_EQ(mainWindow->ToneHzPerStep, 440);
    choose(toneWindow->toneHighCombo, 0); // 2000 Hz: 1400 div 80 = 17, / 0.125
    EXPECT_EQ(mainWindow->ToneHighHz, 2000);
    EXPECT_EQ(mainWindow->ToneHzPerStep, 136);
    choose(toneWindow->toneStepCombo, 0); // 10 steps: 1400 div 10 = 140, / 1
    EXPECT_EQ(mainWindow->ToneSteps, 10);
    EXPECT_EQ(mainWindow->ToneHzPerStep, 140);

    // A pitch set by hand, to see whether reset leaves it alone.
    mainWindow->ToneFrequency = 777;
    // Reset sets the lists back as well as mainWindow's fields, as the high list's text checked
    // below shows.
    toneWindow->resetButton->click();
    EXPECT_EQ(mainWindow->ToneLowHz, 100);
    EXPECT_EQ(mainWindow->ToneHighHz, 5000);
    EXPECT_EQ(mainWindow->ToneSteps, 80);
    EXPECT_FLOAT_EQ(mainWindow->ToneRange, 45);
    EXPECT_EQ(mainWindow->ToneHzPerStep, 108);
    EXPECT_EQ(toneWindow->toneHighCombo->currentText(), "5000 Hz");
    EXPECT_FLOAT_EQ(mainWindow->ToneFrequency, 777); // the pitch is not touched
}

TEST_F(ToneWindowTest, StartBeforeAnyMeasurementPlaysTheMiddleOfTheBand) {
    create();
    toneWindow->PrepareToneLists();
    // Zero stands for no pitch measured yet, the case in which a start picks its own pitch.
    mainWindow->ToneFrequency = 0;
    toneWindow->BtnStart->click();
    // With the default band, the expected 2450 equals (5000 − 100) / 2.
    EXPECT_FLOAT_EQ(mainWindow->ToneFrequency, 2450);
    EXPECT_TRUE(readoutShown());
    EXPECT_TRUE(toneWindow->toneOutput().audioThreadRunning());
    EXPECT_EQ(audio->opens(), 1);
    EXPECT_TRUE(dialogs->entries.empty());
    audio->play(4);
    // ASSERT ends the test if the fake device has not seen 8 blocks within 20 s, so a stalled
    // audio thread fails instead of hanging.
    ASSERT_TRUE(audio->waitForBlocks(8, 20s));

    // A second start while playing changes nothing.
    toneWindow->BtnStart->click();
    // Still one open: the running thread and its device are reused, not opened again.
    EXPECT_EQ(audio->opens(), 1);

    // Stop ends the thread, closes the device exactly once and hides all three read-out parts.
    toneWindow->BtnStop->click();
    EXPECT_TRUE(readoutHidden());
    EXPECT_FALSE(toneWindow->toneOutput().audioThreadRunning());
    EXPECT_FALSE(audio->isOpen());
    EXPECT_EQ(audio->closes(), 1);
}

TEST_F(ToneWindowTest, StopWithoutToneChangesNothing) {
    create();
    // Stop with nothing playing closes no device and logs no dialog.
    toneWindow->BtnStop->click();
    EXPECT_EQ(audio->closes(), 0);
    EXPECT_TRUE(readoutHidden());
    EXPECT_TRUE(dialogs->entries.empty());
}

TEST_F(ToneWindowTest, NoAudioDeviceIsReportedAndTheStationRunsOn) {
    create();
    toneWindow->PrepareToneLists();
    // From here on a device open fails with this text, which the dialog must carry through.
    audio->failOpen("sound device \"default\": No such file or directory");
    toneWindow->BtnStart->click();
    // Exactly one dialog for the failed open.
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("No sound: the audio output could not be opened"));
    EXPECT_TRUE(dialogs->entries[0].text.contains("No such file or directory"));
    // As without a message: the thread waits for a device.
    EXPECT_TRUE(toneWindow->toneOutput().audioThreadRunning());
    // A device that appears later is found by the next start.
    audio->failOpen("");
    toneWindow->BtnStart->click();
    // The successful start adds no dialog, so the count stays at the one from the failed open.
    EXPECT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(audio->isOpen());
    audio->play(4);
    ASSERT_TRUE(audio->waitForBlocks(5, 20s));
    toneWindow->BtnStop->click();
    EXPECT_FALSE(audio->isOpen());
}

TEST_F(ToneWindowTest, DeviceFailureWhilePlayingIsReported) {
    create();
    toneWindow->PrepareToneLists();
    toneWindow->BtnStart->click();
    audio->failNextQueue("device unplugged");
    audio->play(1);
    // The report comes through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs->entries.empty(); }, 20000));
    // The message carries the device's own error text and says that the tone has stopped.
    EXPECT_TRUE(dialogs->entries[0].text.contains("device unplugged"));
    EXPECT_TRUE(dialogs->entries[0].text.contains("The tone has stopped"));
    // The device is already closed by the failure, with no Stop click.
    EXPECT_FALSE(audio->isOpen());
    // Stop is still clicked after the failure, so the thread is ended the usual way before the
    // test finishes.
    toneWindow->BtnStop->click();
}

TEST_F(ToneWindowTest, ClosingTheWindowLeavesTheTonePlaying) {
    create();
    toneWindow->PrepareToneLists();
    toneWindow->show();
    toneWindow->BtnStart->click();
    // Close only hides the window; the audio thread and the device keep running.
    toneWindow->closeButton->click();
    EXPECT_FALSE(toneWindow->isVisible());
    EXPECT_TRUE(toneWindow->toneOutput().audioThreadRunning());
    EXPECT_TRUE(audio->isOpen());
    // The windows go while the tone plays: the thread ends with them.
}

TEST_F(ToneWindowTest, PitchReadOut) {
    create();
    toneWindow->PrepareToneLists();
    toneWindow->show();
    toneWindow->BtnStart->click(); // the read-out shows while the tone plays
    ASSERT_TRUE(toneWindow->currentPitchHzEdit->isVisible());
    // 2450.4 is shown as 2450; false keeps the font upright, and true below makes it italic.
    toneWindow->ShowToneFrequency(2450.4f, false);
    EXPECT_EQ(toneWindow->currentPitchHzEdit->text(), "2450");
    EXPECT_FALSE(toneWindow->currentPitchHzEdit->font().italic());
    toneWindow->ShowToneFrequency(5000, true);
    EXPECT_EQ(toneWindow->currentPitchHzEdit->text(), "5000");
    EXPECT_TRUE(toneWindow->currentPitchHzEdit->font().italic());
    toneWindow->ShowToneFrequency(1396.5f, false);
    EXPECT_EQ(toneWindow->currentPitchHzEdit->text(), "1397"); // ties away from zero
    toneWindow->BtnStop->click();
}

TEST_F(ToneWindowTest, HiddenPitchReadOutTakesTheNewestPitchWhenShown) {
    create();
    toneWindow->PrepareToneLists();
    toneWindow->show();
    toneWindow->BtnStart->click();
    toneWindow->ShowToneFrequency(2450.4f, false);
    // Window closed while the tone plays: nothing is laid out for the read-out.
    toneWindow->hide();
    toneWindow->ShowToneFrequency(5000, true);
    toneWindow->ShowToneFrequency(1396.5f, true);
    // While the window is hidden the edit keeps the last text it showed, 2450, though two newer
    // pitches arrived.
    EXPECT_EQ(toneWindow->currentPitchHzEdit->text(), "2450");
    toneWindow->show();
    // Showing the window applies only the newest of them, 1396.5 shown as 1397, with its italic
    // flag.
    EXPECT_EQ(toneWindow->currentPitchHzEdit->text(), "1397");
    EXPECT_TRUE(toneWindow->currentPitchHzEdit->font().italic());
    // Tone stopped: the read-out is hidden in the open window until the
    // tone starts again, and then shows the newest pitch.
    toneWindow->BtnStop->click();
    ASSERT_FALSE(toneWindow->currentPitchHzEdit->isVisible());
    toneWindow->ShowToneFrequency(2450.4f, false);
    // While stopped, the new pitch is held back, so the edit still shows 1397.
    EXPECT_EQ(toneWindow->currentPitchHzEdit->text(), "1397");
    toneWindow->BtnStart->click();
    EXPECT_TRUE(toneWindow->currentPitchHzEdit->isVisible());
    // Starting again applies the held 2450.4 with its upright font.
    EXPECT_EQ(toneWindow->currentPitchHzEdit->text(), "2450");
    EXPECT_FALSE(toneWindow->currentPitchHzEdit->font().italic());
    toneWindow->BtnStop->click();
}
