#pragma once
// The location window: the station's position entered as degrees, minutes
// and seconds, as a Maidenhead locator or in decimal degrees, named and kept
// in the settings file's list of locations, or chosen from that list. What
// is typed stays in the window until a "Confirm" accepts it whole.
#include "platform/gui/Form.h"

#include <string>

class QPushButton;
class QRadioButton;
class QFrame;
class QListWidget;

namespace platform {
class TEdit;
class TLabel;
} // namespace platform
namespace station {
struct LocationEntry;
enum class DmsPart;
} // namespace station

class LocationWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit LocationWindow(QWidget* owner);
    ~LocationWindow() override;

    // entry mode
    QFrame* dmsFrame;
    QRadioButton* dmsOption;     // degrees/minutes/seconds
    QRadioButton* locatorOption; // QRA locator
    QRadioButton* decimalOption; // decimal degrees

    // degrees/minutes/seconds
    QFrame* calculatedLocatorFrame;
    platform::TEdit *latitudeDegreesEdit, *latitudeMinutesEdit, *latitudeSecondsEdit;    // latitude degrees, minutes, seconds
    QPushButton* northSouthButton;                                                       // N/S
    platform::TEdit* calculatedDecimalLatitudeEdit;                                      // calculated decimal latitude
    platform::TEdit *longitudeDegreesEdit, *longitudeMinutesEdit, *longitudeSecondsEdit; // longitude degrees, minutes, seconds
    QPushButton* eastWestButton;                                                         // E/W
    platform::TEdit* calculatedDecimalLongitudeEdit;                                     // calculated decimal longitude
    platform::TEdit* calculatedLocatorEdit;                                              // calculated QRA locator
    QPushButton* confirmDmsButton;                                                       // "Confirm"

    // locator
    QFrame* locatorFrame;
    platform::TEdit* locatorEdit;                // QRA locator
    QPushButton* confirmLocatorButton;           // "Confirm"
    platform::TEdit* calculatedLatitudeDegEdit;  // calculated latitude
    platform::TEdit* calculatedLongitudeDegEdit; // calculated longitude

    // decimal degrees
    QFrame* decimalFrame;
    platform::TEdit* latitudeDegEdit;  // latitude
    platform::TEdit* longitudeDegEdit; // longitude
    QPushButton* confirmDecimalButton; // "Confirm"
    platform::TEdit *calculatedLatitudeDegreesEdit, *calculatedLatitudeMinutesEdit, *calculatedLatitudeSecondsEdit;    // calculated latitude degrees, minutes, seconds
    QPushButton* calculatedNorthSouthButton;                                                                           // its letter
    platform::TEdit *calculatedLongitudeDegreesEdit, *calculatedLongitudeMinutesEdit, *calculatedLongitudeSecondsEdit; // calculated longitude degrees, minutes, seconds
    QPushButton* calculatedEastWestButton;                                                                             // its letter

    // name and list
    QFrame* locationNameFrame;
    platform::TEdit* locationNameEdit;    // name of location
    QPushButton* resetLocationListButton; // "Reset Location DB "
    QPushButton* saveDataButton;          // "Save data"
    QPushButton* closeButton;             // "Close and return to main screen"
    QListWidget* locationList;
    QPushButton* enlargeButton; // "+"
    QPushButton* shrinkButton;  // "-"

    // The locator last computed from a position (shown in calculatedLocatorEdit), and the
    // position of the last valid locator typed in locatorEdit.
    std::string CalculatedLocator;
    double LocatorLatitude = 0, LocatorLongitude = 0;

    // The main window's "Enter location": the list and the fields filled from
    // the station, the window shown. The station is not changed.
    void EnterLocation();

    // List operations on the settings file.
    void FillLocationList(bool listCleared);
    void AppendLocationRecord();
    void LoadLocationRecord(int index);

    // handlers
    void onDmsClicked();
    void onLocatorClicked();
    void onDecimalClicked();
    void onLatitudeDegreesChanged();
    void onLatitudeMinutesChanged();
    void onLatitudeSecondsChanged();
    void onLongitudeDegreesChanged();
    void onLongitudeMinutesChanged();
    void onLongitudeSecondsChanged();
    void onNorthSouthClicked(); // N/S
    void onEastWestClicked();   // E/W
    void onConfirmDmsClicked(); // Confirm DMS
    void onLocatorChanged();
    void onConfirmLocatorClicked(); // Confirm locator
    void onLatitudeDegChanged();
    void onLongitudeDegChanged();
    void onConfirmDecimalClicked(); // Confirm decimal
    void onLocationNameChanged();
    void onSaveDataClicked();          // Save data
    void onResetLocationListClicked(); // Reset Location DB
    void onCloseClicked();             // Close and return to main screen
    void onLocationChosen();           // a location chosen
    void onEnlargeClicked();           // +
    void onShrinkClicked();            // -

private:
    void buildControls();
    void connectHandlers();
    std::string settingsPath() const;
    void dmsFieldChanged(platform::TEdit* field, station::DmsPart part, bool longitude);
    void showDmsResults();
    void decimalFieldChanged(platform::TEdit* field, bool longitude);
    void setEntryControlsEnabled(bool dms, bool locator, bool decimal);
    void raiseFrame(QFrame* frame);
    // A confirmed entry becomes the station's location (name kept), or its
    // refusal is shown and nothing changes.
    void confirmEntry(const station::LocationEntry& entry);
};

extern LocationWindow* locationWindow;
