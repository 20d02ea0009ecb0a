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

class TForm21 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm21(QWidget* owner);
    ~TForm21() override;

    // entry mode
    QFrame* Bevel1;
    QRadioButton* RadioButton1; // degrees/minutes/seconds
    QRadioButton* RadioButton2; // QRA locator
    QRadioButton* RadioButton3; // decimal degrees

    // degrees/minutes/seconds
    QFrame* Bevel4;
    platform::TEdit *Edit31, *Edit32, *Edit33; // latitude degrees, minutes, seconds
    QPushButton* Button23;                     // N/S
    platform::TEdit* Edit34;                   // calculated decimal latitude
    platform::TEdit *Edit35, *Edit36, *Edit37; // longitude degrees, minutes, seconds
    QPushButton* Button24;                     // E/W
    platform::TEdit* Edit38;                   // calculated decimal longitude
    platform::TEdit* Edit2;                    // calculated QRA locator
    QPushButton* Button4;                      // "Confirm"

    // locator
    QFrame* Bevel3;
    platform::TEdit* Edit4;  // QRA locator
    QPushButton* Button5;    // "Confirm"
    platform::TEdit* Edit10; // calculated latitude
    platform::TEdit* Edit5;  // calculated longitude

    // decimal degrees
    QFrame* Bevel2;
    platform::TEdit* Edit11; // latitude
    platform::TEdit* Edit12; // longitude
    QPushButton* Button6;    // "Confirm"
    platform::TEdit *Edit14, *Edit15, *Edit16; // calculated latitude degrees, minutes, seconds
    QPushButton* Button7;                      // its letter
    platform::TEdit *Edit18, *Edit17, *Edit13; // calculated longitude degrees, minutes, seconds
    QPushButton* Button8;                      // its letter

    // name and list
    QFrame* Bevel5;
    platform::TEdit* Edit1; // name of location
    QPushButton* Button3;   // "Reset Location DB "
    QPushButton* Button2;   // "Save data"
    QPushButton* Button1;   // "Close and return to main screen"
    QListWidget* ListBox1;
    QPushButton* Button9;  // "+"
    QPushButton* Button10; // "-"

    // The locator last computed from a position (shown in Edit2), and the
    // position of the last valid locator typed in Edit4.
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
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void Edit31Change();
    void Edit32Change();
    void Edit33Change();
    void Edit35Change();
    void Edit36Change();
    void Edit37Change();
    void Button23Click(); // N/S
    void Button24Click(); // E/W
    void Button4Click();  // Confirm DMS
    void Edit4Change();
    void Button5Click(); // Confirm locator
    void Edit11Change();
    void Edit12Change();
    void Button6Click(); // Confirm decimal
    void Edit1Change();
    void Button2Click();  // Save data
    void Button3Click();  // Reset Location DB
    void Button1Click();  // Close and return to main screen
    void ListBox1Click(); // a location chosen
    void Button9Click();  // +
    void Button10Click(); // -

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

extern TForm21* Form21;
