#pragma once
// The sky explorer window: the all-sky map with the Sun, the Moon and the
// radio sources, the pointer readout, the target choice, tracking through
// PstRotator, the jogs and the user preset buttons, with its rotator link.
#include "platform/core/UiMailbox.h"
#include "platform/gui/Form.h"
#include "station/core/StationState.h"
#include "station/sky/RotatorLink.h"
#include "station/sky/SkyMap.h"

#include <QPoint>

#include <array>
#include <memory>

class QPushButton;
class QFrame;
class QLabel;

namespace platform {
class TEdit;
class TLabel;
class TRadioGroup;
class TTimer;
} // namespace platform

class TForm19 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm19(QWidget* owner);
    ~TForm19() override;

    // 1 when the last presence check found PstRotator running; read by the
    // horizon window's listener thread too.
    station::Flag PstRotatorActive{0};
    // 1 while the target came from a click on the map.
    uint8_t MapTargetSet = 0;
    // 1 while the object names are shown, 2 while they are hidden.
    int32_t TargetNamesState = 1;
    // Result of the last SkyToImagePosition.
    int32_t SkyPixelX = 0, SkyPixelY = 0;

    // The rotator link's answers; outlives Rotator.
    platform::UiMailbox RotatorMailbox;
    // Rotator link: commands to PstRotator, its answers back.
    std::unique_ptr<station::RotatorLink> Rotator;

    platform::TTimer* Timer1; // automatic tracking

    QLabel* Image1;  // the large map
    QLabel* Image12; // the small map
    QLabel* Image13; // marker of a clicked point
    platform::TLabel* Label23; // the map's credit
    QPushButton* Button1; // "+"
    QPushButton* Button2; // "-"

    platform::TEdit* Edit4; // pointer declination
    platform::TEdit* Edit3; // pointer right ascension
    platform::TEdit* Edit7; // pointer azimuth
    platform::TEdit* Edit8; // pointer elevation
    QPushButton* Button6;   // "Close"
    QPushButton* Button11;  // names toggle
    QPushButton* Button12;  // "PstRotator Settings"

    platform::TRadioGroup* RadioGroup1; // "Targets"
    QPushButton* Button17;              // preset "User 1"
    QPushButton* Button18;              // preset "User 2"
    QPushButton* Button19;              // preset "User 3"
    QPushButton* Button21;              // preset row "Stop"
    QPushButton* Button20;              // "Set"

    platform::TLabel* Label19; // target name
    platform::TLabel* Label17; // "Rotator" column head
    platform::TLabel* Label22; // status line
    platform::TEdit* Edit11;   // target azimuth
    platform::TEdit* Edit12;   // target elevation
    platform::TEdit* Edit9;    // target declination
    platform::TEdit* Edit14;   // target right ascension
    platform::TEdit* Edit13;   // rotator azimuth read back
    platform::TEdit* Edit10;   // rotator elevation read back
    platform::TEdit* Edit5;    // scratch: declination of a click
    platform::TEdit* Edit6;    // scratch: right ascension of a click
    platform::TLabel* Label26; // rotator state
    QFrame* Shape1;            // state lamp
    QPushButton* Button3;      // "Track"
    QPushButton* Button4;      // "Stop"
    QPushButton* Button13;     // azimuth "+1"
    QPushButton* Button14;     // azimuth "-1"
    QPushButton* Button16;     // elevation "+1"
    QPushButton* Button15;     // elevation "-1"
    QPushButton* Button5;      // "Carica oggetti" (outside the visible area)
    QPushButton* Button9;      // "Pstrotatorcheck" (outside the visible area)

    // The ten objects' name labels and markers, in the placing order: Sun,
    // Moon, Cygnus A, Taurus A, Virgo A, Sagittarius A, Cassiopeia A, 3C273,
    // FRB 20220912A, FRB 20201124A.
    std::array<platform::TLabel*, 10> NameLabels{};
    std::array<QLabel*, 10> Markers{};

    // The map size the conversions use (810 x 405 on the small map).
    station::sky::MapSize SkyMap() const { return mapSize_; }

    // Opened from the main window: no target chosen, the rotator controls held
    // until one is, the rotator in manual mode; PstRotator looked for first.
    void OpenWithoutTarget();

    // A preset's caption or usability changed in the presets window.
    void ShowPresetCaption(int index, const QString& caption);
    void EnablePreset(int index, bool enabled);

    // Handlers; `clientPos` is the pointer in the window's client coordinates.
    void Image1MouseMove(QPoint clientPos);
    void Image1Click(QPoint clientPos);
    void MapPointToSky(QPoint clientPos, QString& decText, QString& raText);
    void SkyToImagePosition(const QString& raText, float decDeg);
    void RadioGroup1Click();
    void Button1Click(); // "+"
    void Button2Click(); // "-"
    void Button3Click(); // "Track"
    void Button4Click(); // "Stop"
    void Button5Click(); // object placement
    void Button6Click(); // "Close"
    void Button9Click(); // PstRotator presence check
    void Button11Click(); // names toggle
    void Button12Click(); // PstRotator help picture
    void Button13Click(); // azimuth +1
    void Button14Click(); // azimuth -1
    void Button15Click(); // elevation -1
    void Button16Click(); // elevation +1
    void PresetClick(int index); // Button17Click .. Button19Click
    void Button20Click(); // "Set"
    void Button21Click(); // preset row "Stop"
    void Timer1Timer();
    // A position answer from PstRotator (UI thread).
    void ShowRotatorAnswer(const station::rotator::Answer& answer);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void jog(bool azimuth, int step);
    void showMapForLevel();
    QPoint mapOrigin() const;
    station::sky::MapSize mapSize_ = station::sky::LargeMap;
};

// Result of the last presence check.
extern uint8_t RotatorProgramFound;

extern TForm19* Form19;
