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
#include "station/core/MainWindow.h"
#include "station/core/SettingsFile.h"
#include "station/sky/BeamWidthPictureWindow.h"
#include "station/sky/DishGainPictureWindow.h"
#include "station/sky/EffectiveAperturePictureWindow.h"
#include "station/sky/GOverTPictureWindow.h"
#include "station/sky/NoiseFloorPictureWindow.h"
#include "station/sky/NoisePredictionWindow.h"
#include "station/sky/ReceiveChainWindow.h"
#include "station/sky/SkyNoisePictureWindow.h"
#include "station/sky/SolarFluxDownload.h"
#include "station/sky/SpilloverPictureWindow.h"
#include "station/sky/SystemNoiseFigurePictureWindow.h"
#include "station/sky/SystemNoiseTemperaturePictureWindow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

using testsupport::noiseFixture;
using testsupport::skyTestFile;

namespace {

// Formats a fixture number with the same picture-format routine the windows use, so the expected
// text matches digit for digit.
QString picture(const char* format, double value) { return QString::fromStdString(platform::FormatFloat(format, value)); }

// Each test starts with every station window created and the Internet marked reachable. The dialog
// record is emptied, so every dialog a test counts comes from its own steps.
class RxChainWindows : public testsupport::StationFixture {
protected:
    void SetUp() override {
        setInternet(true);
        createAllWindows();
        dialogs->entries.clear();
    }
    void TearDown() override {
        // Putting back the default solar flux source keeps a loopback server set by useServer from
        // reaching the next test; the opening test checks the default address on the label.
        station::setSolarFluxSource(std::nullopt);
        destroyWindows();
    }
    // The calculator opened from the main window and run on its start values.
    void calculate(const QString& frequencyMhz = QStringLiteral("1303")) {
        // Opening through the main window loads the calculator's start values before the frequency
        // is replaced.
        mainWindow->onRxChainClicked();
        receiveChainWindow->frequencyEdit->setText(frequencyMhz);
        receiveChainWindow->onCalculateClicked();
    }
    // The downloaded list is kept as a copy in the current directory. Tests write a copy there
    // beforehand, or read it back afterwards.
    static std::string copyPath() { return QDir::current().filePath(QStringLiteral("SunFlowNoaa.txt")).toStdString(); }
    // An item must already exist at row, col: the text is read straight from the grid item.
    static QString cell(int row, int col) { return noisePredictionWindow->solarFluxListGrid->item(row, col)->text(); }
    // Points the download at the given loopback port and directory. The 1 s connect and 1.5 s
    // total timeouts make the failing cases end quickly.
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
        // The button must switch to "Downloading" at once and lock both buttons until the transfer
        // ends. Afterwards DownloadRunning is polled for up to 20 s.
        noisePredictionWindow->onDownloadClicked();
        EXPECT_EQ(noisePredictionWindow->downloadButton->text(), QStringLiteral("Downloading"));
        EXPECT_FALSE(noisePredictionWindow->sunNoiseButton->isEnabled());
        EXPECT_FALSE(noisePredictionWindow->downloadButton->isEnabled()); // no second download meanwhile
        ASSERT_TRUE(QTest::qWaitFor([] { return !noisePredictionWindow->DownloadRunning(); }, 20000));
        // Once finished, the label goes back to its resting text, trailing space included.
        EXPECT_EQ(noisePredictionWindow->downloadButton->text(), QStringLiteral("Download latest sun flow data and calculate sun noise "));
    }
};

} // namespace

TEST_F(RxChainWindows, CalculatorShowsTheWorkedValues) {
    calculate();
    // Start values: 1303 MHz, 69 % efficiency, 3000 Hz bandwidth, and a diameter that gives 3.14 ×
    // 2.5² = 19.625 m² (5 m). Wavelength 300 / 1303 = 0.230 m. Gain is 10 log10(0.69 (3.14 × 5 /
    // 0.230)²) = 35.06 dBi, and G/T is 35.06 − 10 log10 36.98 = 19.38.
    EXPECT_EQ(receiveChainWindow->waveLengthEdit->text(), QStringLiteral("0.23"));
    EXPECT_EQ(receiveChainWindow->antennaGainEdit->text(), QStringLiteral("35.06"));
    EXPECT_EQ(receiveChainWindow->effectiveApertureEdit->text(), QStringLiteral("13.5"));
    EXPECT_EQ(receiveChainWindow->dishAreaEdit->text(), QStringLiteral("19.63"));
    EXPECT_EQ(receiveChainWindow->beamWidthEdit->text(), QStringLiteral("3.22"));
    EXPECT_EQ(receiveChainWindow->systemNoiseTemperatureEdit->text(), QStringLiteral("36.98"));
    EXPECT_EQ(receiveChainWindow->systemNoiseFigureEdit->text(), QStringLiteral("0.52"));
    EXPECT_EQ(receiveChainWindow->gOverTEdit->text(), QStringLiteral("19.38"));
    EXPECT_EQ(receiveChainWindow->noiseFloorEdit->text(), QStringLiteral("-138.68"));
    // Only the area and the system noise temperature are written back to the main window and
    // checked there.
    EXPECT_FLOAT_EQ(mainWindow->DishArea, 19.625f);
    EXPECT_FLOAT_EQ(mainWindow->SystemNoiseTemp, static_cast<float>(noiseFixture("chain_tsys")));
    // The noise-prediction switch is off: the button stays disabled.
    EXPECT_FALSE(receiveChainWindow->noisePredictionButton->isEnabled());
    // The switch is read on each calculation, so turning it on takes effect only after calculating
    // again.
    mainWindow->NoisePredictionEnabled = 1;
    receiveChainWindow->onCalculateClicked();
    EXPECT_TRUE(receiveChainWindow->noisePredictionButton->isEnabled());
}

TEST_F(RxChainWindows, AnInputChangeClearsTheResults) {
    mainWindow->NoisePredictionEnabled = 1;
    calculate();
    // Setting identical text must not count as an edit. A different value, as below, empties every
    // result and disables the prediction button.
    receiveChainWindow->skyTemperatureKEdit->setText(receiveChainWindow->skyTemperatureKEdit->text()); // the same text: nothing changes
    EXPECT_EQ(receiveChainWindow->systemNoiseTemperatureEdit->text(), QStringLiteral("36.98"));
    EXPECT_TRUE(receiveChainWindow->noisePredictionButton->isEnabled());
    receiveChainWindow->skyTemperatureKEdit->setText(QStringLiteral("5"));
    for (platform::TEdit* e : {receiveChainWindow->waveLengthEdit, receiveChainWindow->effectiveApertureEdit, receiveChainWindow->dishAreaEdit, receiveChainWindow->antennaGainEdit, receiveChainWindow->beamWidthEdit,
                               receiveChainWindow->systemNoiseTemperatureEdit, receiveChainWindow->systemNoiseFigureEdit, receiveChainWindow->gOverTEdit, receiveChainWindow->noiseFloorEdit})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(receiveChainWindow->noisePredictionButton->isEnabled());
}

TEST_F(RxChainWindows, EditedEfficiencyAndBandwidthAreUsedButNotKept) {
    calculate();
    receiveChainWindow->dishEfficiencyEdit->setText(QStringLiteral("55"));
    receiveChainWindow->bandwidthEdit->setText(QStringLiteral("2500"));
    receiveChainWindow->dishDiameterEdit->setText(QStringLiteral("6"));
    receiveChainWindow->onCalculateClicked();
    // Used: 10 log10(0.55 (3.14 x 6 / (300 / 1303))^2) = 35.662 dBi, and
    // -173.98 + 0.52 + 10 log10(2500) = -139.477 dBm.
    EXPECT_EQ(receiveChainWindow->antennaGainEdit->text(), QStringLiteral("35.66"));
    EXPECT_EQ(receiveChainWindow->noiseFloorEdit->text(), QStringLiteral("-139.48"));
    // Not stored back, unlike the diameter.
    EXPECT_EQ(mainWindow->DishEfficiency, 69);
    EXPECT_EQ(mainWindow->Bandwidth, 3000);
    EXPECT_EQ(mainWindow->DishDiameter, 6);

    // "Save settings" writes the loaded values on lines 97 and 106.
    mainWindow->onSaveSettingsClicked();
    QFile f(programDir() + QStringLiteral("/SarvenholtDB.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    const auto lines = station::splitLines(std::string(saved.constData(), static_cast<size_t>(saved.size())));
    // The size is checked before indexing, so a short file fails here and does not read out of
    // range.
    ASSERT_GE(lines.size(), 106u);
    EXPECT_EQ(lines[95], "6");
    EXPECT_EQ(lines[96], "69");
    EXPECT_EQ(lines[105], "3000");

    // The next opening shows them again.
    mainWindow->onRxChainClicked();
    // Reopening refills the edits from the main window's values, so the edited 55 and 2500 are
    // gone and only the stored diameter shows.
    EXPECT_EQ(receiveChainWindow->dishEfficiencyEdit->text(), QStringLiteral("69"));
    EXPECT_EQ(receiveChainWindow->bandwidthEdit->text(), QStringLiteral("3000"));
    EXPECT_EQ(receiveChainWindow->dishDiameterEdit->text(), QStringLiteral("6"));
}

TEST_F(RxChainWindows, BadInputsAreReportedAndStoreNothing) {
    calculate();
    // The frequency is saved first: an unparsable LNA gain must stop the calculation before 1420
    // is stored, and the earlier edits have already emptied the results.
    const double before = mainWindow->RxFrequency;
    receiveChainWindow->lnaGainEdit->setText(QStringLiteral("abc"));
    receiveChainWindow->frequencyEdit->setText(QStringLiteral("1420"));
    // click() goes through the button's connection rather than calling the handler directly, so
    // the wiring is tested too.
    receiveChainWindow->calculateButton->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text, QStringLiteral("'abc' is not a valid floating point value"));
    EXPECT_EQ(mainWindow->RxFrequency, before);
    EXPECT_TRUE(receiveChainWindow->waveLengthEdit->text().isEmpty());

    dialogs->entries.clear();
    receiveChainWindow->lnaGainEdit->setText(QStringLiteral("38"));
    // A bandwidth that parses but is zero is reported as an exception-kind dialog, not with the
    // parse message above.
    receiveChainWindow->bandwidthEdit->setText(QStringLiteral("0"));
    receiveChainWindow->calculateButton->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
}

TEST_F(RxChainWindows, EachInfoButtonShowsItsPicture) {
    mainWindow->onRxChainClicked();
    // Each row pairs an info button with the picture window it must open and the caption that
    // window must carry.
    const struct {
        QPushButton* button;
        platform::TPictureForm* window;
        const char* caption;
    } cases[] = {{receiveChainWindow->skyNoisePictureButton, skyNoisePictureWindow, "Sky Noise diagram"},     {receiveChainWindow->spilloverPictureButton, spilloverPictureWindow, "Spillover"},
                 {receiveChainWindow->effectiveAperturePictureButton, effectiveAperturePictureWindow, "Effective aperture"},     {receiveChainWindow->dishGainPictureButton, dishGainPictureWindow, "Dish gain"},
                 {receiveChainWindow->beamWidthPictureButton, beamWidthPictureWindow, "HPBW"},                  {receiveChainWindow->systemNoiseTemperaturePictureButton, systemNoiseTemperaturePictureWindow, "System Noise Temperature"},
                 {receiveChainWindow->systemNoiseFigurePictureButton, systemNoiseFigurePictureWindow, "System Noise figure"},   {receiveChainWindow->gOverTPictureButton, gOverTPictureWindow, "G/T ratio"},
                 {receiveChainWindow->noiseFloorPictureButton, noiseFloorPictureWindow, "Noise floor"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(c.window->isVisible()) << c.caption;
        c.button->click();
        EXPECT_TRUE(c.window->isVisible()) << c.caption;
        EXPECT_EQ(c.window->Caption(), QString::fromLatin1(c.caption));
        // The picture is drawn: far from a blank page.
        const QImage image = c.window->pictureArea->grabPicture();
        // Counts pixels that are not pure white; more than 200 means a picture was drawn, not an
        // empty page.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 200) << c.caption;
        c.button->click(); // again: still one window, shown
        EXPECT_TRUE(c.window->isVisible());
        // Closing before the next row lets the first check of each row prove that the window
        // starts hidden.
        c.window->Close();
        EXPECT_FALSE(c.window->isVisible());
    }
}

TEST_F(RxChainWindows, OpeningThePredictionClearsItAndShowsTheFrequency) {
    // 1296.4 MHz is shown in the prediction window as "1296".
    calculate(QStringLiteral("1296.4"));
    // Stale texts are planted first. Opening must empty the flux edit and the cell at column 3,
    // but leave column 10 untouched.
    noisePredictionWindow->cygnusAFluxJyEdit->setText(QStringLiteral("old"));
    noisePredictionWindow->solarFluxListGrid->item(4, 3)->setText(QStringLiteral("old"));
    noisePredictionWindow->solarFluxListGrid->item(4, 10)->setText(QStringLiteral("kept"));
    receiveChainWindow->onNoisePredictionClicked(); // the handler itself: the switch keeps the button disabled
    EXPECT_TRUE(noisePredictionWindow->isVisible());
    EXPECT_EQ(noisePredictionWindow->frequencyMhzEdit->text(), QStringLiteral("1296"));
    EXPECT_TRUE(noisePredictionWindow->cygnusAFluxJyEdit->text().isEmpty());
    EXPECT_TRUE(cell(4, 3).isEmpty());
    EXPECT_EQ(cell(4, 10), QStringLiteral("kept"));
    // Enabled because SetUp marked the Internet reachable.
    EXPECT_TRUE(noisePredictionWindow->downloadButton->isEnabled()); // Internet was reachable at start-up
    EXPECT_FALSE(noisePredictionWindow->sunNoiseButton->isEnabled()); // no copy on file
    // The label shows the default source because TearDown reset any source a previous test set.
    EXPECT_NE(noisePredictionWindow->fluxSourceLabel->text().indexOf(QStringLiteral("ftp://ftp.swpc.noaa.gov/pub/lists/radio/rad.txt")), -1);
}

TEST_F(RxChainWindows, OtherSourcesAtOneFrequency) {
    calculate(QStringLiteral("1296"));
    // The moon's distance and age come from the main window and are copied into the window's edits
    // by "other sources".
    mainWindow->MoonDistance = 384400;
    mainWindow->MoonAge = 17.75f;
    receiveChainWindow->onNoisePredictionClicked();
    noisePredictionWindow->onOtherSourcesClicked();
    EXPECT_EQ(noisePredictionWindow->moonSurfaceTemperatureKEdit->text(), QStringLiteral("242.4"));
    EXPECT_EQ(noisePredictionWindow->moonDistanceKmEdit->text(), QStringLiteral("384400"));
    EXPECT_EQ(noisePredictionWindow->moonAgeDaysEdit->text(), QStringLiteral("17.75"));
    // Each source's flux is expected in whole janskys ("###0") of its fixture value at 1296 MHz.
    EXPECT_EQ(noisePredictionWindow->moonFluxJyEdit->text(), picture("###0", noiseFixture("moon_jy_1296")));
    EXPECT_EQ(noisePredictionWindow->cygnusAFluxJyEdit->text(), picture("###0", noiseFixture("cygnus_1296")));
    EXPECT_EQ(noisePredictionWindow->cassiopeiaAFluxJyEdit->text(), picture("###0", noiseFixture("cassiopeia_1296")));
    EXPECT_EQ(noisePredictionWindow->c3c273FluxJyEdit->text(), picture("###0", noiseFixture("3c273_1296")));
    // The Y-factor with the calculator's aperture and temperature (1296 MHz).
    EXPECT_EQ(noisePredictionWindow->cygnusAYFactorDbEdit->text().left(3), QStringLiteral("0.9"));

    // At 100 MHz the five listed sources give 0 Jy and a Y-factor of "0.00", while 3C273 still
    // gives 138 Jy.
    calculate(QStringLiteral("100"));
    receiveChainWindow->onNoisePredictionClicked();
    noisePredictionWindow->onOtherSourcesClicked();
    for (platform::TEdit* e : {noisePredictionWindow->cassiopeiaAFluxJyEdit, noisePredictionWindow->cygnusAFluxJyEdit, noisePredictionWindow->taurusAFluxJyEdit, noisePredictionWindow->sagittariusAFluxJyEdit, noisePredictionWindow->virgoAFluxJyEdit})
        EXPECT_EQ(e->text(), QStringLiteral("0"));
    for (platform::TEdit* e : {noisePredictionWindow->cassiopeiaAYFactorDbEdit, noisePredictionWindow->cygnusAYFactorDbEdit, noisePredictionWindow->taurusAYFactorDbEdit, noisePredictionWindow->sagittariusAYFactorDbEdit, noisePredictionWindow->virgoAYFactorDbEdit})
        EXPECT_EQ(e->text(), QStringLiteral("0.00"));
    EXPECT_EQ(noisePredictionWindow->c3c273FluxJyEdit->text(), QStringLiteral("138"));
}

TEST_F(RxChainWindows, MoonWithoutItsDistanceIsReported) {
    calculate();
    // A moon distance of zero must end in an exception-kind dialog instead of a flux value.
    mainWindow->MoonDistance = 0;
    receiveChainWindow->onNoisePredictionClicked();
    noisePredictionWindow->otherSourcesButton->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
}

TEST_F(RxChainWindows, SizeLevelsAndTheMoonPicture) {
    // Level 0 is full size. Shrinking raises the stored level up to 2 and hides the moon picture.
    // Enlarging back to 0 restores the exact size and shows the picture again.
    mainWindow->NoisePredictionWindowSizeSteps = 0;
    receiveChainWindow->onNoisePredictionClicked();
    const QSize full = noisePredictionWindow->size();
    noisePredictionWindow->moonPhasesPicture->hide();
    noisePredictionWindow->onEnlargeClicked(); // "+" at full size: only the picture comes back
    EXPECT_EQ(mainWindow->NoisePredictionWindowSizeSteps, 0);
    EXPECT_TRUE(noisePredictionWindow->moonPhasesPicture->isVisible());
    noisePredictionWindow->onShrinkClicked();
    EXPECT_EQ(mainWindow->NoisePredictionWindowSizeSteps, 1);
    EXPECT_LT(noisePredictionWindow->width(), full.width());
    EXPECT_FALSE(noisePredictionWindow->moonPhasesPicture->isVisible());
    noisePredictionWindow->onShrinkClicked();
    noisePredictionWindow->onShrinkClicked(); // at the smallest level nothing changes
    EXPECT_EQ(mainWindow->NoisePredictionWindowSizeSteps, 2);
    noisePredictionWindow->onEnlargeClicked();
    noisePredictionWindow->onEnlargeClicked();
    EXPECT_EQ(mainWindow->NoisePredictionWindowSizeSteps, 0);
    EXPECT_EQ(noisePredictionWindow->size(), full);
    EXPECT_TRUE(noisePredictionWindow->moonPhasesPicture->isVisible());
}

// One FTP server serves the whole suite. It holds a good list at the default path and a copy cut
// to half its length under /broken.
class SunNoiseDownload : public RxChainWindows {
protected:
    static void SetUpTestSuite() {
        server_ = new testsupport::FtpTestServer();
        const QByteArray good = QByteArray::fromStdString(skyTestFile("rad.txt"));
        server_->put(QStringLiteral("pub/lists/radio/rad.txt"), good);
        // Half the bytes: a list that downloads fine but must fail validation.
        server_->put(QStringLiteral("broken/rad.txt"), good.left(good.size() / 2));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Static, created once in SetUpTestSuite and shared by every test of the suite.
    static testsupport::FtpTestServer* server_;
};
testsupport::FtpTestServer* SunNoiseDownload::server_ = nullptr;

TEST_F(SunNoiseDownload, DownloadsTheListAndComputesTheSun) {
    calculate();
    receiveChainWindow->onNoisePredictionClicked();
    // The source is changed after the window opens, so the download goes to the test server
    // instead of the default address.
    useServer(server_->port(), "/pub/lists/radio");
    download();
    // The streamed text is built only when the check fails, that is, when at least one dialog
    // exists.
    EXPECT_TRUE(dialogs->entries.empty()) << dialogs->texts().front().toStdString();
    // The copy on disk must hold the downloaded bytes unchanged.
    EXPECT_EQ(platform::readFileBytes(copyPath()).value_or(""), skyTestFile("rad.txt"));
    // The grid shows the list's own text cut into cells, spaces kept: header rows first, then
    // frequency rows whose values appear in column 9.
    EXPECT_EQ(cell(0, 0), QStringLiteral("2026 Dec 12"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Learmonth S"));
    EXPECT_EQ(cell(1, 9), QStringLiteral("Best set "));
    EXPECT_EQ(cell(2, 0), QStringLiteral("Mhz "));
    EXPECT_EQ(cell(2, 4), QStringLiteral("1700 UTC  2"));
    EXPECT_EQ(cell(3, 0), QStringLiteral("  245     "));
    EXPECT_EQ(cell(8, 1), QStringLiteral("        -1"));
    EXPECT_EQ(cell(3, 9), QStringLiteral("20"));
    EXPECT_EQ(cell(11, 9), QStringLiteral("556"));
    // 1 sfu is 10⁴ Jy, so the shown flux is the fixture's sfu value × 10000, formatted as whole
    // janskys.
    EXPECT_EQ(noisePredictionWindow->sunFluxJyEdit->text(), picture("###0", noiseFixture("sun_sfu_1303") * 10000));
    EXPECT_EQ(noisePredictionWindow->sunYFactorDbEdit->text(), picture("###0.00", noiseFixture("sun_y_1303")));
    EXPECT_TRUE(noisePredictionWindow->sunNoiseButton->isEnabled());
}

TEST_F(SunNoiseDownload, AFailedDownloadUsesThePreviousCopy) {
    calculate();
    receiveChainWindow->onNoisePredictionClicked();
    // A good copy is saved first. The dead port makes the connection fail within the 1 s timeout,
    // and the window must show one error and compute from the copy, giving the same flux as a
    // successful download.
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), skyTestFile("rad.txt")), "");
    useServer(testsupport::deadPort(), "/pub/lists/radio");
    download();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text,
              QStringLiteral("ERROR accessing NOAA ftp site for real time sun flux data. Please check internet "
                             "connection or try later.\nOld solar flux data (if available) will be used."));
    EXPECT_EQ(noisePredictionWindow->sunFluxJyEdit->text(), picture("###0", noiseFixture("sun_sfu_1303") * 10000));
    EXPECT_TRUE(noisePredictionWindow->isVisible());
}

TEST_F(SunNoiseDownload, ABrokenListIsRefusedAndTheCopyKept) {
    calculate();
    receiveChainWindow->onNoisePredictionClicked();
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), skyTestFile("rad.txt")), "");
    // The half-length list must be refused, with the earlier copy left byte for byte and a flux
    // still shown from it.
    useServer(server_->port(), "/broken");
    download();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith(QStringLiteral("ERROR : The sun flux data from the NOAA ftp site is not valid")));
    EXPECT_EQ(platform::readFileBytes(copyPath()).value_or(""), skyTestFile("rad.txt"));
    EXPECT_FALSE(noisePredictionWindow->sunFluxJyEdit->text().isEmpty());
}

// With no copy and a failed download, two dialogs follow, the connection error and then the
// missing file, and the window closes.
TEST_F(SunNoiseDownload, WithoutAnyCopyTheWindowCloses) {
    calculate();
    receiveChainWindow->onNoisePredictionClicked();
    useServer(testsupport::deadPort(), "/pub/lists/radio");
    download();
    ASSERT_EQ(dialogs->entries.size(), 2u);
    EXPECT_EQ(dialogs->entries[1].text, QStringLiteral("ERROR : unable to create Sun flux data file."));
    EXPECT_FALSE(noisePredictionWindow->isVisible());
}

TEST_F(SunNoiseDownload, ACopyThatNoLongerParsesIsRefused) {
    calculate();
    receiveChainWindow->onNoisePredictionClicked();
    // A saved copy that no longer parses is refused when the sun noise button is pressed. The grid
    // stays empty, so no part of it is shown.
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), "not a flux list\n"), "");
    noisePredictionWindow->onSunNoiseClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith(QStringLiteral("ERROR : The Sun flux data file is not valid")));
    EXPECT_TRUE(cell(0, 0).isEmpty()); // nothing of it shown
    EXPECT_TRUE(noisePredictionWindow->sunFluxJyEdit->text().isEmpty());
}

TEST_F(SunNoiseDownload, NoSunFluxFarBelowTheList) {
    // At 100 MHz the list is still shown, but no flux can be taken from it. The message names the
    // frequency and the flux edit stays empty.
    calculate(QStringLiteral("100"));
    receiveChainWindow->onNoisePredictionClicked();
    ASSERT_EQ(platform::writeFileAtomically(copyPath(), skyTestFile("rad.txt")), "");
    noisePredictionWindow->onSunNoiseClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text,
              QStringLiteral("ERROR : The Sun flux list gives no usable flux at this frequency (100 MHz)."));
    EXPECT_EQ(cell(3, 9), QStringLiteral("20")); // the list is shown
    EXPECT_TRUE(noisePredictionWindow->sunFluxJyEdit->text().isEmpty());
}
