// Sky clock and trackers of the main window, and "Enter location".
#include "MainWindow.h"

#include "platform/core/DateTime.h"
#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"
#include "station/sky/LocationWindow.h"
#include "station/sky/SkyExplorerWindow.h"
#include "station/sky/SkyPositions.h"
#include "station/sky/SkySources.h"
#include "station/sky/SkyTime.h"

namespace {

// The sky explorer's chosen target index, or -1 while it does not exist.
int chosenTarget() { return skyExplorerWindow ? skyExplorerWindow->targetChoice->ItemIndex() : -1; }

// Callers reach this only after chosenTarget() matches an item index, and chosenTarget() returns
// -1 while no sky explorer exists.
void showTarget(const QString& name, const station::sky::AzEl& place) {
    skyExplorerWindow->trackingTargetLabel->setText(name);
    skyExplorerWindow->targetAzimuthEdit->setText(station::sky::angleText(place.azDeg));
    skyExplorerWindow->targetElevationEdit->setText(station::sky::angleText(place.elDeg));
}

} // namespace

// Writes the nudged coordinates back into the members, so every tracker uses the same values from
// then on; the Site is built latitude first.
station::sky::Site MainWindow::trackerSite() {
    // A coordinate of exactly 0 is kept as 1e-7 from the first tick on.
    Longitude = station::sky::nudgedCoordinateDeg(Longitude);
    Latitude = station::sky::nudgedCoordinateDeg(Latitude);
    return {Latitude, Longitude};
}

// Reads UTC and the time zone from the wall clock once, so the UTC, local and zone labels all show
// the same instant.
void MainWindow::onSkyClockTimer() {
    platform::Clock& clock = platform::wallClock();
    const station::sky::SkyClockTexts texts = station::sky::skyClockTexts(clock.utcNow(), clock.timeZone());
    utcTimeValueLabel->setText(texts.utc);
    localTimeValueLabel->setText(texts.local);
    timeZoneLabel->setText(texts.zone);
}

// The Sun and Moon trackers compute once after start-up and then stop their
// own timer until the sky explorer's target choice starts it again.
void MainWindow::onSunTrackerTimer() {
    // Calling trackerSite first also nudges any coordinate that is exactly 0 before the position
    // is computed.
    const station::sky::Site site = trackerSite();
    const station::sky::SunPosition sun = station::sky::sunPosition(platform::wallClock().utcNow(), site);
    SunRaText = station::sky::raTextFromDeg(sun.raDeg);
    SunDec = static_cast<float>(sun.decDeg);
    // Updated only while the sky explorer has been opened and its target choice is item 0, the
    // Sun; unlike the Moon, the Sun also raises its label.
    if (SkyExplorerUnopened == 0 && chosenTarget() == 0) {
        showTarget(QStringLiteral("Sun"), {sun.azDeg, sun.elDeg});
        skyExplorerWindow->trackingTargetLabel->raise();
    }
    // Only the first tick, with a count of 1, sets the interval to 0. Later ticks see a count of 2
    // and leave the interval alone, so the 1000 ms that FollowSkyTarget sets for timer 4 keeps
    // running.
    if (SunTickCount == 1) {
        sunTrackerTimer->setInterval(0);
        SunTickCount = 2;
    }
}

void MainWindow::onMoonTrackerTimer() {
    const station::sky::Site site = trackerSite();
    const station::sky::MoonPosition moon = station::sky::moonPosition(platform::wallClock().utcNow(), site);
    // The distance, in km, is narrowed to float.
    MoonDistance = static_cast<float>(moon.distanceKm);
    MoonRaText = station::sky::raTextFromDeg(moon.raDeg);
    MoonDec = static_cast<float>(moon.decDeg);
    // The Moon is item 1 of the target choice.
    if (SkyExplorerUnopened == 0 && chosenTarget() == 1) showTarget(QStringLiteral("Moon"), {moon.azDeg, moon.elDeg});
    // Same start-up rule as the Sun, for timer 5 in FollowSkyTarget.
    if (MoonTickCount == 1) {
        moonTrackerTimer->setInterval(0);
        MoonTickCount = 2;
    }
}

// One tick of the fixed-source tracker of timer 6 + `tracker`.
void MainWindow::TrackFixedSource(int tracker) {
    // at() throws std::out_of_range for an index outside the tracker table.
    const station::sky::FixedSourceTracker& t = station::sky::FixedSourceTrackers.at(static_cast<size_t>(tracker));
    const station::sky::Site site = trackerSite();
    // The source's RA is in hours, and it is passed with its declination.
    const station::SkySource& source = SkySources.at(static_cast<size_t>(t.sourceIndex));
    const station::sky::AzEl place =
        station::sky::fixedSourceAzEl(platform::wallClock().utcNow(), site, source.RaHours, source.Dec);
    // The only gate here is the target choice; chosenTarget() gives -1 when no sky explorer
    // exists.
    if (chosenTarget() == t.targetIndex) showTarget(QString::fromLatin1(t.name), place);
}

// Trackers 0 to 7 are timers 6 to 13, which FollowSkyTarget holds at slots 2 to 9 of its array.
void MainWindow::onCygnusATrackerTimer() { TrackFixedSource(0); }
void MainWindow::onTaurusATrackerTimer() { TrackFixedSource(1); }
void MainWindow::onCassiopeiaATrackerTimer() { TrackFixedSource(2); }
void MainWindow::onSagittariusATrackerTimer() { TrackFixedSource(3); }
void MainWindow::onVirgoATrackerTimer() { TrackFixedSource(4); }
void MainWindow::onQuasar3C273TrackerTimer() { TrackFixedSource(5); }
void MainWindow::onFrb20220912ATrackerTimer() { TrackFixedSource(6); }
void MainWindow::onFrb20201124ATrackerTimer() { TrackFixedSource(7); }
// The spare timer does nothing.
void MainWindow::onSpareTrackerTimer() {}
void MainWindow::onEnterLocationClicked() {
    // Stops the noise plot before the location window asks for a location.
    onStopNoisePlotClicked();
    locationWindow->EnterLocation();
}
