// The 3D scan window wired to the station: its read-backs from the link, the
// list checks, GO's refusals and the outside viewer.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/PlotWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

using testsupport::StationFixture;

namespace {

class ScanWindowTest : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        setRunningProcesses({"PstRotator.exe"});
        createAllWindows();
        dialogs->entries.clear();
        rotatorCommands();
    }
    std::vector<QString> messages() const {
        std::vector<QString> out;
        for (const auto& e : dialogs->entries) out.push_back(e.text);
        return out;
    }
};

} // namespace

TEST_F(ScanWindowTest, OpensAskingWhereTheRotatorStands) {
    plotWindow->onViewerClicked();
    EXPECT_TRUE(scanWindow->isVisible());
    EXPECT_EQ(scanWindow->currentAzimuthEdit->text(), "180");
    EXPECT_EQ(scanWindow->currentElevationEdit->text(), "45");
    const auto sent = rotatorCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), QByteArray("<PST>AZ?</PST>")), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), QByteArray("<PST>EL?</PST>")), sent.end());
    EXPECT_TRUE(scanWindow->noiseDumpOption->isChecked());
    scanWindow->onCloseClicked();
}

TEST_F(ScanWindowTest, AnswersOfAnyWellFormedLengthAreTaken) {
    plotWindow->onViewerClicked();
    // Two decimals and 100 degrees or more: ten characters in all.
    sendRotatorAnswer("AZ:172.93\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->ReadBacks.text(false) == "172.93"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->currentAzimuthEdit->text() == "172.93"; }, 10000));
    sendRotatorAnswer("EL:45.0\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->ReadBacks.text(true) == "45"; }, 10000));
    // Not answers: the read-backs keep their values.
    sendRotatorAnswer("AZ:abc\r");
    sendRotatorAnswer(" X");
    sendRotatorAnswer("EL:7\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return scanWindow->ReadBacks.text(true) == "7"; }, 10000));
    EXPECT_EQ(scanWindow->ReadBacks.text(false), "172.93");
    scanWindow->onCloseClicked();
}

TEST_F(ScanWindowTest, ListChecks) {
    scanWindow->azimuthMinCombo->setItemIndex(10);
    scanWindow->onAzimuthMinChanged();
    mainWindow->ScanAzMaxIndex = 30;
    scanWindow->azimuthMaxCombo->setItemIndex(5);
    scanWindow->onAzimuthMaxChanged();
    scanWindow->azimuthMaxCombo->setItemIndex(10);
    scanWindow->onAzimuthMaxChanged();
    EXPECT_EQ(messages(), (std::vector<QString>{"Error : Max  azimuth cannot be higher than Min Azimuth",
                                                "Error : Max  azimuth cannot equal to Min Azimuth"}));
    EXPECT_EQ(scanWindow->azimuthMaxCombo->ItemIndex(), 30);
    EXPECT_EQ(mainWindow->ScanAzMaxIndex, 30);
    scanWindow->dampingCombo->setItemIndex(1);
    scanWindow->onDampingChanged();
    EXPECT_EQ(mainWindow->ScanDampingMs, 300);
}

TEST_F(ScanWindowTest, GoRefusedAtTheAzimuthLimit) {
    plotWindow->onViewerClicked();
    mainWindow->ScanAzMaxIndex = 18; // 180 < 180 + 2 x 5
    mainWindow->ScanStep = 5.0f;
    scanWindow->onGoClicked();
    EXPECT_EQ(messages(), (std::vector<QString>{"Sarvenholt Error:\nMax Azimuth for search exceeds Max azimuth limit"}));
    EXPECT_TRUE(scanWindow->goButton->isEnabled());
    EXPECT_FALSE(scanWindow->Scanning());
    // The measurement runs for the scan to come.
    EXPECT_EQ(mainWindow->NoisePlotRunning, 1);
    mainWindow->onStopNoisePlotClicked();
    scanWindow->onCloseClicked();
}

TEST_F(ScanWindowTest, OutsideViewerMissingIsReported) {
    scanWindow->onViewerClicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("The outside 3D viewer gridvane.exe")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("was not found")) << messages()[0].toStdString();
    EXPECT_TRUE(launcher->calls.empty());
}

TEST_F(ScanWindowTest, SaveReadingsWritesTheScanFileIntoTheChosenFolder) {
    scanWindow->ScanStartStamp = "031224_0905";
    scanWindow->ScanEndStamp = "031224_0931";
    scanWindow->LastResult.readingsDb.fill(21.5);
    scanWindow->targetNameEdit->setText("Moon");
    scanWindow->onSaveReadingsClicked();
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    const QString folder = mainWindow->folderList->Directory();
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("Moon_031224_0905.nsm")).isFile());
    EXPECT_EQ(scanWindow->ScanFileName, "Moon_031224_0905.nsm");

    scanWindow->targetNameEdit->setText("../Moon");
    scanWindow->onSaveReadingsClicked();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("ERROR : ")) << messages()[0].toStdString();
}
