#include "support/StationFixture.h"

#include "platform/core/ExitRequest.h"
#include "platform/core/Errors.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/Unit1.h"
#include "station/core/Unit13.h"
#include "station/mapping/Unit23.h"
#include "station/mapping/Unit9.h"
#include "station/measurement/Unit100.h"
#include "station/measurement/Unit6.h"
#include "station/sky/Unit19.h"
#include "station/sky/Unit21.h"
#include "station/sky/Unit28.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest/QTest>

using testsupport::StationFixture;

namespace {

const QByteArray Stop = "<PST><STOP>1</STOP></PST>";
const QByteArray Track0 = "<PST><TRACK>0</TRACK></PST>";
const QByteArray AzQ = "<PST>AZ?</PST>";
const QByteArray ElQ = "<PST>EL?</PST>";

QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

} // namespace

class Launchers : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        createAllWindows();
        dialogs->entries.clear();
        rotatorCommands();
    }

    bool skyLinkOn() const {
        return Form19->Rotator->Client().Active() && Form19->Rotator->Client().BroadcastEnabled() &&
               Form19->Rotator->Server().Active() && Form19->Rotator->Server().BroadcastEnabled();
    }
    bool skyLinkOff() const {
        return !Form19->Rotator->Client().Active() && !Form19->Rotator->Client().BroadcastEnabled() &&
               !Form19->Rotator->Server().Active() && !Form19->Rotator->Server().BroadcastEnabled();
    }
    bool horizonLinkOn() const {
        return Form23->Rotator->Client().Active() && Form23->Rotator->Client().BroadcastEnabled() &&
               Form23->Rotator->Server().Active() && Form23->Rotator->Server().BroadcastEnabled();
    }
    bool horizonLinkOff() const {
        return !Form23->Rotator->Client().Active() && !Form23->Rotator->Client().BroadcastEnabled() &&
               !Form23->Rotator->Server().Active() && !Form23->Rotator->Server().BroadcastEnabled();
    }

    void pressExit() {
        try {
            Form1->Button2Click();
            ADD_FAILURE() << "EXIT returned";
        } catch (const platform::ExitRequest& e) {
            EXPECT_EQ(e.code, 0);
        }
    }
};

// ---------------------------------------------------------------- EXIT

TEST_F(Launchers, ExitStopsEveryWorkerAndSendsFiveStops) {
    Form1->Timer1->setInterval(5); // as while a measurement runs
    pressExit();
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(5, Stop));
    for (const station::Flag* f : {&Form1->StopRequest, &Form1->StopCapture, &Form1->AbortScan, &Form1->StopPlot,
                                   &Form1->StopTimeMarker, &Form1->StopFft, &Form1->StopHorizon,
                                   &Form1->StopHorizonSpare, &Form1->StopFlashRead})
        EXPECT_EQ(*f, 1);
    EXPECT_EQ(Form1->Timer1->interval(), 0);
    EXPECT_EQ(Form1->HorizonWindowOpen, 0);
    EXPECT_TRUE(skyLinkOff());
    EXPECT_TRUE(horizonLinkOff());
    EXPECT_TRUE(dialogs->entries.empty());
}

TEST_F(Launchers, ExitWithBothRotatorWindowsOpenedSwitchesBothLinksOff) {
    Form1->Button21Click();
    Form23->Close();
    Form1->Button18Click();
    ASSERT_TRUE(skyLinkOn());
    Form19->Timer1->setInterval(1000);
    rotatorCommands();
    pressExit();
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(5, Stop));
    EXPECT_TRUE(skyLinkOff());
    EXPECT_TRUE(horizonLinkOff());
    EXPECT_EQ(Form19->Timer1->interval(), 0);
    EXPECT_FALSE(Form23->isVisible());
}

// ---------------------------------------------------------------- Sky explorer

TEST_F(Launchers, SkyExplorerOpensWithItsLinkAndAnEmptyTarget) {
    Form23->Rotator->Switch(true);
    Form19->Timer1->setInterval(1000);
    Form19->RadioGroup1->setItemIndex(2);
    for (platform::TEdit* e : {Form19->Edit9, Form19->Edit10, Form19->Edit11, Form19->Edit12, Form19->Edit13,
                               Form19->Edit14})
        e->setText(QStringLiteral("1.0"));
    Form19->Label19->setText(QStringLiteral("Moon"));
    Form19->Label26->setText(QStringLiteral("Auto"));
    platform::setPanelColor(Form19->Shape1, platform::LampRed);
    rotatorCommands();

    Form1->Button18Click();

    EXPECT_EQ(Form1->SkyExplorerOpen, 1);
    EXPECT_EQ(Form1->SkyExplorerUnopened, 0);
    EXPECT_FALSE(Form1->Button21->isEnabled());
    EXPECT_FALSE(Form1->Button18->isEnabled());
    EXPECT_FALSE(Form1->Button19->isEnabled());
    EXPECT_TRUE(Form1->Button13->isEnabled());
    EXPECT_TRUE(skyLinkOn());
    EXPECT_TRUE(horizonLinkOff());
    EXPECT_FALSE(Form6->Button18->isEnabled());
    EXPECT_EQ(Form19->PstRotatorActive, 0);
    EXPECT_EQ(Form19->Timer1->interval(), 0);
    EXPECT_EQ(Form19->RadioGroup1->ItemIndex(), -1);
    EXPECT_EQ(Form19->Label19->text(), "Tracking target");
    for (platform::TEdit* e : {Form19->Edit9, Form19->Edit10, Form19->Edit11, Form19->Edit12, Form19->Edit13,
                               Form19->Edit14})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(Form19->Label26->text(), "Manual");
    EXPECT_EQ(platform::panelColor(Form19->Shape1), platform::LampGreen);
    for (QPushButton* b : {Form19->Button3, Form19->Button4, Form19->Button13, Form19->Button14, Form19->Button15,
                           Form19->Button16})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(Form19->isVisible());
    // The show handler's queries, tracking off first.
    EXPECT_EQ(rotatorCommands(), (std::vector<QByteArray>{Track0, ElQ, AzQ}));
}

TEST_F(Launchers, SkyExplorerFindsARunningPstRotatorButLeavesTrackDisabled) {
    setRunningProcesses({"systemd", "PstRotator.exe"});
    Form1->Button18Click();
    EXPECT_EQ(Form19->PstRotatorActive, 1);
    EXPECT_FALSE(Form19->Button3->isEnabled());
    EXPECT_FALSE(Form6->Button18->isEnabled());
}

TEST_F(Launchers, SkyExplorerShowsTheRotatorsAnswers) {
    Form1->Button18Click();
    sendRotatorAnswer("AZ:123.40\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return Form19->Edit13->text() == "123.4"; }, 10000));
    sendRotatorAnswer("AZ:abc\r");
    sendRotatorAnswer("  EL:-2  ");
    EXPECT_TRUE(QTest::qWaitFor([] { return Form19->Edit10->text() == "-2"; }, 10000));
    EXPECT_EQ(Form19->Edit13->text(), "123.4");
}

TEST_F(Launchers, SkyExplorerThatCannotBindGivesTheButtonsBack) {
    Form9->Rotator->Switch(true);
    try {
        Form1->Button18Click();
        FAIL() << "the sky explorer opened";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Could not bind socket. Address and port are already in use.");
    }
    EXPECT_EQ(Form1->SkyExplorerOpen, 0);
    for (QPushButton* b : {Form1->Button21, Form1->Button18, Form1->Button19}) EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(Form19->Rotator->Server().Active());
    EXPECT_FALSE(Form19->isVisible());
    EXPECT_TRUE(Form9->Rotator->Server().Active());
}

TEST_F(Launchers, SkyExplorerCloseGivesTheButtonsBack) {
    Form1->Button18Click();
    Form1->Button13->setEnabled(false);
    rotatorCommands();
    Form19->close();
    EXPECT_EQ(Form1->SkyExplorerOpen, 0);
    EXPECT_TRUE(skyLinkOff());
    for (QPushButton* b : {Form1->Button21, Form1->Button18, Form1->Button19, Form1->Button13, Form6->Button18})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(2, Stop));
}

TEST_F(Launchers, SkyExplorerCloseDuringAMeasurementKeepsBandExplorerDisabled) {
    Form1->Button18Click();
    Form1->NoisePlotRunning = 1;
    Form19->close();
    EXPECT_FALSE(Form1->Button13->isEnabled());
    EXPECT_TRUE(Form1->Button18->isEnabled());
}

// ---------------------------------------------------------------- Noise Horizon

TEST_F(Launchers, NoiseHorizonWithoutPstRotatorDisablesMapping) {
    Form6->show();
    Form100->show();
    Form23->ProgressBar1->setValue(20);
    Form1->StopCapture = 1;
    Form1->StopRequest = 1;

    Form1->Button21Click();

    ASSERT_EQ(dialogs->texts(), std::vector<QString>{QStringLiteral(
                                    "Please be sure to read the information on this function \nreported on the visual manual.")});
    EXPECT_TRUE(Form23->Label17->isVisibleTo(Form23));
    EXPECT_FALSE(Form23->Label18->isVisibleTo(Form23));
    EXPECT_FALSE(Form23->Button9->isEnabled());
    EXPECT_FALSE(Form23->Button8->isEnabled());
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_FALSE(Form100->isVisible());
    EXPECT_EQ(Form23->ProgressBar1->value(), 0);
    EXPECT_TRUE(horizonLinkOn());
    EXPECT_EQ(Form1->StopCapture, 0);
    EXPECT_EQ(Form1->StopRequest, 0);
    EXPECT_EQ(Form1->HorizonWindowOpen, 1);
    for (QPushButton* b : {Form1->Button1, Form1->Button18, Form1->Button19, Form1->Button13, Form1->Button21})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(Form23->Edit7->text(), "Ready");
    EXPECT_TRUE(Form23->isVisible());
    EXPECT_EQ(rotatorCommands(), (std::vector<QByteArray>{AzQ, ElQ}));
}

TEST_F(Launchers, NoiseHorizonWithPstRotatorEnablesMapping) {
    setRunningProcesses({"PstRotator.exe"});
    Form19->Button9Click();
    Form1->Button21Click();
    EXPECT_TRUE(Form23->Label18->isVisibleTo(Form23));
    EXPECT_FALSE(Form23->Label17->isVisibleTo(Form23));
    EXPECT_TRUE(Form23->Button9->isEnabled());
    EXPECT_TRUE(Form23->Button8->isEnabled());
}

TEST_F(Launchers, NoiseHorizonLeavesTheSkyExplorersLinkAsItIs) {
    Form19->Rotator->Switch(false);
    Form1->Button21Click();
    EXPECT_TRUE(skyLinkOff());
    EXPECT_TRUE(horizonLinkOn());
}

TEST_F(Launchers, NoiseHorizonThatCannotBindStopsAtTheLink) {
    Form9->Rotator->Switch(true);
    EXPECT_THROW(Form1->Button21Click(), platform::Exception);
    EXPECT_FALSE(Form23->Rotator->Server().Active());
    EXPECT_FALSE(Form23->isVisible());
    EXPECT_TRUE(Form1->Button21->isEnabled());
}

namespace {
struct StepCase {
    float step;
    int radio; // 0..5, -1 for none
    int samples;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << "step " << c.step; }
class NoiseHorizonStep : public Launchers, public ::testing::WithParamInterface<StepCase> {};
} // namespace

TEST_P(NoiseHorizonStep, SavedStepChecksItsButton) {
    const StepCase c = GetParam();
    Form1->HorizonStep = c.step;
    Form23->Edit14->clear();
    Form1->Button21Click();
    QRadioButton* radios[] = {Form23->RadioButton1, Form23->RadioButton2, Form23->RadioButton3,
                              Form23->RadioButton4, Form23->RadioButton5, Form23->RadioButton6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(radios[i]->isChecked(), i == c.radio) << i;
    if (c.radio >= 0) {
        EXPECT_EQ(Form23->NumberOfSamples, c.samples);
        EXPECT_EQ(Form23->Edit14->text(), QString::number(c.samples));
    } else {
        EXPECT_TRUE(Form23->Edit14->text().isEmpty());
    }
}

// Sample counts for azimuth 0..359 and elevation 0..90:
// int((359 / s + 1) * (90 / s + 1)), worked out by hand.
INSTANTIATE_TEST_SUITE_P(Steps, NoiseHorizonStep,
                         ::testing::Values(StepCase{1, 0, 32760}, StepCase{2, 1, 8303}, StepCase{3, 2, 3740},
                                           StepCase{4, 3, 2132}, StepCase{5, 4, 1383}, StepCase{10, 5, 369},
                                           StepCase{7, -1, 0}, StepCase{0.5f, -1, 0}));

TEST_F(Launchers, NoiseHorizonCloseGivesTheButtonsBack) {
    Form1->Button21Click();
    rotatorCommands();
    Form23->close();
    EXPECT_TRUE(horizonLinkOff());
    EXPECT_EQ(Form1->HorizonWindowOpen, 0);
    for (QPushButton* b : {Form1->Button1, Form1->Button18, Form1->Button19, Form1->Button13, Form1->Button21,
                           Form23->Button9})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    for (const station::Flag* f : {&Form1->StopCapture, &Form1->StopHorizon, &Form1->StopHorizonSpare,
                                   &Form1->StopFlashRead})
        EXPECT_EQ(*f, 1);
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(2, Stop));
}

// ---------------------------------------------------------------- 3D scan close

TEST_F(Launchers, ScanWindowCloseWorksWhenItWasNeverOpened) {
    Form9->Rotator->Switch(true);
    Form1->Button18->setEnabled(false);
    Form9->Label7->setText(QStringLiteral("Damping"));
    Form9->Button7Click();
    EXPECT_FALSE(Form9->Rotator->Client().Active());
    EXPECT_FALSE(Form9->Rotator->Server().Active());
    EXPECT_TRUE(Form1->Button18->isEnabled());
    EXPECT_EQ(Form9->Label7->text(), "Idle");
    EXPECT_FALSE(Form6->Button18->isEnabled()); // PstRotator not running
    // Its own two stops, then the close handler's two.
    EXPECT_EQ(rotatorCommands(), std::vector<QByteArray>(4, Stop));
}

// ---------------------------------------------------------------- RX chain

TEST_F(Launchers, RxChainCalculatorGetsTheSavedInputs) {
    Form1->TSky = 2.4;
    Form1->Bandwidth = 1e-7;
    Form28->Edit12->setText(QStringLiteral("stale"));
    Form28->Edit21->setText(QStringLiteral("stale"));
    Form28->Button3->setEnabled(true);
    Form1->Button22Click();
    const QStringList want = {"5", "69", "1303", "0.1", "0.23", "38", "0.5", "4", "2.4", "10", "1E-7"};
    platform::TEdit* inputs[] = {Form28->Edit1, Form28->Edit2, Form28->Edit3, Form28->Edit4,
                                 Form28->Edit5, Form28->Edit6, Form28->Edit7, Form28->Edit8,
                                 Form28->Edit9, Form28->Edit10, Form28->Edit11};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(inputs[i]->text(), want[i]) << i;
    EXPECT_TRUE(Form28->Edit12->text().isEmpty());
    EXPECT_TRUE(Form28->Edit21->text().isEmpty());
    EXPECT_FALSE(Form28->Button3->isEnabled());
    EXPECT_TRUE(Form28->isVisible());
}

// ---------------------------------------------------------------- Rev. History

TEST_F(Launchers, RevisionHistoryIsCentredFirstAndThenStaysWhereLeft) {
    Form13->move(3, 4); // a saved position
    Form1->Button10Click();
    ASSERT_TRUE(Form13->isVisible());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((Form13->geometry().center() - screenCentre).manhattanLength(), 2);

    Form13->move(40, 50);
    Form1->Button10Click(); // already visible: nothing changes
    EXPECT_EQ(Form13->pos(), QPoint(40, 50));
    Form13->hide();
    Form1->Button10Click();
    EXPECT_TRUE(Form13->isVisible());
    EXPECT_EQ(Form13->pos(), QPoint(40, 50));
}

// ---------------------------------------------------------------- Enter location

TEST_F(Launchers, EnterLocationShowsTheLocationWindow) {
    Form1->Button19Click();
    EXPECT_TRUE(Form21->isVisible());
}

// ---------------------------------------------------------------- viewer and manual

class ProgramFolderLaunchers : public Launchers {
protected:
    void SetUp() override {
        Launchers::SetUp();
        // The folder list drives the current folder; the file list follows it.
        if (Form1->DirectoryListBox1->FileList() != Form1->FileListBox1)
            Form1->DirectoryListBox1->setFileList(Form1->FileListBox1);
        ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("data")));
        dataDir = QDir(programDir()).filePath(QStringLiteral("data"));
        QFile(QDir(dataDir).filePath(QStringLiteral("a.nsm"))).open(QIODevice::WriteOnly);
        Form1->DataDir = dataDir.toStdString();
        Form1->FileListBox1->setDirectory(dataDir);
        Form1->FileListBox1->setCurrentRow(0);
    }
    void touch(const QString& name) { QFile(QDir(programDir()).filePath(name)).open(QIODevice::WriteOnly); }
    void expectDataFolderAgain() {
        EXPECT_EQ(canonical(QDir::currentPath()), canonical(dataDir));
        EXPECT_EQ(canonical(Form1->FileListBox1->Directory()), canonical(dataDir));
        EXPECT_TRUE(Form1->FileListBox1->FileName().isEmpty());
    }
    QString dataDir;
};

TEST_F(ProgramFolderLaunchers, ViewerStartsFromTheProgramFolder) {
    touch(QStringLiteral("Terrazoom"));
    Form1->Button12Click();
    ASSERT_EQ(launcher->calls.size(), 1u);
    EXPECT_EQ(launcher->calls[0].kind, platform::RecordingLauncher::Kind::Program);
    EXPECT_EQ(launcher->calls[0].path, QDir(programDir()).absoluteFilePath(QStringLiteral("Terrazoom")));
    EXPECT_EQ(canonical(launcher->calls[0].currentFolder), canonical(programDir()));
    EXPECT_TRUE(dialogs->entries.empty());
    expectDataFolderAgain();
}

TEST_F(ProgramFolderLaunchers, MissingViewerIsReported) {
    Form1->Button12Click();
    EXPECT_TRUE(launcher->calls.empty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text,
              "The 3D data analyzer (Terrazoom) could not be started:\n" +
                  QDir::toNativeSeparators(QDir(programDir()).absoluteFilePath(QStringLiteral("Terrazoom"))) +
                  " was not found.");
    expectDataFolderAgain();
}

TEST_F(ProgramFolderLaunchers, ViewerThatDoesNotStartIsReported) {
    touch(QStringLiteral("Terrazoom"));
    launcher->succeed = false;
    Form1->Button12Click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("The 3D data analyzer (Terrazoom) could not be started:\n"));
    expectDataFolderAgain();
}

TEST_F(ProgramFolderLaunchers, ManualOpensFromTheProgramFolder) {
    touch(QStringLiteral("SarvenholtManual.pdf"));
    Form1->Button14Click();
    ASSERT_EQ(launcher->calls.size(), 1u);
    EXPECT_EQ(launcher->calls[0].kind, platform::RecordingLauncher::Kind::Document);
    EXPECT_EQ(launcher->calls[0].path, QDir(programDir()).absoluteFilePath(QStringLiteral("SarvenholtManual.pdf")));
    EXPECT_EQ(canonical(launcher->calls[0].currentFolder), canonical(programDir()));
    EXPECT_TRUE(dialogs->entries.empty());
    expectDataFolderAgain();
}

TEST_F(ProgramFolderLaunchers, MissingManualOrPdfReaderIsReported) {
    Form1->Button14Click();
    EXPECT_TRUE(launcher->calls.empty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("The manual could not be opened:\n"));
    EXPECT_TRUE(dialogs->entries[0].text.endsWith("SarvenholtManual.pdf was not found."));
    expectDataFolderAgain();

    touch(QStringLiteral("SarvenholtManual.pdf"));
    launcher->succeed = false;
    Form1->Button14Click();
    ASSERT_EQ(dialogs->entries.size(), 2u);
    EXPECT_TRUE(dialogs->entries[1].text.contains("no program is set up to show PDF files"));
}

// A start from another folder: its files named like the station's own are
// never taken for them.
class StartedElsewhere : public StationFixture {
protected:
    void SetUp() override {
        ownDir = QCoreApplication::applicationDirPath();
        settingsInOwnDir = QDir(ownDir).filePath(QStringLiteral("SarvenholtDB.txt"));
        ownSettingsBefore = QFile::exists(settingsInOwnDir);
        for (const char* name : {"Terrazoom", "SarvenholtManual.pdf", "SarvenholtDB.txt"}) {
            QFile f(elsewhere.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(std::string_view(name) == "SarvenholtDB.txt" ? "NOT OURS\r\n" : "#!/bin/sh\n");
        }
        QFile::setPermissions(elsewhere.filePath(QStringLiteral("Terrazoom")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test executable's own folder.
        changeServices([](platform::Services& s) { s.programFolder.reset(); });
        ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    }
    void TearDown() override {
        destroyWindows();
        // "Save settings" wrote into the executable's folder.
        if (!ownSettingsBefore) QFile::remove(settingsInOwnDir);
    }
    QTemporaryDir elsewhere;
    QString ownDir, settingsInOwnDir;
    bool ownSettingsBefore = false;
};

TEST_F(StartedElsewhere, UsesTheExecutablesFolder) {
    ASSERT_FALSE(ownSettingsBefore) << "a settings file lies beside the test program";
    new TForm1(nullptr); // reads no settings file: the one here is not ours
    EXPECT_EQ(QString::fromStdString(Form1->ProgramDir), ownDir);
    for (const auto& entry : dialogs->entries) EXPECT_FALSE(entry.text.contains("corrupted")) << entry.text.toStdString();
    dialogs->entries.clear();

    // The viewer and the manual are looked for beside the executable only.
    const QString viewer = QDir(ownDir).absoluteFilePath(QStringLiteral("Terrazoom"));
    const QString manual = QDir(ownDir).absoluteFilePath(QStringLiteral("SarvenholtManual.pdf"));
    Form1->Button12Click();
    Form1->Button14Click();
    QStringList used;
    for (const auto& call : launcher->calls) used << call.path;
    for (const auto& entry : dialogs->entries) used << entry.text;
    ASSERT_EQ(used.size(), 2);
    EXPECT_TRUE(used[0] == viewer || used[0].contains(QDir::toNativeSeparators(viewer) + " was not found"))
        << used[0].toStdString();
    EXPECT_TRUE(used[1] == manual || used[1].contains(QDir::toNativeSeparators(manual) + " was not found"))
        << used[1].toStdString();
    for (const QString& u : used) EXPECT_FALSE(u.contains(elsewhere.path())) << u.toStdString();

    // "Save settings" (also run by "3D data analyzer") writes beside the
    // executable and leaves the other folder's file alone.
    EXPECT_TRUE(QFile::exists(settingsInOwnDir));
    QFile other(elsewhere.filePath(QStringLiteral("SarvenholtDB.txt")));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "NOT OURS\r\n");
}
