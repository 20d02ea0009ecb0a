/*
 * Lets the user set the station position in one of three modes (degrees/minutes/seconds, locator
 * or decimal degrees), save it under a name, or load it back from the settings file's list of
 * locations. Each typed field is checked through station helpers and mirrored at once into the
 * read-only calculated fields. A Confirm builds a station::LocationEntry from the current station
 * location, and confirmEntry writes it into the main window's station state. Saving and choosing
 * from the list both go through mainWindow->onSaveSettingsClicked, and roll the station back if
 * that throws. The window reads and writes the station only through the global mainWindow, so that
 * must exist before this window is built.
 */
#include "LocationWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "station/core/MainWindow.h"
#include "station/core/SettingsFile.h"
#include "station/sky/LocationEntry.h"
#include "station/sky/LocationRecords.h"
#include "station/sky/Locator.h"

#include <QFont>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so destroying an older window cannot null out a newer one.
LocationWindow* locationWindow = nullptr;

namespace {

// Both the starting text and the "no name typed" marker: onSaveDataClicked compares the field with
// it, and EnterLocation and the reset put it back.
const QString PlaceholderName = QStringLiteral("Enter Location");
// Checked twice: onLocationNameChanged only warns, while onSaveDataClicked refuses. A 16-character
// name gives the warning on every keystroke and is never saved.
constexpr int MaxTypedNameLength = 15;

QString latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }
std::string latin1(const QString& text) { return text.toLatin1().toStdString(); }
// The picture is handed to platform::FormatFloat unchanged.
QString formatted(const char* picture, double value) { return QString::fromStdString(platform::FormatFloat(picture, value)); }
void showMessage(const std::string& text) { platform::dialogs().message(latin1(text)); }
// The main window object serves as the station state, so every position read or written here is
// the main window's own.
station::StationState& stationState() { return *mainWindow; }

} // namespace

// Controls must exist before connectHandlers takes their pointers. The list is disabled while it
// is filled. It is enabled again only when the fill added rows, which happens only if the settings
// file's list could be read, since the fill then adds at least the empty trailing entry.
LocationWindow::LocationWindow(QWidget* owner) : platform::TForm(QStringLiteral("LocationWindow"), owner) {
    locationWindow = this;
    setCaption(QStringLiteral("Set Location"));
    setDesignClientSize(660, 555);
    buildControls();
    connectHandlers();

    locationList->setEnabled(false);
    FillLocationList(false);
    if (locationList->count() > 0) locationList->setEnabled(true);
    // No entry mode is active until one of the three options is clicked, so none of the fields can
    // be typed into yet.
    setEntryControlsEnabled(false, false, false);
    locationNameEdit->setEnabled(false);
    saveDataButton->setEnabled(false);

    setTop(mainWindow->LocationWindowTopPx);
    setLeft(mainWindow->LocationWindowLeftPx);
    // A stored step count outside 0..4 is clamped for display only, for example 7 gives 4, and
    // mainWindow keeps 7.
    applySizeLevel(std::clamp(mainWindow->LocationWindowSizeSteps, 0, 4));
}

LocationWindow::~LocationWindow() {
    if (locationWindow == this) locationWindow = nullptr;
}

void LocationWindow::buildControls() {
    // Entry mode
    dmsFrame = bevel(8, 8, 644, 82);
    dmsOption = radioButton(QStringLiteral("Set observer location with sexagesimal notation ( DMS )"), 18, 14, 500, 20);
    locatorOption = radioButton(QStringLiteral("Set observer location with QRA locator"), 18, 38, 500, 20);
    decimalOption = radioButton(QStringLiteral("Set observer location with decimal notation (D.DDD)"), 18, 62, 500, 20);

    // Degrees, minutes and seconds
    calculatedLocatorFrame = bevel(8, 96, 322, 212);
    // Builds one label-and-fields row and hands each created widget back through the reference
    // parameters into the members. Only degrees and minutes are limited to numbers; the seconds
    // field is left unrestricted.
    auto dmsRow = [this](const QString& caption, int y, platform::TEdit*& deg, platform::TEdit*& min,
                         platform::TEdit*& sec, QPushButton*& letter, const QString& first, platform::TEdit*& decimal) {
        label(caption, 18, y);
        deg = edit(QString(), 18, y + 18, 44, 21);
        min = edit(QString(), 66, y + 18, 36, 21);
        sec = edit(QString(), 106, y + 18, 64, 21);
        letter = button(first, 174, y + 17, 28, 23);
        decimal = edit(QString(), 214, y + 18, 104, 21);
        deg->setNumbersOnly(true);
        min->setNumbersOnly(true);
    };
    dmsRow(QStringLiteral("Latitude (DMS )"), 104, latitudeDegreesEdit, latitudeMinutesEdit, latitudeSecondsEdit, northSouthButton, QStringLiteral("N"), calculatedDecimalLatitudeEdit);
    dmsRow(QStringLiteral("Longitude (DMS)"), 152, longitudeDegreesEdit, longitudeMinutesEdit, longitudeSecondsEdit, eastWestButton, QStringLiteral("E"), calculatedDecimalLongitudeEdit);
    label(QStringLiteral("Calculated QRA Locator"), 18, 204);
    calculatedLocatorEdit = edit(QString(), 18, 222, 104, 21);
    confirmDmsButton = button(QStringLiteral("Confirm"), 238, 270, 80, 28);

    // Locator
    locatorFrame = bevel(8, 314, 322, 132);
    label(QStringLiteral(" QRA Locator"), 18, 322);
    locatorEdit = edit(QString(), 18, 340, 104, 21);
    confirmLocatorButton = button(QStringLiteral("Confirm"), 238, 338, 80, 28);
    label(QStringLiteral("Calculated Latitude (D.DDD)"), 18, 374);
    calculatedLatitudeDegEdit = edit(QString(), 18, 392, 104, 21);
    label(QStringLiteral("Calculated Longitude (D.DDD)"), 168, 374);
    calculatedLongitudeDegEdit = edit(QString(), 168, 392, 104, 21);

    // Decimal degrees
    decimalFrame = bevel(338, 96, 314, 212);
    label(QStringLiteral("Latitude (D.DDD)"), 348, 104);
    latitudeDegEdit = edit(QString(), 348, 122, 104, 21);
    label(QStringLiteral("Longitude (D.DDD)"), 498, 104);
    longitudeDegEdit = edit(QString(), 498, 122, 104, 21);
    // Same layout for the read-only DMS results of the decimal frame. The letter button starts
    // blank, and decimalFieldChanged writes N/S or E/W into it.
    auto calculatedRow = [this](const QString& caption, int y, platform::TEdit*& deg, platform::TEdit*& min,
                                platform::TEdit*& sec, QPushButton*& letter) {
        label(caption, 348, y);
        deg = edit(QString(), 348, y + 18, 36, 21);
        min = edit(QString(), 388, y + 18, 36, 21);
        sec = edit(QString(), 428, y + 18, 70, 21);
        letter = button(QString(), 502, y + 17, 28, 23);
    };
    calculatedRow(QStringLiteral("Calculated Latitude (DMS)"), 156, calculatedLatitudeDegreesEdit, calculatedLatitudeMinutesEdit, calculatedLatitudeSecondsEdit, calculatedNorthSouthButton);
    calculatedRow(QStringLiteral("Calculated Longitude (DMS)"), 204, calculatedLongitudeDegreesEdit, calculatedLongitudeMinutesEdit, calculatedLongitudeSecondsEdit, calculatedEastWestButton);
    confirmDecimalButton = button(QStringLiteral("Confirm"), 562, 270, 80, 28);

    // Name and list
    locationNameFrame = bevel(338, 314, 314, 233);
    label(QStringLiteral("Name of location"), 348, 322);
    locationNameEdit = edit(QString(), 348, 340, 170, 21);
    saveDataButton = button(QStringLiteral("Save data"), 530, 338, 112, 28);
    locationList = new QListWidget(this);
    locationList->setGeometry(348, 372, 294, 150);
    QFont mono(QStringLiteral("Liberation Mono")); // packaged (tools/deps.sh), Courier's metrics
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    // The fixed pitch keeps the characters of the record lines in columns.
    mono.setPixelSize(11);
    locationList->setFont(mono);
    label(QStringLiteral("Click on location  to select"), 348, 526);

    resetLocationListButton = button(QStringLiteral("Reset Location DB "), 18, 456, 160, 28);
    closeButton = button(QStringLiteral("Close and return to main screen"), 18, 490, 220, 28);
    enlargeButton = button(QStringLiteral("+"), 250, 490, 28, 28);
    shrinkButton = button(QStringLiteral("-"), 282, 490, 28, 28);

    // The calculated fields only show.
    for (QWidget* w : std::initializer_list<QWidget*>{calculatedDecimalLatitudeEdit, calculatedDecimalLongitudeEdit, calculatedLocatorEdit, calculatedLatitudeDegEdit, calculatedLongitudeDegEdit, calculatedLongitudeSecondsEdit, calculatedLatitudeDegreesEdit, calculatedLatitudeMinutesEdit,
                                                      calculatedLatitudeSecondsEdit, calculatedLongitudeMinutesEdit, calculatedLongitudeDegreesEdit, calculatedNorthSouthButton, calculatedEastWestButton})
        w->setEnabled(false);
}

void LocationWindow::connectHandlers() {
    using platform::onClick;
    // Assigns OnChange rather than adding to it, so each edit has exactly the one handler set
    // here, wrapped in platform::guarded.
    auto onChange = [](platform::TEdit* e, std::function<void()> handler) {
        e->OnChange = [handler] { platform::guarded(handler); };
    };
    onClick(dmsOption, [this] { onDmsClicked(); });
    onClick(locatorOption, [this] { onLocatorClicked(); });
    onClick(decimalOption, [this] { onDecimalClicked(); });
    onChange(latitudeDegreesEdit, [this] { onLatitudeDegreesChanged(); });
    onChange(latitudeMinutesEdit, [this] { onLatitudeMinutesChanged(); });
    onChange(latitudeSecondsEdit, [this] { onLatitudeSecondsChanged(); });
    onChange(longitudeDegreesEdit, [this] { onLongitudeDegreesChanged(); });
    onChange(longitudeMinutesEdit, [this] { onLongitudeMinutesChanged(); });
    onChange(longitudeSecondsEdit, [this] { onLongitudeSecondsChanged(); });
    onClick(northSouthButton, [this] { onNorthSouthClicked(); });
    onClick(eastWestButton, [this] { onEastWestClicked(); });
    onClick(confirmDmsButton, [this] { onConfirmDmsClicked(); });
    onChange(locatorEdit, [this] { onLocatorChanged(); });
    onClick(confirmLocatorButton, [this] { onConfirmLocatorClicked(); });
    onChange(latitudeDegEdit, [this] { onLatitudeDegChanged(); });
    onChange(longitudeDegEdit, [this] { onLongitudeDegChanged(); });
    onClick(confirmDecimalButton, [this] { onConfirmDecimalClicked(); });
    onChange(locationNameEdit, [this] { onLocationNameChanged(); });
    onClick(saveDataButton, [this] { onSaveDataClicked(); });
    onClick(resetLocationListButton, [this] { onResetLocationListClicked(); });
    onClick(closeButton, [this] { onCloseClicked(); });
    // The clicked item itself is ignored; onLocationChosen works from the list's current row.
    connect(locationList, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { platform::guarded([this] { onLocationChosen(); }); });
    onClick(enlargeButton, [this] { onEnlargeClicked(); });
    onClick(shrinkButton, [this] { onShrinkClicked(); });
}

// Resolved from mainWindow->ProgramDir on every call, so each read or write uses the folder the
// main window holds at that moment.
std::string LocationWindow::settingsPath() const { return station::settingsFilePath(mainWindow->ProgramDir); }

// --- opening

void LocationWindow::EnterLocation() {
    // Copies the station into every entry field, but leaves the enabled state of the entry
    // controls as it is and changes nothing in the station.
    const station::StationState& s = stationState();
    FillLocationList(false);
    northSouthButton->setText(latin1(s.LatitudeHemisphere));
    eastWestButton->setText(latin1(s.LongitudeHemisphere));
    // The stored degree, minute and second parts are turned into field texts by
    // station::enteredDmsTexts, and the hemisphere letters come separately from the station.
    const station::DmsTexts lat = station::enteredDmsTexts({s.LatitudeDeg, s.LatitudeMin, s.LatitudeSec});
    const station::DmsTexts lon = station::enteredDmsTexts({s.LongitudeDeg, s.LongitudeMin, s.LongitudeSec});
    latitudeDegreesEdit->setText(QString::fromStdString(lat.Deg));
    latitudeMinutesEdit->setText(QString::fromStdString(lat.Min));
    latitudeSecondsEdit->setText(QString::fromStdString(lat.Sec));
    longitudeDegreesEdit->setText(QString::fromStdString(lon.Deg));
    longitudeMinutesEdit->setText(QString::fromStdString(lon.Min));
    longitudeSecondsEdit->setText(QString::fromStdString(lon.Sec));
    locatorEdit->setText(latin1(s.QraLocator));
    latitudeDegEdit->setText(formatted("#00.0000", s.Latitude));
    longitudeDegEdit->setText(formatted("#00.0000", s.Longitude));
    // The name field starts with a prompt; the station keeps its name.
    locationNameEdit->setText(PlaceholderName);
    // Enabled again because a reset of the location DB disables it.
    closeButton->setEnabled(true);
    show();
}

// --- list of locations

void LocationWindow::FillLocationList(bool listCleared) {
    const auto list = station::readLocationList(settingsPath());
    if (!list) return;
    if (!listCleared) locationList->clear();
    for (const std::string& line : *list) locationList->addItem(latin1(line));
    // The entry after the last record, which selects nothing.
    locationList->addItem(QString());
}

// The name is padded in mainWindow first, so the record built by stationLocation carries the
// padded name. After a failed write the message is shown, but the list is still rebuilt from
// whatever the file holds.
void LocationWindow::AppendLocationRecord() {
    mainWindow->LocationName = station::paddedLocationName(mainWindow->LocationName);
    const std::string failure = station::appendLocationRecord(settingsPath(), station::stationLocation(stationState()));
    if (!failure.empty())
        showMessage("ERROR : The location could not be saved in \"" + settingsPath() + "\":\n" + failure);
    locationList->clear();
    FillLocationList(true);
}

// A currentRow of -1 (no selection) does nothing.
void LocationWindow::LoadLocationRecord(int index) {
    if (index < 0) return;
    // With 3 records, clicking row 3 (the blank) moves the selection to row 2 without loading it.
    // When the blank is the only row, the selection becomes -1.
    if (index == locationList->count() - 1) {
        // The empty last entry: the selection goes to the record before it.
        locationList->setCurrentRow(index - 1);
        return;
    }
    const auto record = station::readLocationRecord(settingsPath(), static_cast<size_t>(index));
    if (!record) return;
    // A stored position out of range is reported, and the station is left untouched.
    if (std::string why = station::positionRefusal(record->Latitude, record->Longitude); !why.empty()) {
        showMessage(why);
        return;
    }
    // A location the settings cannot be saved with is refused whole: the
    // station keeps the one the main window shows.
    const station::LocationRecord previous = station::stationLocation(stationState());
    // The record must be in the station before saving, because onSaveSettingsClicked writes the
    // station's current values. On a throw the previous location is restored and the exception
    // rethrown to the caller's guard.
    station::setStationLocation(stationState(), *record);
    try {
        mainWindow->onSaveSettingsClicked();
    } catch (...) {
        station::setStationLocation(stationState(), previous);
        throw;
    }
    // The main window's display is refreshed only after the save succeeded.
    mainWindow->ShowStationLocation();
}

void LocationWindow::onLocationChosen() { LoadLocationRecord(locationList->currentRow()); }

// --- entry modes

void LocationWindow::setEntryControlsEnabled(bool dms, bool locator, bool decimal) {
    for (QWidget* w : std::initializer_list<QWidget*>{latitudeDegreesEdit, latitudeMinutesEdit, latitudeSecondsEdit, longitudeDegreesEdit, longitudeMinutesEdit, longitudeSecondsEdit, northSouthButton,
                                                      eastWestButton, confirmDmsButton})
        w->setEnabled(dms);
    for (QWidget* w : std::initializer_list<QWidget*>{locatorEdit, confirmLocatorButton}) w->setEnabled(locator);
    for (QWidget* w : std::initializer_list<QWidget*>{latitudeDegEdit, longitudeDegEdit, confirmDecimalButton}) w->setEnabled(decimal);
}

void LocationWindow::raiseFrame(QFrame* frame) {
    // dmsFrame is not in this list, so its shadow never changes. A frame outside the four sinks
    // all of them.
    for (QFrame* f : {decimalFrame, locatorFrame, calculatedLocatorFrame, locationNameFrame}) f->setFrameShadow(f == frame ? QFrame::Raised : QFrame::Sunken);
}

// Switching mode also disables naming and saving, so a new entry must be confirmed before it can
// be saved.
void LocationWindow::onDmsClicked() {
    setEntryControlsEnabled(true, false, false);
    locationNameEdit->setEnabled(false);
    saveDataButton->setEnabled(false);
    raiseFrame(calculatedLocatorFrame);
}

void LocationWindow::onLocatorClicked() {
    setEntryControlsEnabled(false, true, false);
    locationNameEdit->setEnabled(false);
    saveDataButton->setEnabled(false);
    raiseFrame(locatorFrame);
}

void LocationWindow::onDecimalClicked() {
    setEntryControlsEnabled(false, false, true);
    locationNameEdit->setEnabled(false);
    saveDataButton->setEnabled(false);
    raiseFrame(decimalFrame);
}

// --- degrees, minutes and seconds

void LocationWindow::dmsFieldChanged(platform::TEdit* field, station::DmsPart part, bool longitude) {
    // A field refused on its own gets a message and leaves the calculated fields as they were. An
    // accepted field triggers a recheck of all six.
    const double value = platform::StrToFloat(latin1(field->text()));
    if (std::string why = station::dmsFieldRefusal(part, value, longitude); !why.empty()) {
        showMessage(why);
        return;
    }
    showDmsResults();
}

// The decimal position and locator of the six fields, when all of them hold
// numbers in range.
void LocationWindow::showDmsResults() {
    using station::DmsPart;
    // Each entry's into points into lat or lon, so the loop fills both angles as it validates.
    struct Field {
        platform::TEdit* edit;
        DmsPart part;
        bool longitude;
        double* into;
    };
    station::DmsAngle lat, lon;
    const Field fields[] = {{latitudeDegreesEdit, DmsPart::Degrees, false, &lat.Deg}, {latitudeMinutesEdit, DmsPart::Minutes, false, &lat.Min},
                            {latitudeSecondsEdit, DmsPart::Seconds, false, &lat.Sec}, {longitudeDegreesEdit, DmsPart::Degrees, true, &lon.Deg},
                            {longitudeMinutesEdit, DmsPart::Minutes, true, &lon.Min},  {longitudeSecondsEdit, DmsPart::Seconds, true, &lon.Sec}};
    for (const Field& f : fields) {
        const auto v = platform::TryStrToFloat(latin1(f.edit->text()));
        // Unlike dmsFieldChanged, an empty, unparsable or out-of-range field stops the update
        // silently, so the previous results stay shown.
        if (!v || !station::dmsFieldRefusal(f.part, *v, f.longitude).empty()) return;
        *f.into = *v;
    }
    // Only the exact text "S" or "W" makes the angle southern or western; anything else counts as
    // north or east.
    const double latitude = station::dmsToDegrees(lat, northSouthButton->text() == "S", 90);
    const double longitude = station::dmsToDegrees(lon, eastWestButton->text() == "W", 180);
    // A combined position that is refused is also skipped silently.
    if (!station::positionRefusal(latitude, longitude).empty()) return;
    calculatedDecimalLatitudeEdit->setText(formatted("00.0000", latitude));
    calculatedDecimalLongitudeEdit->setText(formatted("00.0000", longitude));
    // CalculatedLocator changes only here and in the DMS and decimal Confirm handlers, never from
    // locatorEdit.
    CalculatedLocator = station::LatLonToLocator(latitude, longitude);
    calculatedLocatorEdit->setText(latin1(CalculatedLocator));
}

void LocationWindow::onLatitudeDegreesChanged() { dmsFieldChanged(latitudeDegreesEdit, station::DmsPart::Degrees, false); }
void LocationWindow::onLatitudeMinutesChanged() { dmsFieldChanged(latitudeMinutesEdit, station::DmsPart::Minutes, false); }
void LocationWindow::onLatitudeSecondsChanged() { dmsFieldChanged(latitudeSecondsEdit, station::DmsPart::Seconds, false); }
void LocationWindow::onLongitudeDegreesChanged() { dmsFieldChanged(longitudeDegreesEdit, station::DmsPart::Degrees, true); }
void LocationWindow::onLongitudeMinutesChanged() { dmsFieldChanged(longitudeMinutesEdit, station::DmsPart::Minutes, true); }
void LocationWindow::onLongitudeSecondsChanged() { dmsFieldChanged(longitudeSecondsEdit, station::DmsPart::Seconds, true); }

void LocationWindow::onNorthSouthClicked() {
    // Any text other than "S", including a blank, becomes "S"; only "S" becomes "N". The results
    // are then recomputed with the new hemisphere.
    northSouthButton->setText(northSouthButton->text() == "S" ? QStringLiteral("N") : QStringLiteral("S"));
    showDmsResults();
}

void LocationWindow::onEastWestClicked() {
    eastWestButton->setText(eastWestButton->text() == "E" ? QStringLiteral("W") : QStringLiteral("E"));
    showDmsResults();
}

void LocationWindow::onConfirmDmsClicked() {
    // Fields are read without the per-field checks. dmsLocationEntry does the validation and puts
    // any problem in entry.refusal.
    auto number = [](platform::TEdit* e) { return platform::StrToFloat(latin1(e->text())); };
    const station::DmsAngle lat{number(latitudeDegreesEdit), number(latitudeMinutesEdit), number(latitudeSecondsEdit)};
    const station::DmsAngle lon{number(longitudeDegreesEdit), number(longitudeMinutesEdit), number(longitudeSecondsEdit)};
    // Built from the station's current location, so fields the entry does not set, such as the
    // name, carry over.
    const station::LocationEntry entry = station::dmsLocationEntry(station::stationLocation(stationState()), lat,
                                                                   northSouthButton->text() == "S", lon, eastWestButton->text() == "W");
    // The locator field is updated only for an accepted entry; a refusal leaves the last one
    // shown.
    if (entry.refusal.empty()) {
        CalculatedLocator = entry.location.QraLocator;
        calculatedLocatorEdit->setText(latin1(CalculatedLocator));
    }
    confirmEntry(entry);
}

// --- locator

void LocationWindow::onLocatorChanged() {
    // The result is ignored. For invalid text the out values keep the last valid locator's
    // position, which stays shown. For example, "JO62" gets "IL" appended and gives longitude
    // 12.7083… and latitude 52.4791…, the centre of subsquare IL.
    station::LocatorToLatLon(latin1(locatorEdit->text()), LocatorLatitude, LocatorLongitude);
    calculatedLatitudeDegEdit->setText(formatted("#0.0000", LocatorLatitude));
    calculatedLongitudeDegEdit->setText(formatted("#0.0000", LocatorLongitude));
}

void LocationWindow::onConfirmLocatorClicked() {
    // All checking of the typed locator happens in locatorLocationEntry; a refusal is reported by
    // confirmEntry.
    confirmEntry(station::locatorLocationEntry(station::stationLocation(stationState()), latin1(locatorEdit->text())));
}

// --- decimal degrees

void LocationWindow::decimalFieldChanged(platform::TEdit* field, bool longitude) {
    // Text that fails to parse gets the separator message and changes no calculated field.
    const auto value = platform::TryStrToFloat(latin1(field->text()));
    if (!value) {
        platform::dialogs().message(QStringLiteral("ERROR: Please use . as decimal separator"));
        return;
    }
    // Each coordinate is range-checked alone, paired with 0 for the other, so a latitude is
    // checked as (value, 0) and a longitude as (0, value).
    const std::string why = longitude ? station::positionRefusal(0, *value) : station::positionRefusal(*value, 0);
    if (!why.empty()) {
        showMessage(why);
        return;
    }
    // The sign comes back as dms.negative and picks the letter, and the split angle fills the
    // three fields.
    const station::DmsSplit dms = station::degreesToDms(*value);
    QPushButton* letter = longitude ? calculatedEastWestButton : calculatedNorthSouthButton;
    letter->setText(longitude ? (dms.negative ? "W" : "E") : (dms.negative ? "S" : "N"));
    const station::DmsTexts texts = station::calculatedDmsTexts(dms.angle);
    (longitude ? calculatedLongitudeDegreesEdit : calculatedLatitudeDegreesEdit)->setText(QString::fromStdString(texts.Deg));
    (longitude ? calculatedLongitudeMinutesEdit : calculatedLatitudeMinutesEdit)->setText(QString::fromStdString(texts.Min));
    (longitude ? calculatedLongitudeSecondsEdit : calculatedLatitudeSecondsEdit)->setText(QString::fromStdString(texts.Sec));
}

void LocationWindow::onLatitudeDegChanged() { decimalFieldChanged(latitudeDegEdit, false); }
void LocationWindow::onLongitudeDegChanged() { decimalFieldChanged(longitudeDegEdit, true); }

void LocationWindow::onConfirmDecimalClicked() {
    // The decimal fields are read without checks here; decimalLocationEntry decides whether they
    // are accepted.
    const double latitude = platform::StrToFloat(latin1(latitudeDegEdit->text()));
    const double longitude = platform::StrToFloat(latin1(longitudeDegEdit->text()));
    const station::LocationEntry entry =
        station::decimalLocationEntry(station::stationLocation(stationState()), latitude, longitude);
    if (entry.refusal.empty()) CalculatedLocator = entry.location.QraLocator;
    confirmEntry(entry);
}

void LocationWindow::confirmEntry(const station::LocationEntry& entry) {
    // On a refusal, nothing in the window or the station changes.
    if (!entry.refusal.empty()) {
        showMessage(entry.refusal);
        return;
    }
    locationList->setEnabled(true);
    // All entry controls are locked after acceptance, so a further entry needs a mode option
    // clicked again.
    setEntryControlsEnabled(false, false, false);
    station::setStationLocation(stationState(), entry.location);
    mainWindow->ShowStationLocation();
    locationNameEdit->setEnabled(true);
    saveDataButton->setEnabled(true);
    closeButton->setEnabled(true);
}

// --- name, saving and the settings file

void LocationWindow::onLocationNameChanged() {
    // Warns only: the text is not cut, and onSaveDataClicked makes the final refusal.
    if (locationNameEdit->text().size() > MaxTypedNameLength) platform::dialogs().message(QStringLiteral("Must be <=15"));
}

void LocationWindow::onSaveDataClicked() {
    // With the placeholder still shown, the settings (including a confirmed position) are saved
    // anyway before asking for a name, but no record is appended.
    if (locationNameEdit->text() == PlaceholderName) {
        mainWindow->onSaveSettingsClicked();
        platform::dialogs().message(QStringLiteral("Please enter name of location"));
        return;
    }
    // Refused before anything is written.
    if (locationNameEdit->text().size() > MaxTypedNameLength) {
        platform::dialogs().message(QStringLiteral("Must be <=15"));
        return;
    }
    const std::string name = latin1(locationNameEdit->text());
    // Checked before the settings are saved, so a refused append leaves the station's name and the
    // file unchanged.
    if (std::string why = station::locationAppendRefusal(settingsPath(), name); !why.empty()) {
        showMessage(why);
        return;
    }
    // The new name is saved with the settings; when they cannot be saved
    // (a typed frequency that is no number) the station keeps its name.
    const std::string previousName = mainWindow->LocationName;
    // The name must be in mainWindow before saving, since onSaveSettingsClicked writes it. On a
    // throw the old name returns and the exception goes on to the caller's guard.
    mainWindow->LocationName = name;
    try {
        mainWindow->onSaveSettingsClicked();
    } catch (...) {
        mainWindow->LocationName = previousName;
        throw;
    }
    // Runs only after the settings were saved, and pads the name before appending the record.
    AppendLocationRecord();
    mainWindow->ShowStationLocation();
}

void LocationWindow::onResetLocationListClicked() {
    const std::string path = settingsPath();
    const QString question =
        QStringLiteral("\"Reset Location DB \" deletes the settings file\n\"%1\"\nwith every stored location and every "
                       "saved setting of the station (receiver, data folder, windows, scans, rotator presets, RX "
                       "chain).\nThe present values stay until \"Save settings\" writes them again.\n\nDelete the "
                       "settings file ?")
            .arg(latin1(path));
    // The default answer passed is false; declining returns before anything changes.
    if (!platform::dialogs().askYesNo(QStringLiteral("Pls confirm"), question, false)) return;
    // If deletion fails, the list and all controls are left as they were.
    if (!station::deleteSettingsFile(path)) {
        showMessage("ERROR : The settings file \"" + path + "\" could not be deleted.");
        return;
    }
    locationList->clear();
    mainWindow->onStopNoisePlotClicked();
    // Close and save stay disabled until a Confirm or EnterLocation enables them again.
    closeButton->setEnabled(false);
    saveDataButton->setEnabled(false);
    locationNameEdit->setText(PlaceholderName);
    show();
}

void LocationWindow::onCloseClicked() { hide(); }

void LocationWindow::onEnlargeClicked() {
    // A lower step count is the larger size, so enlarging stops at 0.
    if (mainWindow->LocationWindowSizeSteps <= 0) return;
    mainWindow->LocationWindowSizeSteps -= 1;
    applySizeLevel(mainWindow->LocationWindowSizeSteps);
}

void LocationWindow::onShrinkClicked() {
    // Shrinking is allowed only from 1 or less, so it never goes past 2, even though the
    // constructor accepts stored counts up to 4. From 1 it goes to 2; from 2 nothing changes.
    if (mainWindow->LocationWindowSizeSteps > 1) return;
    mainWindow->LocationWindowSizeSteps += 1;
    applySizeLevel(mainWindow->LocationWindowSizeSteps);
}
