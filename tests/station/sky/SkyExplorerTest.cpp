// The sky explorer, the presets window and the help picture, driven end to
// end against the simulated PstRotator: the datagrams it receives are checked
// exactly.
#include "support/StationFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/ExitRequest.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/Unit1.h"
#include "platform/core/FileIO.h"
#include "station/mapping/Unit16.h"
#include "station/mapping/Unit43.h"
#include "station/sky/SkyMap.h"
#include "station/sky/Unit19.h"
#include "station/sky/Unit27.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimeZone>

using Datagrams = std::vector<QByteArray>;

// Datagrams print as text in failure messages.
void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

namespace {

const QByteArray Stop("<PST><STOP>1</STOP></PST>");
const QByteArray Track0("<PST><TRACK>0</TRACK></PST>");
const QByteArray AzQ("<PST>AZ?</PST>");
const QByteArray ElQ("<PST>EL?</PST>");

class SkyExplorer : public testsupport::StationFixture {
protected:


    // The station with PstRotator running at `az`, `el`, the sky explorer
    // opened and its first answers in.
    void openWithPstRotator(testsupport::SimulatedPstRotator::Options o = {}) {
        startPstRotator(o);
        createAllWindows();
        Form1->Button18Click();
        if (o.behaviour == "normal") {
            EXPECT_TRUE(pumpUntil([] { return !Form19->Edit13->text().isEmpty() && !Form19->Edit10->text().isEmpty(); }));
        }
        pstRotator->Received();
    }

    // Runs the UI thread's events until `done`.
    template <typename Pred>
    bool pumpUntil(Pred done, int ms = 5000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return done();
    }
    // Runs the UI thread's events for a while (answers that might arrive).
    void settle(int ms = 200) {
        pumpUntil([] { return false; }, ms);
    }
};

} // namespace

TEST_F(SkyExplorer, CreatedWithoutPstRotatorDisablesTracking) {
    createAllWindows();
    EXPECT_EQ(RotatorProgramFound, 0);
    EXPECT_EQ(Form19->Label22->text(), "PstRotator not active : TRACKING DISABLED");
    EXPECT_TRUE(Form19->Edit13->isHidden());
    for (QPushButton* b : {Form19->Button3, Form19->Button4, Form19->Button17, Form19->Button18, Form19->Button19,
                           Form19->Button21})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(Form19->Button17->text(), "NA");
}

TEST_F(SkyExplorer, OpeningFindsTheSimulatedPstRotatorAndShowsItsPosition) {
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = 123.4;
    o.elDeg = 12;
    startPstRotator(o);
    createAllWindows();
    EXPECT_EQ(Form19->Label22->text(), "PstRotator active : TRACKING ENABLED");
    Form1->Button18Click();
    EXPECT_EQ(Form19->PstRotatorActive, 1);
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Track0, ElQ, AzQ}));
    EXPECT_TRUE(pumpUntil([] { return Form19->Edit13->text() == "123.4" && Form19->Edit10->text() == "12"; }));
    EXPECT_FALSE(Form19->Button3->isEnabled());
}

TEST_F(SkyExplorer, ChoosingATargetStopsQueriesAndRunsOnlyItsTracker) {
    openWithPstRotator();
    Form19->RadioGroup1->setItemIndex(3); // Taurus A
    Form19->RadioGroup1Click();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Track0, ElQ, AzQ}));
    platform::TTimer* trackers[] = {Form1->Timer4, Form1->Timer5, Form1->Timer6, Form1->Timer7, Form1->Timer8,
                                    Form1->Timer9, Form1->Timer10, Form1->Timer11, Form1->Timer12, Form1->Timer13};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(trackers[i]->interval(), i == 3 ? 1000 : 0) << i;
    EXPECT_EQ(Form19->Edit14->text(), "05:34:32");
    EXPECT_EQ(Form19->Edit9->text(), "22.02");
    EXPECT_TRUE(Form19->Button3->isEnabled());
    EXPECT_EQ(Form19->Label26->text(), "Manual");
}

TEST_F(SkyExplorer, TrackFollowsTheTargetAndStopsSendingOnceThere) {
    openWithPstRotator();
    Form19->RadioGroup1->setItemIndex(2);
    Form19->RadioGroup1Click();
    Form1->FollowSkyTarget(0); // the test writes the target itself
    Form19->Edit11->setText("100.00");
    Form19->Edit12->setText("30.00");
    pstRotator->Received();
    Form19->Button3Click();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ, Track0, ElQ, AzQ}));
    EXPECT_EQ(Form19->Timer1->interval(), 1000);
    EXPECT_TRUE(Form19->Button13->isEnabled());
    // The test runs the ticks itself.
    Form19->Timer1->setInterval(0);
    // The rotator stands at 180, 45: the tick sends both target texts.
    Form19->Timer1Timer();
    EXPECT_EQ(Form19->Label26->text(), "Auto tracking");
    EXPECT_EQ(pstRotator->Received(),
              (Datagrams{AzQ, ElQ, "<PST><AZIMUTH>100.00</AZIMUTH></PST>", "<PST><ELEVATION>30.00</ELEVATION></PST>"}));
    EXPECT_EQ(pstRotator->Position(), std::make_pair(100.0, 30.0));
    // The tick's own answers arrive after it: the next tick still sees the
    // old position and sends again; once the answers show the rotator on
    // target, a tick only asks.
    settle(100);
    Form19->Timer1Timer();
    EXPECT_EQ(pstRotator->Received(),
              (Datagrams{AzQ, ElQ, "<PST><AZIMUTH>100.00</AZIMUTH></PST>", "<PST><ELEVATION>30.00</ELEVATION></PST>"}));
    EXPECT_TRUE(pumpUntil([] { return Form19->Edit13->text() == "100" && Form19->Edit10->text() == "30"; }));
    Form19->Timer1Timer();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ}));
    Form19->Button4Click();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop}));
    EXPECT_EQ(Form19->Timer1->interval(), 0);
    EXPECT_EQ(Form19->Label26->text(), "Manual");
}

TEST_F(SkyExplorer, TrackWithASilentPstRotatorSaysSoAndTheStationRunsOn) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = "silent";
    openWithPstRotator(o);
    Form19->RadioGroup1->setItemIndex(0);
    Form19->RadioGroup1Click();
    Form19->Edit11->setText("10.00");
    Form19->Edit12->setText("20.00");
    EXPECT_NO_THROW(Form19->Button3Click());
    EXPECT_TRUE(dialogs->contains("ERROR : PstRotator is running, but it is not responding correctly \n"
                                  "Please check PstRotator Settings "));
    EXPECT_EQ(Form19->Timer1->interval(), 0);
    EXPECT_TRUE(Form19->Button3->isEnabled());
}

TEST_F(SkyExplorer, TrackWithoutATargetAsksForOne) {
    openWithPstRotator();
    Form19->Button3Click();
    EXPECT_TRUE(dialogs->contains("Please enter target to track"));
    EXPECT_TRUE(pstRotator->Received().empty());
}

TEST_F(SkyExplorer, MalformedAndOversizedAnswersMoveNoValue) {
    for (const char* behaviour : {"malformed", "oversized"}) {
        SCOPED_TRACE(behaviour);
        testsupport::SimulatedPstRotator::Options o;
        o.azDeg = 33;
        o.elDeg = 44;
        openWithPstRotator(o);
        pstRotator->Control(QStringLiteral("behaviour ") + behaviour);
        for (int i = 0; i < 8; ++i) {
            Form19->Rotator->AskAzimuth();
            Form19->Rotator->AskElevation();
        }
        settle(300);
        EXPECT_EQ(Form19->Edit13->text(), "33");
        EXPECT_EQ(Form19->Edit10->text(), "44");
        destroyWindows();
        pstRotator.reset();
    }
}

TEST_F(SkyExplorer, AMapClickBecomesTheTarget) {
    const QDateTime when(QDate(2026, 3, 20), QTime(22, 0, 0), QTimeZone::utc());
    useFixedClock(when, QTimeZone::utc());
    openWithPstRotator();
    Form1->Latitude = 50.5248;
    Form1->Longitude = 6.8834;
    // The centre of the large map, in window coordinates.
    const QPoint origin = Form19->Image1->geometry().topLeft();
    Form19->Image1Click(origin + QPoint(540, 270));
    EXPECT_EQ(Form19->MapTargetSet, 1);
    EXPECT_EQ(Form19->RadioGroup1->ItemIndex(), -1);
    EXPECT_EQ(Form19->Label19->text(), "Mouse Position");
    EXPECT_EQ(Form19->Edit14->text(), "00:00:39");
    EXPECT_EQ(Form19->Edit9->text(), "00.17");
    // PyEphem (data/map_reference.txt): 329.13, -35.08.
    EXPECT_NEAR(Form19->Edit11->text().toDouble(), 329.1286, 0.06);
    EXPECT_NEAR(Form19->Edit12->text().toDouble(), -35.0792, 0.06);
    EXPECT_EQ(Form19->Edit11->text(), Form19->Edit7->text());
    EXPECT_FALSE(Form19->Image13->isHidden());
    EXPECT_TRUE(Form19->Button3->isEnabled());
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Track0, ElQ, AzQ}));
    // Tracking a clicked point repeats the same two texts.
    const QByteArray az = "<PST><AZIMUTH>" + Form19->Edit11->text().toLatin1() + "</AZIMUTH></PST>";
    const QByteArray el = "<PST><ELEVATION>" + Form19->Edit12->text().toLatin1() + "</ELEVATION></PST>";
    Form19->Button3Click();
    Form19->Timer1->setInterval(0); // the test runs the ticks itself
    pstRotator->Received();
    pstRotator->Control("behaviour stall");
    Form19->Timer1Timer();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ, az, el}));
    settle(100);
    Form19->Timer1Timer();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{AzQ, ElQ, az, el}));
}

TEST_F(SkyExplorer, JogsStepOneDegreeWithinRange) {
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = 359.5;
    o.elDeg = 0.4;
    openWithPstRotator(o);
    Form19->Button13Click(); // azimuth +1 at 359.5 resends 359.5
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, AzQ, "<PST><AZIMUTH>359.5</AZIMUTH></PST>"}));
    Form19->Button15Click(); // elevation -1 at 0.4 resends 0.4 from single precision
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, ElQ, "<PST><ELEVATION>0.400000005960464</ELEVATION></PST>"}));
    Form19->Button14Click();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, AzQ, "<PST><AZIMUTH>358.5</AZIMUTH></PST>"}));
    Form19->Button16Click();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, ElQ, "<PST><ELEVATION>1.39999997615814</ELEVATION></PST>"}));
    const auto [az, el] = pstRotator->Position();
    EXPECT_DOUBLE_EQ(az, 358.5);
    EXPECT_NEAR(el, 1.4, 1e-6);
}

TEST_F(SkyExplorer, AJogWithoutReadBackDoesNothing) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = "silent";
    openWithPstRotator(o);
    Form19->Button13Click();
    EXPECT_TRUE(pstRotator->Received().empty());
}

TEST_F(SkyExplorer, PresetsAreEditedAppliedAndSentAsStored) {
    openWithPstRotator();
    Form27->NameEdits[1]->setText("South");
    Form27->AzimuthEdits[1]->setText("120.3");
    Form27->ElevationEdits[1]->setText("45");
    Form27->ApplyClick(1);
    EXPECT_EQ(Form19->Button18->text(), "South");
    EXPECT_TRUE(Form19->Button18->isEnabled());
    EXPECT_EQ(Form1->RotatorPresets[1].Enabled, 1);
    Form19->PresetClick(1);
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Stop, ElQ, AzQ, Stop, AzQ,
                                                 "<PST><AZIMUTH>120.300003051758</AZIMUTH></PST>", ElQ,
                                                 "<PST><ELEVATION>45</ELEVATION></PST>"}));
    const auto [az, el] = pstRotator->Position();
    EXPECT_NEAR(az, 120.3, 1e-5);
    EXPECT_DOUBLE_EQ(el, 45);
    // The preset row's "Stop" leaves a running tracking timer running.
    Form19->Timer1->setInterval(1000);
    Form19->Button21Click();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop}));
    EXPECT_EQ(Form19->Timer1->interval(), 1000);
    Form19->Timer1->setInterval(0);
}

TEST_F(SkyExplorer, PresetWithSilentPstRotatorAsksTwiceThenSends) {
    testsupport::SimulatedPstRotator::Options o;
    o.behaviour = "silent";
    openWithPstRotator(o);
    Form1->RotatorPresets[0].Azimuth = 400; // no range test
    Form1->RotatorPresets[0].Elevation = 95;
    Form19->PresetClick(0);
    EXPECT_EQ(pstRotator->Received(),
              (Datagrams{Stop, Stop, ElQ, AzQ, ElQ, AzQ, Stop, AzQ, "<PST><AZIMUTH>400</AZIMUTH></PST>", ElQ,
                         "<PST><ELEVATION>95</ELEVATION></PST>"}));
}

TEST_F(SkyExplorer, PresetResetThenApplyAndABadNumber) {
    openWithPstRotator();
    Form27->ResetClick(1);
    EXPECT_EQ(Form19->Button18->text(), "NA");
    EXPECT_FALSE(Form19->Button18->isEnabled());
    EXPECT_EQ(Form27->AzimuthEdits[1]->text(), "0.0");
    Form27->ApplyClick(1);
    EXPECT_EQ(Form1->RotatorPresets[1].Name, "NA");
    EXPECT_EQ(Form1->RotatorPresets[1].Azimuth, 0);
    EXPECT_TRUE(Form19->Button18->isEnabled());
    // An empty elevation: the error reaches the exception box through the
    // button's guard; the name and azimuth are already stored.
    Form27->NameEdits[2]->setText("West");
    Form27->AzimuthEdits[2]->setText("270");
    Form27->ElevationEdits[2]->setText("");
    Form27->ApplyButtons[2]->click();
    ASSERT_FALSE(dialogs->entries.empty());
    EXPECT_EQ(dialogs->entries.back().kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_EQ(Form19->Button19->text(), "West");
    EXPECT_EQ(Form1->RotatorPresets[2].Azimuth, 270.0f);
    EXPECT_EQ(Form1->RotatorPresets[2].Enabled, 0);
}

TEST_F(SkyExplorer, CloseSendsStopFourTimesAndTheCloseBoxTwice) {
    openWithPstRotator();
    Form19->Button6Click();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Stop, Stop, Stop}));
    EXPECT_FALSE(Form19->Rotator->On());
    EXPECT_EQ(Form1->SkyExplorerOpen, 0);
    EXPECT_TRUE(Form1->Button18->isEnabled());
    Form1->Button18Click();
    pstRotator->Received();
    Form19->Close();
    EXPECT_EQ(pstRotator->Received(), (Datagrams{Stop, Stop}));
}

TEST_F(SkyExplorer, NamesToggleAndSizeLevels) {
    createAllWindows();
    Form1->Button18Click();
    Form19->Button11Click();
    EXPECT_TRUE(Form19->NameLabels[0]->isHidden());
    EXPECT_EQ(Form19->Button11->text(), "Show targets names");
    Form19->Button11Click();
    EXPECT_FALSE(Form19->NameLabels[0]->isHidden());
    EXPECT_EQ(Form19->Button11->text(), "Hide targets names");
    Form19->Button1Click(); // "+" at level 0 does nothing
    EXPECT_EQ(Form1->Form19SizeSteps, 0);
    Form19->Button2Click();
    Form19->Button2Click();
    EXPECT_EQ(Form1->Form19SizeSteps, 1);
    EXPECT_EQ(Form19->SkyMap().width, 810);
    EXPECT_TRUE(Form19->Image1->isHidden());
    EXPECT_FALSE(Form19->Image12->isHidden());
    EXPECT_EQ(Form19->Image12->size(), QSize(815, 408));
    Form19->Button1Click();
    EXPECT_EQ(Form19->SkyMap().width, 1081);
    EXPECT_EQ(Form19->Image1->size(), QSize(1081, 541));
}

TEST_F(SkyExplorer, ObjectsArePlacedFromTheirSkyPositions) {
    createAllWindows();
    Form1->Button18Click();
    // 3C273 at "12:29:06", +2.0524: column 1081/2 + ..., name label 70 left
    // and 10 up of its marker.
    const station::sky::MapPixel p = station::sky::skyToImagePosition("12:29:06", 2.0524f, station::sky::LargeMap);
    EXPECT_EQ(Form19->Markers[7]->pos(), QPoint(*p.x, p.y));
    EXPECT_EQ(Form19->NameLabels[7]->pos(), QPoint(*p.x - 70, p.y - 10));
}

TEST_F(SkyExplorer, HelpPictureComesToTheFrontOnce) {
    createAllWindows();
    Form19->Button12Click();
    Form19->Button12Click();
    EXPECT_TRUE(Form16->isVisible());
    EXPECT_EQ(Form16->Image1->pixmap().size(), QSize(974, 549));
}

TEST_F(SkyExplorer, LoggerSavesItsLinesWholeAndCopiesThem) {
    createAllWindows();
    EXPECT_EQ(Form43->Lines(), QStringList{"Memo1"});
    Form43->Button2Click();
    EXPECT_EQ(platform::readFileBytes((QDir::currentPath() + "/logger.txt").toStdString()), std::string("Memo1\r\n"));
    Form43->ClearLines();
    Form43->Button1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    Form43->AddLine("12:00:01 - Az 10");
    Form43->AddLine("12:00:02 - Az 11");
    Form43->Button1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12:00:01 - Az 10\r\n12:00:02 - Az 11");
    Form43->Button2Click();
    EXPECT_EQ(platform::readFileBytes((QDir::currentPath() + "/logger.txt").toStdString()),
              std::string("12:00:01 - Az 10\r\n12:00:02 - Az 11\r\n"));
}
