// The receive-chain calculator, its formula pictures and the noise prediction
// window (opened directly: no control of the station opens it), with the
// solar flux download against a real FTP server on the loopback address.
#include "support/StationFixture.h"

#include "Fixtures.h"
#include "FtpTestServer.h"

#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/PictureForm.h"
#include "station/core/Unit1.h"
#include "station/sky/SolarFluxDownload.h"
#include "station/sky/Unit28.h"
#include "station/sky/Unit30.h"
#include "station/sky/Unit31.h"
#include "station/sky/Unit32.h"
#include "station/sky/Unit33.h"
#include "station/sky/Unit34.h"
#include "station/sky/Unit35.h"
#include "station/sky/Unit36.h"
#include "station/sky/Unit37.h"
#include "station/sky/Unit38.h"
#include "station/sky/Unit39.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

using testsupport::noiseFixture;
using testsupport::skyTestFile;

namespace {

QString picture(const char* format, double value) { return QString::fromStdString(platform::FormatFloat(format, value)); }

class RxChainWindows : public testsupport::StationFixture {
protected:
    void SetUp() override {
        setInternet(true);
        createAllWindows();
        dialogs->entries.clear();
    }
    void TearDown() override {
        station::setSolarFluxSource(std::nullopt);
        destroyWindows();
    }
    // The calculator opened from the main window and run on its start values.
    void calculate(const QString& frequencyMhz = QStringLiteral("1303")) {
        Form1->Button22Click();
        Form28->Edit3->setText(frequencyMhz);
        Form28->Button2Click();
    }
    static std::string copyPath() { return QDir::current().filePath(QStringLiteral("SunFlowNoaa.txt")).toStdString(); }
    static QString cell(int row, int col) { return Form30->StringGrid1->item(row, col)->text(); }
    static void useServer(int port, const std::string& directory) {
        station::SolarFluxSource s;
        s.host = "127.0.0.1";
        s.port = port;
        s.directory = directory;
        s.fileName = "rad.txt";
        s.password = " guest@noaa.gov ";
        s.connectTimeoutMs = 1000;
        s.totalTimeoutMs = 1500;
        station::setSolarFluxSource(s);
    }
    // Presses the download button and waits until the window leaves "Downloading".
    void download() {
        Form30->Button3Click();
        EXPECT_EQ(Form30->Button3->text(), QStringLiteral("Downloading"));
        EXPECT_FALSE(Form30->Button4->isEnabled());
        EXPECT_FALSE(Form30->Button3->isEnabled()); // no second download meanwhile
        ASSERT_TRUE(QTest::qWaitFor([] { return !Form30->DownloadRunning(); }, 20000));
        EXPECT_EQ(Form30->Button3->text(), QStringLiteral("Download latest sun flow data and calculate sun noise "));
    }
};

} // namespace

TEST_F(RxChainWindows, CalculatorShowsTheWorkedValues) {
    calculate();
    EXPECT_EQ(Form28->Edit12->text(), QStringLiteral("0.23"));
    EXPECT_EQ(Form28->Edit16->text(), QStringLiteral("35.06"));
    EXPECT_EQ(Form28->Edit13->text(), QStringLiteral("13.5"));
    EXPECT_EQ(Form28->Edit14->text(), QStringLiteral("19.63"));
    EXPECT_EQ(Form28->Edit17->text(), QStringLiteral("3.22"));
    EXPECT_EQ(Form28->Edit18->text(), QStringLiteral("36.98"));
    EXPECT_EQ(Form28->Edit19->text(), QStringLiteral("0.52"));
    EXPECT_EQ(Form28->Edit20->text(), QStringLiteral("19.38"));
    EXPECT_EQ(Form28->Edit21->text(), QStringLiteral("-138.68"));
    EXPECT_FLOAT_EQ(Form1->DishArea, 19.625f);
    EXPECT_FLOAT_EQ(Form1->SystemNoiseTemp, static_cast<float>(noiseFixture("chain_tsys")));
    // The noise-prediction switch is off: the button stays disabled.
    EXPECT_FALSE(Form28->Button3->isEnabled());
    Form1->NoisePredictionEnabled = 1;
    Form28->Button2Click();
    EXPECT_TRUE(Form28->Button3->isEnabled());
}

TEST_F(RxChainWindows, AnInputChangeClearsTheResults) {
    Form1->NoisePredictionEnabled = 1;
    calculate();
    Form28->Edit9->setText(Form28->Edit9->text()); // the same text: nothing changes
    EXPECT_EQ(Form28->Edit18->text(), QStringLiteral("36.98"));
    EXPECT_TRUE(Form28->Button3->isEnabled());
    Form28->Edit9->setText(QStringLiteral("5"));
    for (platform::TEdit* e : {Form28->Edit12, Form28->Edit13, Form28->Edit14, Form28->Edit16, Form28->Edit17,
                               Form28->Edit18, Form28->Edit19, Form28->Edit20, Form28->Edit21})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(Form28->Button3->isEnabled());
}

TEST_F(RxChainWindows, EditedEfficiencyAndBandwidthAreKept) {
    calculate();
    Form28->Edit2->setText(QStringLiteral("55"));
    Form28->Edit11->setText(QStringLiteral("2500"));
    Form28->Button2Click();
    EXPECT_EQ(Form1->DishEfficiency, 55);
    EXPECT_EQ(Form1->Bandwidth, 2500);
    Form1->Button22Click();
    EXPECT_EQ(Form28->Edit2->text(), QStringLiteral("55"));
    EXPECT_EQ(Form28->Edit11->text(), QStringLiteral("2500"));
}

TEST_F(RxChainWindows, BadInputsAreReportedAndStoreNothing) {
    calculate();
    const double before = Form1->RxFrequency;
    Form28->Edit6->setText(QStringLiteral("abc"));
    Form28->Edit3->setText(QStringLiteral("1420"));
    Form28->Button2->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text, QStringLiteral("'abc' is not a valid floating point value"));
    EXPECT_EQ(Form1->RxFrequency, before);
    EXPECT_TRUE(Form28->Edit12->text().isEmpty());

    dialogs->entries.clear();
    Form28->Edit6->setText(QStringLiteral("38"));
    Form28->Edit11->setText(QStringLiteral("0"));
    Form28->Button2->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
}

TEST_F(RxChainWindows, EachInfoButtonShowsItsPicture) {
    Form1->Button22Click();
    const struct {
        QPushButton* button;
        platform::TPictureForm* window;
        const char* caption;
    } cases[] = {{Form28->Button12, Form31, "Sky Noise diagram"},     {Form28->Button4, Form32, "Spillover"},
                 {Form28->Button5, Form33, "Effective aperture"},     {Form28->Button6, Form34, "Dish gain"},
                 {Form28->Button13, Form35, "HPBW"},                  {Form28->Button11, Form36, "System Noise Temperature"},
                 {Form28->Button10, Form37, "System Noise figure"},   {Form28->Button9, Form38, "G/T ratio"},
                 {Form28->Button8, Form39, "Noise floor"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(c.window->isVisible()) << c.caption;
        c.button->click();
        EXPECT_TRUE(c.window->isVisible()) << c.caption;
        EXPECT_EQ(c.window->Caption(), QString::fromLatin1(c.caption));
        // The picture is drawn: far from a blank page.
        const QImage image = c.window->Image1->grabPicture();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 200) << c.caption;
        c.button->click(); // again: still one window, shown
        EXPECT_TRUE(c.window->isVisible());
        c.window->Close();
        EXPECT_FALSE(c.window->isVisible());
    }
}

TEST_F(RxChainWindows, OpeningThePredictionClearsItAndShowsTheFrequency) {
    calculate(QStringLiteral("1296.4"));
    Form30->Edit19->setText(QStringLiteral("old"));
    Form30->StringGrid1->item(4, 3)->setText(QStringLiteral("old"));
    Form30->StringGrid1->item(4, 10)->setText(QStringLiteral("kept"));
    Form28->Button3Click(); // the handler itself: the switch keeps the button disabled
    EXPECT_TRUE(Form30->isVisible());
    EXPECT_EQ(Form30->Edit3->text(), QStringLiteral("1296"));
    EXPECT_TRUE(Form30->Edit19->text().isEmpty());
    EXPECT_TRUE(cell(4, 3).isEmpty());
    EXPECT_EQ(cell(4, 10), QStringLiteral("kept"));
    EXPECT_TRUE(Form30->Button3->isEnabled()); // Internet was reachable at start-up
    EXPECT_FALSE(Form30->Button4->isEnabled()); // no copy on file
    EXPECT_NE(Form30->Label7->text().indexOf(QStringLiteral("ftp://ftp.swpc.noaa.gov/pub/lists/radio/rad.txt")), -1);
}

TEST_F(RxChainWindows, OtherSourcesAtOneFrequency) {
    calculate(QStringLiteral("1296"));
    Form1->MoonDistance = 384400;
    Form1->MoonAge = 17.75f;
    Form28->Button3Click();
    Form30->Button5Click();
    EXPECT_EQ(Form30->Edit7->text(), QStringLiteral("242.4"));
    EXPECT_EQ(Form30->Edit6->text(), QStringLiteral("384400"));
    EXPECT_EQ(Form30->Edit5->text(), QStringLiteral("17.75"));
    EXPECT_EQ(Form30->Edit17->text(), picture("###0", noiseFixture("moon_jy_1296")));
    EXPECT_EQ(Form30->Edit19->text(), picture("###0", noiseFixture("cygnus_1296")));
    EXPECT_EQ(Form30->Edit21->text(), picture("###0", noiseFixture("cassiopeia_1296")));
    EXPECT_EQ(Form30->Edit10->text(), picture("###0", noiseFixture("3c273_1296")));
    // The Y-factor with the calculator's aperture and temperature (1296 MHz).
    EXPECT_EQ(Form30->Edit26->text().left(3), QStringLiteral("0.9"));

    calculate(QStringLiteral("100"));
    Form28->Button3Click();
    Form30->Button5Click();
    for (platform::TEdit* e : {Form30->Edit21, Form30->Edit19, Form30->Edit20, Form30->Edit22, Form30->Edit4})
        EXPECT_EQ(e->text(), QStringLiteral("0"));
    for (platform::TEdit* e : {Form30->Edit28, Form30->Edit26, Form30->Edit27, Form30->Edit29, Form30->Edit8})
        EXPECT_EQ(e->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Form30->Edit10->text(), QStringLiteral("138"));
}

TEST_F(RxChainWindows, MoonWithoutItsDistanceIsReported) {
    calculate();
    Form1->MoonDistance = 0;
    Form28->Button3Click();
    Form30->Button5->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
}

TEST_F(RxChainWindows, SizeLevelsAndTheMoonPicture) {
    Form1->Form30SizeSteps = 0;
    Form28->Button3Click();
    const QSize full = Form30->size();
    Form30->Image1->hide();
    Form30->Button12Click(); // "+" at full size: only the picture comes back
    EXPECT_EQ(Form1->Form30SizeSteps, 0);
    EXPECT_TRUE(Form30->Image1->isVisible());
    Form30->Button13Click();
    EXPECT_EQ(Form1->Form30SizeSteps, 1);
    EXPECT_LT(Form30->width(), full.width());
    EXPECT_FALSE(Form30->Image1->isVisible());
    Form30->Button13Click();
    Form30->Button13Click(); // at the smallest level nothing changes
    EXPECT_EQ(Form1->Form30SizeSteps, 2);
    Form30->Button12Click();
    Form30->Button12Click();
    EXPECT_EQ(Form1->Form30SizeSteps, 0);
    EXPECT_EQ(Form30->size(), full);
    EXPECT_TRUE(Form30->Image1->isVisible());
}

class SunNoiseDownload : public RxChainWindows {
protected:
    static void SetUpTestSuite() {
        server_ = new testsupport::FtpTestServer();
        const QByteArray good = QByteArray::fromStdString(skyTestFile("rad.txt"));
        server_->put(QStringLiteral("pub/lists/radio/rad.txt"), good);
        server_->put(QStringLiteral("broken/rad.txt"), good.left(good.size() / 2));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static testsupport::FtpTestServer* server_;
};
testsupport::FtpTestServer* SunNoiseDownload::server_ = nullptr;

TEST_F(SunNoiseDownload, DownloadsTheListAndComputesTheSun) {
    calculate();
    Form28->Button3Click();
    useServer(server_->port(), "/pub/lists/radio");
    download();
    EXPECT_TRUE(dialogs->entries.empty()) << dialogs->texts().front().toStdString();
    EXPECT_EQ(platform::readFileBytes(copyPath()).value_or(""), skyTestFile("rad.txt"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("2026 Dec 12"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Learmonth S"));
    EXPECT_EQ(cell(1, 9), QStringLiteral("Best set "));
    EXPECT_EQ(cell(2, 0), QStringLiteral("Mhz "));
    EXPECT_EQ(cell(2, 4), QStringLiteral("1700 UTC  2"));
    EXPECT_EQ(cell(3, 0), QStringLiteral("  245     "));
    EXPECT_EQ(cell(8, 1), QStringLiteral("        -1"));
    EXPECT_EQ(cell(3, 9), QStringLiteral("20"));
    EXPECT_EQ(cell(11, 9), QStringLiteral("556"));
    EXPECT_EQ(Form30->Edit1->text(), picture("###0", noiseFixture("sun_sfu_1303") * 10000));
    EXPECT_EQ(Form30->Edit2->text(), picture("###0.00", noiseFixture("sun_y_1303")));
    EXPECT_TRUE(Form30->Button4->isEnabled());
}

TEST_F(SunNoiseDownload, AFailedDownloadUsesThePreviousCopy) {
    calculate();
    Form28->Button3Click();
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), skyTestFile("rad.txt")), "");
    useServer(testsupport::deadPort(), "/pub/lists/radio");
    download();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text,
              QStringLiteral("ERROR accessing NOAA ftp site for real time sun flux data. Please check internet "
                             "connection or try later.\nOld solar flux data (if available) will be used."));
    EXPECT_EQ(Form30->Edit1->text(), picture("###0", noiseFixture("sun_sfu_1303") * 10000));
    EXPECT_TRUE(Form30->isVisible());
}

TEST_F(SunNoiseDownload, ABrokenListIsRefusedAndTheCopyKept) {
    calculate();
    Form28->Button3Click();
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), skyTestFile("rad.txt")), "");
    useServer(server_->port(), "/broken");
    download();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith(QStringLiteral("ERROR : The sun flux data from the NOAA ftp site is not valid")));
    EXPECT_EQ(platform::readFileBytes(copyPath()).value_or(""), skyTestFile("rad.txt"));
    EXPECT_FALSE(Form30->Edit1->text().isEmpty());
}

TEST_F(SunNoiseDownload, WithoutAnyCopyTheWindowCloses) {
    calculate();
    Form28->Button3Click();
    useServer(testsupport::deadPort(), "/pub/lists/radio");
    download();
    ASSERT_EQ(dialogs->entries.size(), 2u);
    EXPECT_EQ(dialogs->entries[1].text, QStringLiteral("ERROR : unable to create Sun flux data file."));
    EXPECT_FALSE(Form30->isVisible());
}

TEST_F(SunNoiseDownload, ACopyThatNoLongerParsesIsRefused) {
    calculate();
    Form28->Button3Click();
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), "not a flux list\n"), "");
    Form30->Button4Click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith(QStringLiteral("ERROR : The Sun flux data file is not valid")));
    EXPECT_TRUE(cell(0, 0).isEmpty()); // nothing of it shown
    EXPECT_TRUE(Form30->Edit1->text().isEmpty());
}

TEST_F(SunNoiseDownload, NoSunFluxFarBelowTheList) {
    calculate(QStringLiteral("100"));
    Form28->Button3Click();
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), skyTestFile("rad.txt")), "");
    Form30->Button4Click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text,
              QStringLiteral("ERROR : The Sun flux list gives no usable flux at this frequency (100 MHz)."));
    EXPECT_EQ(cell(3, 9), QStringLiteral("20")); // the list is shown
    EXPECT_TRUE(Form30->Edit1->text().isEmpty());
}
