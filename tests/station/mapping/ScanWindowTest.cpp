// The 3D scan window wired to the station: its read-backs from the link, the
// list checks, GO's refusals and the outside viewer.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/Unit1.h"
#include "station/mapping/Unit9.h"
#include "station/measurement/Unit6.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

using testsupport::StationFixture;

namespace {

class ScanWindow : public StationFixture {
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

TEST_F(ScanWindow, OpensAskingWhereTheRotatorStands) {
    Form6->Button18Click();
    EXPECT_TRUE(Form9->isVisible());
    EXPECT_EQ(Form9->Edit8->text(), "180");
    EXPECT_EQ(Form9->Edit9->text(), "45");
    const auto sent = rotatorCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), QByteArray("<PST>AZ?</PST>")), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), QByteArray("<PST>EL?</PST>")), sent.end());
    EXPECT_TRUE(Form9->RadioButton1->isChecked());
    Form9->Button7Click();
}

TEST_F(ScanWindow, AnswersOfAnyWellFormedLengthAreTaken) {
    Form6->Button18Click();
    // Two decimals and 100 degrees or more: ten characters in all.
    sendRotatorAnswer("AZ:172.93\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return Form9->ReadBacks.text(false) == "172.93"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([] { return Form9->Edit8->text() == "172.93"; }, 10000));
    sendRotatorAnswer("EL:45.0\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return Form9->ReadBacks.text(true) == "45"; }, 10000));
    // Not answers: the read-backs keep their values.
    sendRotatorAnswer("AZ:abc\r");
    sendRotatorAnswer(" X");
    sendRotatorAnswer("EL:7\r");
    EXPECT_TRUE(QTest::qWaitFor([] { return Form9->ReadBacks.text(true) == "7"; }, 10000));
    EXPECT_EQ(Form9->ReadBacks.text(false), "172.93");
    Form9->Button7Click();
}

TEST_F(ScanWindow, ListChecks) {
    Form9->ComboBox6->setItemIndex(10);
    Form9->ComboBox6Change();
    Form1->ScanAzMaxIndex = 30;
    Form9->ComboBox7->setItemIndex(5);
    Form9->ComboBox7Change();
    Form9->ComboBox7->setItemIndex(10);
    Form9->ComboBox7Change();
    EXPECT_EQ(messages(), (std::vector<QString>{"Error : Max  azimuth cannot be higher than Min Azimuth",
                                                "Error : Max  azimuth cannot equal to Min Azimuth"}));
    EXPECT_EQ(Form9->ComboBox7->ItemIndex(), 30);
    EXPECT_EQ(Form1->ScanAzMaxIndex, 30);
    Form9->ComboBox1->setItemIndex(1);
    Form9->ComboBox1Change();
    EXPECT_EQ(Form1->ScanDampingMs, 300);
}

TEST_F(ScanWindow, GoRefusedAtTheAzimuthLimit) {
    Form6->Button18Click();
    Form1->ScanAzMaxIndex = 18; // 180 < 180 + 2 x 5
    Form1->ScanStep = 5.0f;
    Form9->Button9Click();
    EXPECT_EQ(messages(), (std::vector<QString>{"Sarvenholt Error:\nMax Azimuth for search exceeds Max azimuth limit"}));
    EXPECT_TRUE(Form9->Button9->isEnabled());
    EXPECT_FALSE(Form9->Scanning());
    // The measurement runs for the scan to come.
    EXPECT_EQ(Form1->NoisePlotRunning, 1);
    Form1->Button3Click();
    Form9->Button7Click();
}

TEST_F(ScanWindow, OutsideViewerMissingIsReported) {
    Form9->Button6Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("The outside 3D viewer gridvane.exe")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("was not found")) << messages()[0].toStdString();
    EXPECT_TRUE(launcher->calls.empty());
}

TEST_F(ScanWindow, SaveReadingsWritesTheScanFileIntoTheChosenFolder) {
    Form9->ScanStartStamp = "031224_0905";
    Form9->ScanEndStamp = "031224_0931";
    Form9->LastResult.readingsDb.fill(21.5);
    Form9->Edit1->setText("Moon");
    Form9->Button5Click();
    EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
    const QString folder = Form1->DirectoryListBox1->Directory();
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("Moon_031224_0905.nsm")).isFile());
    EXPECT_EQ(Form9->ScanFileName, "Moon_031224_0905.nsm");

    Form9->Edit1->setText("../Moon");
    Form9->Button5Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("ERROR : ")) << messages()[0].toStdString();
}
