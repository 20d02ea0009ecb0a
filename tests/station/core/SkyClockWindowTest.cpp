// The main window's sky clock and trackers on a fixed clock, with the sky
// explorer's target controls. Expected places come from PyEphem
// (tests/station/sky/data).
#include "support/StationFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/Timer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/MainWindow.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QCoreApplication>
#include <QRadioButton>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using testsupport::StationFixture;

namespace {

bool pumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

QDateTime utcAt(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Angle between two directions, degrees.
double separationDeg(double az1, double el1, double az2, double el2) {
    const double r = M_PI / 180;
    const double c =
        std::sin(el1 * r) * std::sin(el2 * r) + std::cos(el1 * r) * std::cos(el2 * r) * std::cos((az1 - az2) * r);
    return std::acos(std::clamp(c, -1.0, 1.0)) / r;
}

double shownDeg(const platform::TEdit* e) {
    bool ok = false;
    const double v = e->text().toDouble(&ok);
    EXPECT_TRUE(ok) << e->text().toStdString();
    return v;
}

// Effelsberg on 2026-12-13 17:46:30 UTC (PyEphem, no refraction): Sun
// azimuth 258.33051, elevation -20.74291 with geocentric right ascension
// 260.99769 and declination -23.17959; Moon azimuth 219.43636, elevation
// 12.02976, geocentric distance 403839.1 km, right ascension 315.36769 and
// declination -17.82494 (sky_reference.txt).
constexpr double Lat = 50.524778, Lon = 6.883444;

} // namespace

class SkyClock : public StationFixture {
protected:
    void openAt(const QDateTime& utc, const QTimeZone& zone = QTimeZone::utc()) {
        clock = useFixedClock(utc, zone);
        createAllWindows();
        mainWindow->Latitude = Lat;
        mainWindow->Longitude = Lon;
    }
    std::shared_ptr<platform::FixedClock> clock;
};

TEST_F(SkyClock, ClockLineShowsUtcLocalTimeAndZone) {
    clock = useFixedClock(utcAt(2024, 7, 1, 10, 0, 5), QTimeZone("Europe/Berlin"));
    createMainWindow();
    mainWindow->onSkyClockTimer();
    EXPECT_EQ(mainWindow->utcTimeValueLabel->text(), "Mon Jul  1 10:00:05 2024\n");
    EXPECT_EQ(mainWindow->localTimeValueLabel->text(), "Mon Jul  1 12:00:05 2024\n");
    EXPECT_TRUE(mainWindow->timeZoneLabel->text().startsWith("Current Time Zone Name : "));
    EXPECT_TRUE(mainWindow->timeZoneLabel->text().endsWith(" (DST)"));

    // Half an hour after the change back to standard time.
    clock->set(utcAt(2024, 10, 27, 1, 30, 0));
    mainWindow->onSkyClockTimer();
    EXPECT_EQ(mainWindow->utcTimeValueLabel->text(), "Sun Oct 27 01:30:00 2024\n");
    EXPECT_EQ(mainWindow->localTimeValueLabel->text(), "Sun Oct 27 02:30:00 2024\n");
    EXPECT_TRUE(mainWindow->timeZoneLabel->text().endsWith(" (Not DST)"));

    clock->setZone(QTimeZone(3600));
    mainWindow->onSkyClockTimer();
    EXPECT_EQ(mainWindow->timeZoneLabel->text(), "PC 'Set time zone automatically' is disabled");
    EXPECT_EQ(mainWindow->utcTimeValueLabel->text(), "Sun Oct 27 01:30:00 2024\n");
    EXPECT_EQ(mainWindow->skyClockTimer->interval(), 1000);
}

TEST_F(SkyClock, SunAndMoonFillTheirFieldsOnceAfterStartUp) {
    clock = useFixedClock(utcAt(2026, 12, 13, 17, 46, 30), QTimeZone::utc());
    createAllWindows();
    mainWindow->Latitude = Lat;
    mainWindow->Longitude = Lon;
    // Empty until the first tick (a slow start-up may have ticked already).
    if (mainWindow->sunTrackerTimer->interval() != 0) { EXPECT_TRUE(mainWindow->SunRaText.isEmpty()); }
    if (mainWindow->moonTrackerTimer->interval() != 0) { EXPECT_EQ(mainWindow->MoonDistance, 0.0f); }
    // The real timers tick once, about a second after start-up, and stop.
    ASSERT_TRUE(pumpUntil([] { return mainWindow->sunTrackerTimer->interval() == 0 && mainWindow->moonTrackerTimer->interval() == 0; }));
    EXPECT_EQ(mainWindow->SunTickCount, 2);
    EXPECT_EQ(mainWindow->MoonTickCount, 2);
    // 260.99769 degrees is 17:23:59.4; the model is within a few seconds.
    EXPECT_TRUE(mainWindow->SunRaText == "17:23:59" || mainWindow->SunRaText.startsWith("17:24:0"))
        << mainWindow->SunRaText.toStdString();
    EXPECT_NEAR(mainWindow->SunDec, -23.17959, 0.02);
    // 315.36769 degrees is 21:01:28.2.
    EXPECT_TRUE(mainWindow->MoonRaText.startsWith("21:01:")) << mainWindow->MoonRaText.toStdString();
    EXPECT_NEAR(mainWindow->MoonDec, -17.82494, 0.15);
    EXPECT_NEAR(mainWindow->MoonDistance, 403839.1, 300);
    // Nothing reaches the sky explorer before it was opened.
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Tracking target");
    EXPECT_TRUE(skyExplorerWindow->targetAzimuthEdit->text().isEmpty());
    // The age of the Moon on the clock's date.
    EXPECT_FLOAT_EQ(mainWindow->MoonAge, 4.509525299072266f);
}

TEST_F(SkyClock, ChosenSunAndMoonReachTheSkyExplorer) {
    openAt(utcAt(2026, 12, 13, 17, 46, 30));
    mainWindow->onSkyExplorerClicked();
    skyExplorerWindow->targetChoice->setItemIndex(0);
    mainWindow->onSunTrackerTimer();
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Sun");
    EXPECT_LT(separationDeg(shownDeg(skyExplorerWindow->targetAzimuthEdit), shownDeg(skyExplorerWindow->targetElevationEdit), 258.33051, -20.74291), 0.02 + 0.01);
    EXPECT_TRUE(skyExplorerWindow->targetAzimuthEdit->text().contains('.'));
    EXPECT_EQ(skyExplorerWindow->targetAzimuthEdit->text().section('.', 1).size(), 2);

    skyExplorerWindow->targetChoice->setItemIndex(1);
    mainWindow->onMoonTrackerTimer();
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Moon");
    EXPECT_LT(separationDeg(shownDeg(skyExplorerWindow->targetAzimuthEdit), shownDeg(skyExplorerWindow->targetElevationEdit), 219.43636, 12.02976), 0.15 + 0.01);

    // The Sun's tracker leaves another target alone; so does any tracker
    // after a map click (no item chosen).
    mainWindow->onSunTrackerTimer();
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Moon");
    skyExplorerWindow->targetChoice->setItemIndex(-1);
    skyExplorerWindow->trackingTargetLabel->setText(QStringLiteral("Map"));
    mainWindow->onMoonTrackerTimer();
    mainWindow->onCygnusATrackerTimer();
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Map");
}

TEST_F(SkyClock, FixedSourceTrackersAnswerToTheirOwnTarget) {
    std::ifstream in(SKY_DATA_DIR "/source_reference.txt");
    ASSERT_TRUE(in);
    std::string line;
    const std::vector<std::function<void()>> ticks = {
        [] { mainWindow->onCygnusATrackerTimer(); },  [] { mainWindow->onTaurusATrackerTimer(); },  [] { mainWindow->onCassiopeiaATrackerTimer(); },
        [] { mainWindow->onSagittariusATrackerTimer(); },  [] { mainWindow->onVirgoATrackerTimer(); }, [] { mainWindow->onQuasar3C273TrackerTimer(); },
        [] { mainWindow->onFrb20220912ATrackerTimer(); }, [] { mainWindow->onFrb20201124ATrackerTimer(); }};
    const char* names[] = {"Cygnus A", "Taurus A", "Cassiopeia A", "Sagittarius A",
                           "Virgo A",  "3C273",    "FRB 20220912A", "FRB 20201124A"};
    clock = useFixedClock(utcAt(2000, 1, 1, 0, 0, 0), QTimeZone::utc());
    createAllWindows();
    // The fixed-source trackers do not wait for the sky explorer's first opening.
    ASSERT_EQ(mainWindow->SkyExplorerUnopened, 1);
    int row = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string stamp;
        double lat, lon, raH, dec, az, el;
        fields >> stamp >> lat >> lon >> raH >> dec >> az >> el;
        ASSERT_TRUE(fields) << line;
        QDateTime utc = QDateTime::fromString(QString::fromStdString(stamp), Qt::ISODate);
        utc.setTimeZone(QTimeZone::utc());
        clock->set(utc);
        mainWindow->Latitude = lat;
        mainWindow->Longitude = lon;
        const int tracker = row % 8;
        skyExplorerWindow->targetChoice->setItemIndex(tracker + 2);
        skyExplorerWindow->trackingTargetLabel->setText(QString());
        // Another tracker writes nothing for this target.
        ticks[(tracker + 1) % 8]();
        EXPECT_TRUE(skyExplorerWindow->trackingTargetLabel->text().isEmpty()) << line;
        ticks[tracker]();
        EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), names[tracker]) << line;
        // No nutation, aberration or precession in the model; the sidereal
        // time is the mean one: 0.03 degrees, and 0.01 for the two decimals.
        EXPECT_LT(separationDeg(shownDeg(skyExplorerWindow->targetAzimuthEdit), shownDeg(skyExplorerWindow->targetElevationEdit), az, el), 0.03 + 0.01) << line;
        ++row;
    }
    EXPECT_EQ(row, 24);
    // The target list's "Cassiopea A" gets the tracker's spelling.
    EXPECT_EQ(skyExplorerWindow->targetChoice->button(4)->text(), "Cassiopea A");
}

TEST_F(SkyClock, ZeroCoordinatesBecomeTinyAtTheFirstTick) {
    clock = useFixedClock(utcAt(2024, 3, 20, 12, 0, 0), QTimeZone::utc());
    createAllWindows();
    mainWindow->Latitude = 0;
    mainWindow->Longitude = 0;
    mainWindow->onSkyExplorerClicked();
    skyExplorerWindow->targetChoice->setItemIndex(1);
    mainWindow->onMoonTrackerTimer();
    EXPECT_EQ(mainWindow->Latitude, 1e-7);
    EXPECT_EQ(mainWindow->Longitude, 1e-7);
    EXPECT_EQ(skyExplorerWindow->trackingTargetLabel->text(), "Moon");
    EXPECT_FALSE(skyExplorerWindow->targetElevationEdit->text().contains("nan", Qt::CaseInsensitive));
    mainWindow->Latitude = -12.5;
    mainWindow->onMoonTrackerTimer();
    EXPECT_EQ(mainWindow->Latitude, -12.5);
    // The Moon tracker, started by a target choice, keeps running.
    mainWindow->moonTrackerTimer->setInterval(1000);
    mainWindow->onMoonTrackerTimer();
    EXPECT_EQ(mainWindow->moonTrackerTimer->interval(), 1000);
}
