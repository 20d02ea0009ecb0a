// Sky clock and trackers of the main window, and "Enter location".
#include "Unit1.h"

#include "platform/core/DateTime.h"
#include "platform/gui/Controls.h"
#include "platform/gui/RadioGroup.h"
#include "station/sky/SkyPositions.h"
#include "station/sky/SkySources.h"
#include "station/sky/SkyTime.h"
#include "station/sky/Unit19.h"
#include "station/sky/Unit21.h"

namespace {

// The sky explorer's chosen target index, or -1 while it does not exist.
int chosenTarget() { return Form19 ? Form19->RadioGroup1->ItemIndex() : -1; }

void showTarget(const QString& name, const station::sky::AzEl& place) {
    Form19->Label19->setText(name);
    Form19->Edit11->setText(station::sky::angleText(place.azDeg));
    Form19->Edit12->setText(station::sky::angleText(place.elDeg));
}

} // namespace

station::sky::Site TForm1::trackerSite() {
    // A coordinate of exactly 0 is kept as 1e-7 from the first tick on.
    Longitude = station::sky::nudgedCoordinateDeg(Longitude);
    Latitude = station::sky::nudgedCoordinateDeg(Latitude);
    return {Latitude, Longitude};
}

void TForm1::Timer3Timer() {
    platform::Clock& clock = platform::wallClock();
    const station::sky::SkyClockTexts texts = station::sky::skyClockTexts(clock.utcNow(), clock.timeZone());
    Label32->setText(texts.utc);
    Label34->setText(texts.local);
    Label35->setText(texts.zone);
}

// The Sun and Moon trackers compute once after start-up and then stop their
// own timer until the sky explorer's target choice starts it again.
void TForm1::Timer4Timer() {
    const station::sky::Site site = trackerSite();
    const station::sky::SunPosition sun = station::sky::sunPosition(platform::wallClock().utcNow(), site);
    SunRaText = station::sky::raTextFromDeg(sun.raDeg);
    SunDec = static_cast<float>(sun.decDeg);
    if (SkyExplorerUnopened == 0 && chosenTarget() == 0) {
        showTarget(QStringLiteral("Sun"), {sun.azDeg, sun.elDeg});
        Form19->Label19->raise();
    }
    if (SunTickCount == 1) {
        Timer4->setInterval(0);
        SunTickCount = 2;
    }
}

void TForm1::Timer5Timer() {
    const station::sky::Site site = trackerSite();
    const station::sky::MoonPosition moon = station::sky::moonPosition(platform::wallClock().utcNow(), site);
    MoonDistance = static_cast<float>(moon.distanceKm);
    MoonRaText = station::sky::raTextFromDeg(moon.raDeg);
    MoonDec = static_cast<float>(moon.decDeg);
    if (SkyExplorerUnopened == 0 && chosenTarget() == 1) showTarget(QStringLiteral("Moon"), {moon.azDeg, moon.elDeg});
    if (MoonTickCount == 1) {
        Timer5->setInterval(0);
        MoonTickCount = 2;
    }
}

// One tick of the fixed-source tracker of timer 6 + `tracker`.
void TForm1::TrackFixedSource(int tracker) {
    const station::sky::FixedSourceTracker& t = station::sky::FixedSourceTrackers.at(static_cast<size_t>(tracker));
    const station::sky::Site site = trackerSite();
    const station::SkySource& source = SkySources.at(static_cast<size_t>(t.sourceIndex));
    const station::sky::AzEl place =
        station::sky::fixedSourceAzEl(platform::wallClock().utcNow(), site, source.RaHours, source.Dec);
    if (chosenTarget() == t.targetIndex) showTarget(QString::fromLatin1(t.name), place);
}

void TForm1::Timer6Timer() { TrackFixedSource(0); }
void TForm1::Timer7Timer() { TrackFixedSource(1); }
void TForm1::Timer8Timer() { TrackFixedSource(2); }
void TForm1::Timer9Timer() { TrackFixedSource(3); }
void TForm1::Timer10Timer() { TrackFixedSource(4); }
void TForm1::Timer11Timer() { TrackFixedSource(5); }
void TForm1::Timer12Timer() { TrackFixedSource(6); }
void TForm1::Timer13Timer() { TrackFixedSource(7); }
void TForm1::Timer14Timer() {}
void TForm1::Button19Click() {
    Button3Click();
    Form21->EnterLocation();
}
