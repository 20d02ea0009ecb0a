/*
 * Runs the Set Location window, where the station's position is entered in one of three forms
 * chosen by radio buttons: degrees, minutes and seconds with hemisphere letters, a QRA locator, or
 * decimal degrees. Each field change checks its value and shows the converted forms beside it.
 * Confirm builds a LocationEntry from the station's present location, and confirmEntry either
 * reports its refusal or writes it into Form1's station state. Only then can a name be saved,
 * which stores the settings through Form1 and appends a record to the settings file's location
 * list, from which a click loads it back.
 */
#include "Unit21.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "station/core/SettingsFile.h"
#include "station/core/Unit1.h"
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

// Set by the constructor and cleared by the destructor only while it still points at that window.
TForm21* Form21 = nullptr;

namespace {

// The prompt put in Edit1 on opening and after a reset; Button2Click refuses to save while Edit1
// still holds exactly this text.
const QString PlaceholderName = QStringLiteral("Enter Location");
// Names longer than 15 characters are warned about while typing and refused on saving.
constexpr int MaxTypedNameLength = 15;

// Text crosses between std::string and QString as Latin-1, one byte per character, in both
// directions.
QString latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }
std::string latin1(const QString& text) { return text.toLatin1().toStdString(); }
QString formatted(const char* picture, double value) { return QString::fromStdString(platform::FormatFloat(picture, value)); }
void showMessage(const std::string& text) { platform::dialogs().message(latin1(text)); }
// Form1 seen through its StationState part, which the location helpers read and write.
station::StationState& stationState() { return *Form1; }

} // namespace

TForm21::TForm21(QWidget* owner) : platform::TForm(QStringLiteral("TForm21"), owner) {
    Form21 = this;
    setCaption(QStringLiteral("Set Location"));
    setDesignClientSize(660, 555);
    buildControls();
    connectHandlers();

    // The list starts disabled and is enabled only if filling it produced rows; confirmEntry
    // enables it too.
    ListBox1->setEnabled(false);
    FillLocationList(false);
    if (ListBox1->count() > 0) ListBox1->setEnabled(true);
    // No entry group is usable until a radio button picks one, and naming and saving wait for a
    // confirmed entry.
    setEntryControlsEnabled(false, false, false);
    Edit1->setEnabled(false);
    Button2->setEnabled(false);

    setTop(Form1->Form21Top);
    setLeft(Form1->Form21Left);
    // The stored level is limited to 0 to 4 here, though "+" and "-" keep it within 0 to 2; the
    // clamped value is not written back.
    applySizeLevel(std::clamp(Form1->Form21SizeSteps, 0, 4));
}

TForm21::~TForm21() {
    if (Form21 == this) Form21 = nullptr;
}

void TForm21::buildControls() {
    // Entry mode
    Bevel1 = bevel(8, 8, 644, 82);
    RadioButton1 = radioButton(QStringLiteral("Set observer location with sexagesimal notation ( DMS )"), 18, 14, 500, 20);
    RadioButton2 = radioButton(QStringLiteral("Set observer location with QRA locator"), 18, 38, 500, 20);
    RadioButton3 = radioButton(QStringLiteral("Set observer location with decimal notation (D.DDD)"), 18, 62, 500, 20);

    // Degrees, minutes and seconds
    Bevel4 = bevel(8, 96, 322, 212);
    // Builds one caption and a row of three edits, the hemisphere button and the calculated
    // decimal field; the second call sits 48 pixels lower.
    auto dmsRow = [this](const QString& caption, int y, platform::TEdit*& deg, platform::TEdit*& min,
                         platform::TEdit*& sec, QPushButton*& letter, const QString& first, platform::TEdit*& decimal) {
        label(caption, 18, y);
        deg = edit(QString(), 18, y + 18, 44, 21);
        min = edit(QString(), 66, y + 18, 36, 21);
        sec = edit(QString(), 106, y + 18, 64, 21);
        letter = button(first, 174, y + 17, 28, 23);
        decimal = edit(QString(), 214, y + 18, 104, 21);
        // Only degrees and minutes are set numbers-only; the seconds field is not.
        deg->setNumbersOnly(true);
        min->setNumbersOnly(true);
    };
    dmsRow(QStringLiteral("Latitude (DMS )"), 104, Edit31, Edit32, Edit33, Button23, QStringLiteral("N"), Edit34);
    dmsRow(QStringLiteral("Longitude (DMS)"), 152, Edit35, Edit36, Edit37, Button24, QStringLiteral("E"), Edit38);
    label(QStringLiteral("Calculated QRA Locator"), 18, 204);
    Edit2 = edit(QString(), 18, 222, 104, 21);
    Button4 = button(QStringLiteral("Confirm"), 238, 270, 80, 28);

    // Locator
    Bevel3 = bevel(8, 314, 322, 132);
    label(QStringLiteral(" QRA Locator"), 18, 322);
    Edit4 = edit(QString(), 18, 340, 104, 21);
    Button5 = button(QStringLiteral("Confirm"), 238, 338, 80, 28);
    label(QStringLiteral("Calculated Latitude (D.DDD)"), 18, 374);
    Edit10 = edit(QString(), 18, 392, 104, 21);
    label(QStringLiteral("Calculated Longitude (D.DDD)"), 168, 374);
    Edit5 = edit(QString(), 168, 392, 104, 21);

    // Decimal degrees
    Bevel2 = bevel(338, 96, 314, 212);
    label(QStringLiteral("Latitude (D.DDD)"), 348, 104);
    Edit11 = edit(QString(), 348, 122, 104, 21);
    label(QStringLiteral("Longitude (D.DDD)"), 498, 104);
    Edit12 = edit(QString(), 498, 122, 104, 21);
    auto calculatedRow = [this](const QString& caption, int y, platform::TEdit*& deg, platform::TEdit*& min,
                                platform::TEdit*& sec, QPushButton*& letter) {
        label(caption, 348, y);
        deg = edit(QString(), 348, y + 18, 36, 21);
        min = edit(QString(), 388, y + 18, 36, 21);
        sec = edit(QString(), 428, y + 18, 70, 21);
        letter = button(QString(), 502, y + 17, 28, 23);
    };
    calculatedRow(QStringLiteral("Calculated Latitude (DMS)"), 156, Edit14, Edit15, Edit16, Button7);
    // The longitude row's fields are Edit18 for degrees, Edit17 for minutes and Edit13 for
    // seconds, the order decimalFieldChanged writes them in.
    calculatedRow(QStringLiteral("Calculated Longitude (DMS)"), 204, Edit18, Edit17, Edit13, Button8);
    Button6 = button(QStringLiteral("Confirm"), 562, 270, 80, 28);

    // Name and list
    Bevel5 = bevel(338, 314, 314, 233);
    label(QStringLiteral("Name of location"), 348, 322);
    Edit1 = edit(QString(), 348, 340, 170, 21);
    Button2 = button(QStringLiteral("Save data"), 530, 338, 112, 28);
    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(348, 372, 294, 150);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPixelSize(11);
    ListBox1->setFont(mono);
    label(QStringLiteral("Click on location  to select"), 348, 526);

    Button3 = button(QStringLiteral("Reset Location DB "), 18, 456, 160, 28);
    Button1 = button(QStringLiteral("Close and return to main screen"), 18, 490, 220, 28);
    Button9 = button(QStringLiteral("+"), 250, 490, 28, 28);
    Button10 = button(QStringLiteral("-"), 282, 490, 28, 28);

    // The calculated fields only show.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit34, Edit38, Edit2, Edit10, Edit5, Edit13, Edit14, Edit15,
                                                      Edit16, Edit17, Edit18, Button7, Button8})
        w->setEnabled(false);
}

void TForm21::connectHandlers() {
    using platform::onClick;
    // Each change handler runs through platform::guarded, like the click handlers.
    auto onChange = [](platform::TEdit* e, std::function<void()> handler) {
        e->OnChange = [handler] { platform::guarded(handler); };
    };
    onClick(RadioButton1, [this] { RadioButton1Click(); });
    onClick(RadioButton2, [this] { RadioButton2Click(); });
    onClick(RadioButton3, [this] { RadioButton3Click(); });
    onChange(Edit31, [this] { Edit31Change(); });
    onChange(Edit32, [this] { Edit32Change(); });
    onChange(Edit33, [this] { Edit33Change(); });
    onChange(Edit35, [this] { Edit35Change(); });
    onChange(Edit36, [this] { Edit36Change(); });
    onChange(Edit37, [this] { Edit37Change(); });
    onClick(Button23, [this] { Button23Click(); });
    onClick(Button24, [this] { Button24Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onChange(Edit4, [this] { Edit4Change(); });
    onClick(Button5, [this] { Button5Click(); });
    onChange(Edit11, [this] { Edit11Change(); });
    onChange(Edit12, [this] { Edit12Change(); });
    onClick(Button6, [this] { Button6Click(); });
    onChange(Edit1, [this] { Edit1Change(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button1, [this] { Button1Click(); });
    // Only a mouse click on an item loads a record; setting the current row from code does not
    // emit itemClicked.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { platform::guarded([this] { ListBox1Click(); }); });
    onClick(Button9, [this] { Button9Click(); });
    onClick(Button10, [this] { Button10Click(); });
}

// The location list and its records live in the station's settings file in the program folder.
std::string TForm21::settingsPath() const { return station::settingsFilePath(Form1->ProgramDir); }

// --- opening

void TForm21::EnterLocation() {
    const station::StationState& s = stationState();
    // The list is reread each time the window opens, so it matches the file.
    FillLocationList(false);
    Button23->setText(latin1(s.LatitudeHemisphere));
    Button24->setText(latin1(s.LongitudeHemisphere));
    // FloatToStr gives the general form with no fixed number of decimals, unlike the "#00.0000"
    // fields below.
    auto general = [](double v) { return QString::fromStdString(platform::FloatToStr(v)); };
    Edit31->setText(general(s.LatitudeDeg));
    Edit32->setText(general(s.LatitudeMin));
    Edit33->setText(general(s.LatitudeSec));
    Edit35->setText(general(s.LongitudeDeg));
    Edit36->setText(general(s.LongitudeMin));
    Edit37->setText(general(s.LongitudeSec));
    Edit4->setText(latin1(s.QraLocator));
    Edit11->setText(formatted("#00.0000", s.Latitude));
    Edit12->setText(formatted("#00.0000", s.Longitude));
    // The name field starts with a prompt; the station keeps its name.
    Edit1->setText(PlaceholderName);
    // Close is enabled again since a reset disables it.
    Button1->setEnabled(true);
    show();
}

// --- list of locations

void TForm21::FillLocationList(bool listCleared) {
    // When the list cannot be read nothing changes, not even the empty closing entry.
    const auto list = station::readLocationList(settingsPath());
    if (!list) return;
    // listCleared tells that the caller already emptied the list.
    if (!listCleared) ListBox1->clear();
    for (const std::string& line : *list) ListBox1->addItem(latin1(line));
    // The entry after the last record, which selects nothing.
    ListBox1->addItem(QString());
}

void TForm21::AppendLocationRecord() {
    // The name is padded before the record is built from the station location.
    Form1->LocationName = station::paddedLocationName(Form1->LocationName);
    const std::string failure = station::appendLocationRecord(settingsPath(), station::stationLocation(stationState()));
    // A failed append is reported, yet the list is still refilled from the file below.
    if (!failure.empty())
        showMessage("ERROR : The location could not be saved in \"" + settingsPath() + "\":\n" + failure);
    ListBox1->clear();
    FillLocationList(true);
}

void TForm21::LoadLocationRecord(int index) {
    // -1 means no row is selected.
    if (index < 0) return;
    // With three records the list holds four rows; a click on row 3 only moves the selection to
    // row 2 and loads nothing.
    if (index == ListBox1->count() - 1) {
        // The empty last entry: the selection goes to the record before it.
        ListBox1->setCurrentRow(index - 1);
        return;
    }
    // The row number is passed as the record index, so list rows must stay in file order.
    const auto record = station::readLocationRecord(settingsPath(), static_cast<size_t>(index));
    if (!record) return;
    // A record whose position is refused is reported and not applied.
    if (std::string why = station::positionRefusal(record->Latitude, record->Longitude); !why.empty()) {
        showMessage(why);
        return;
    }
    station::setStationLocation(stationState(), *record);
    // Form1 saves the settings before the location is shown again.
    Form1->Button9Click();
    Form1->ShowStationLocation();
}

void TForm21::ListBox1Click() { LoadLocationRecord(ListBox1->currentRow()); }

// --- entry modes

void TForm21::setEntryControlsEnabled(bool dms, bool locator, bool decimal) {
    // Each group's fields and its Confirm button follow one flag.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit31, Edit32, Edit33, Edit35, Edit36, Edit37, Button23,
                                                      Button24, Button4})
        w->setEnabled(dms);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit4, Button5}) w->setEnabled(locator);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit11, Edit12, Button6}) w->setEnabled(decimal);
}

void TForm21::raiseFrame(QFrame* frame) {
    // The chosen frame is raised and the other three sunken; Bevel1 around the radio buttons is
    // never changed.
    for (QFrame* f : {Bevel2, Bevel3, Bevel4, Bevel5}) f->setFrameShadow(f == frame ? QFrame::Raised : QFrame::Sunken);
}

void TForm21::RadioButton1Click() {
    // Changing mode locks the name and Save until the new entry is confirmed.
    setEntryControlsEnabled(true, false, false);
    Edit1->setEnabled(false);
    Button2->setEnabled(false);
    raiseFrame(Bevel4);
}

void TForm21::RadioButton2Click() {
    setEntryControlsEnabled(false, true, false);
    Edit1->setEnabled(false);
    Button2->setEnabled(false);
    raiseFrame(Bevel3);
}

void TForm21::RadioButton3Click() {
    setEntryControlsEnabled(false, false, true);
    Edit1->setEnabled(false);
    Button2->setEnabled(false);
    raiseFrame(Bevel2);
}

// --- degrees, minutes and seconds

void TForm21::dmsFieldChanged(platform::TEdit* field, station::DmsPart part, bool longitude) {
    // Checked on each change; a refused value is reported at once and the calculated fields keep
    // their old values.
    const double value = platform::StrToFloat(latin1(field->text()));
    if (std::string why = station::dmsFieldRefusal(part, value, longitude); !why.empty()) {
        showMessage(why);
        return;
    }
    showDmsResults();
}

// The decimal position and locator of the six fields, when all of them hold
// numbers in range.
void TForm21::showDmsResults() {
    using station::DmsPart;
    struct Field {
        platform::TEdit* edit;
        DmsPart part;
        bool longitude;
        double* into;
    };
    station::DmsAngle lat, lon;
    // Ties each field to its part, its axis and the member of lat or lon its number is stored in.
    const Field fields[] = {{Edit31, DmsPart::Degrees, false, &lat.Deg}, {Edit32, DmsPart::Minutes, false, &lat.Min},
                            {Edit33, DmsPart::Seconds, false, &lat.Sec}, {Edit35, DmsPart::Degrees, true, &lon.Deg},
                            {Edit36, DmsPart::Minutes, true, &lon.Min},  {Edit37, DmsPart::Seconds, true, &lon.Sec}};
    for (const Field& f : fields) {
        const auto v = platform::TryStrToFloat(latin1(f.edit->text()));
        // One unreadable or refused field leaves the calculated fields as they are, with no
        // message; the change handler has already reported a refusal.
        if (!v || !station::dmsFieldRefusal(f.part, *v, f.longitude).empty()) return;
        *f.into = *v;
    }
    // The hemisphere flag is whether the letter button reads S, or W for longitude.
    const double latitude = station::dmsToDegrees(lat, Button23->text() == "S", 90);
    const double longitude = station::dmsToDegrees(lon, Button24->text() == "W", 180);
    // A position refused as a whole shows nothing.
    if (!station::positionRefusal(latitude, longitude).empty()) return;
    Edit34->setText(formatted("00.0000", latitude));
    Edit38->setText(formatted("00.0000", longitude));
    CalculatedLocator = station::LatLonToLocator(latitude, longitude);
    Edit2->setText(latin1(CalculatedLocator));
}

void TForm21::Edit31Change() { dmsFieldChanged(Edit31, station::DmsPart::Degrees, false); }
void TForm21::Edit32Change() { dmsFieldChanged(Edit32, station::DmsPart::Minutes, false); }
void TForm21::Edit33Change() { dmsFieldChanged(Edit33, station::DmsPart::Seconds, false); }
void TForm21::Edit35Change() { dmsFieldChanged(Edit35, station::DmsPart::Degrees, true); }
void TForm21::Edit36Change() { dmsFieldChanged(Edit36, station::DmsPart::Minutes, true); }
void TForm21::Edit37Change() { dmsFieldChanged(Edit37, station::DmsPart::Seconds, true); }

void TForm21::Button23Click() {
    // Toggles the letter, and any text but S becomes S; the decimal and locator results follow at
    // once.
    Button23->setText(Button23->text() == "S" ? QStringLiteral("N") : QStringLiteral("S"));
    showDmsResults();
}

void TForm21::Button24Click() {
    // Any text but E becomes E, so W turns to E and E to W; the results follow at once.
    Button24->setText(Button24->text() == "E" ? QStringLiteral("W") : QStringLiteral("E"));
    showDmsResults();
}

void TForm21::Button4Click() {
    auto number = [](platform::TEdit* e) { return platform::StrToFloat(latin1(e->text())); };
    const station::DmsAngle lat{number(Edit31), number(Edit32), number(Edit33)};
    const station::DmsAngle lon{number(Edit35), number(Edit36), number(Edit37)};
    // The entry starts from the station's present location with the typed numbers and hemispheres
    // applied; the locator field changes only when the entry is accepted.
    const station::LocationEntry entry = station::dmsLocationEntry(station::stationLocation(stationState()), lat,
                                                                   Button23->text() == "S", lon, Button24->text() == "W");
    if (entry.refusal.empty()) {
        CalculatedLocator = entry.location.QraLocator;
        Edit2->setText(latin1(CalculatedLocator));
    }
    confirmEntry(entry);
}

// --- locator

void TForm21::Edit4Change() {
    // Converts on every keystroke with no check and only shows the result; Button5Click checks the
    // locator again through locatorLocationEntry.
    station::LocatorToLatLon(latin1(Edit4->text()), LocatorLatitude, LocatorLongitude);
    Edit10->setText(formatted("#0.0000", LocatorLatitude));
    Edit5->setText(formatted("#0.0000", LocatorLongitude));
}

void TForm21::Button5Click() {
    confirmEntry(station::locatorLocationEntry(station::stationLocation(stationState()), latin1(Edit4->text())));
}

// --- decimal degrees

void TForm21::decimalFieldChanged(platform::TEdit* field, bool longitude) {
    // Text that does not parse is blamed on the decimal separator.
    const auto value = platform::TryStrToFloat(latin1(field->text()));
    if (!value) {
        platform::dialogs().message(QStringLiteral("ERROR: Please use . as decimal separator"));
        return;
    }
    // The other coordinate is passed as 0, so only this one is checked for range.
    const std::string why = longitude ? station::positionRefusal(0, *value) : station::positionRefusal(*value, 0);
    if (!why.empty()) {
        showMessage(why);
        return;
    }
    // The value is split into degrees, minutes and seconds with a sign; a negative value gets S or
    // W and any other N or E.
    const station::DmsSplit dms = station::degreesToDms(*value);
    QPushButton* letter = longitude ? Button8 : Button7;
    letter->setText(longitude ? (dms.negative ? "W" : "E") : (dms.negative ? "S" : "N"));
    (longitude ? Edit18 : Edit14)->setText(formatted("00", dms.angle.Deg));
    (longitude ? Edit17 : Edit15)->setText(formatted("00", dms.angle.Min));
    (longitude ? Edit13 : Edit16)->setText(formatted("00.0000", dms.angle.Sec));
}

void TForm21::Edit11Change() { decimalFieldChanged(Edit11, false); }
void TForm21::Edit12Change() { decimalFieldChanged(Edit12, true); }

void TForm21::Button6Click() {
    // The decimal fields are read as they stand; decimalLocationEntry decides whether the entry is
    // refused.
    const double latitude = platform::StrToFloat(latin1(Edit11->text()));
    const double longitude = platform::StrToFloat(latin1(Edit12->text()));
    const station::LocationEntry entry =
        station::decimalLocationEntry(station::stationLocation(stationState()), latitude, longitude);
    // CalculatedLocator changes only for an accepted entry.
    if (entry.refusal.empty()) CalculatedLocator = entry.location.QraLocator;
    confirmEntry(entry);
}

void TForm21::confirmEntry(const station::LocationEntry& entry) {
    // A refused entry is reported and nothing else changes.
    if (!entry.refusal.empty()) {
        showMessage(entry.refusal);
        return;
    }
    ListBox1->setEnabled(true);
    // The entry groups lock again after a confirm; a radio button must be clicked to enter another
    // position.
    setEntryControlsEnabled(false, false, false);
    station::setStationLocation(stationState(), entry.location);
    Form1->ShowStationLocation();
    // Naming, saving and closing open up only after a confirmed entry.
    Edit1->setEnabled(true);
    Button2->setEnabled(true);
    Button1->setEnabled(true);
}

// --- name, saving and the settings file

void TForm21::Edit1Change() {
    // Only warns; the typed text stays, and Button2Click refuses it later.
    if (Edit1->text().size() > MaxTypedNameLength) platform::dialogs().message(QStringLiteral("Must be <=15"));
}

void TForm21::Button2Click() {
    if (Edit1->text() == PlaceholderName) {
        // Form1's settings are saved even while the name is still the prompt, before the user is
        // asked for a name.
        Form1->Button9Click();
        platform::dialogs().message(QStringLiteral("Please enter name of location"));
        return;
    }
    // Refused before anything is written.
    if (Edit1->text().size() > MaxTypedNameLength) {
        platform::dialogs().message(QStringLiteral("Must be <=15"));
        return;
    }
    const std::string name = latin1(Edit1->text());
    // Whether the record can be appended is checked before the station takes the new name.
    if (std::string why = station::locationAppendRefusal(settingsPath(), name); !why.empty()) {
        showMessage(why);
        return;
    }
    // The new name is saved with the settings; when they cannot be saved
    // (a typed frequency that is no number) the station keeps its name.
    const std::string previousName = Form1->LocationName;
    Form1->LocationName = name;
    // If saving throws, the earlier name is restored and the exception is passed on.
    try {
        Form1->Button9Click();
    } catch (...) {
        Form1->LocationName = previousName;
        throw;
    }
    // The record is appended only after the settings were saved; AppendLocationRecord pads the
    // name first.
    AppendLocationRecord();
    Form1->ShowStationLocation();
}

void TForm21::Button3Click() {
    const std::string path = settingsPath();
    const QString question =
        QStringLiteral("\"Reset Location DB \" deletes the settings file\n\"%1\"\nwith every stored location and every "
                       "saved setting of the station (receiver, data folder, windows, scans, rotator presets, RX "
                       "chain).\nThe present values stay until \"Save settings\" writes them again.\n\nDelete the "
                       "settings file ?")
            .arg(latin1(path));
    // Nothing is deleted unless the user answers yes.
    if (!platform::dialogs().askYesNo(QStringLiteral("Pls confirm"), question, false)) return;
    if (!station::deleteSettingsFile(path)) {
        showMessage("ERROR : The settings file \"" + path + "\" could not be deleted.");
        return;
    }
    // After deletion the list is emptied, Form1's Button3Click runs, and Close and Save stay
    // locked until a new entry is confirmed.
    ListBox1->clear();
    Form1->Button3Click();
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Edit1->setText(PlaceholderName);
    show();
}

// Close only hides the window; its fields stay for the next opening.
void TForm21::Button1Click() { hide(); }

void TForm21::Button9Click() {
    // "+" lowers the size level toward 0 and stops there.
    if (Form1->Form21SizeSteps <= 0) return;
    Form1->Form21SizeSteps -= 1;
    applySizeLevel(Form1->Form21SizeSteps);
}

void TForm21::Button10Click() {
    // "-" raises the level, checking before the step: 0 goes to 1, 1 to 2, and 2 stays.
    if (Form1->Form21SizeSteps > 1) return;
    Form1->Form21SizeSteps += 1;
    applySizeLevel(Form1->Form21SizeSteps);
}
