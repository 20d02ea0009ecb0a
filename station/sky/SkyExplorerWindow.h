#pragma once
// The sky explorer window: the all-sky map with the Sun, the Moon and the
// radio sources, the pointer readout, the target choice, tracking through
// PstRotator, the jogs and the user preset buttons, with its rotator link.
#include "platform/core/UiMailbox.h"
#include "platform/gui/Form.h"
#include "station/core/StationState.h"
#include "station/sky/RotatorLink.h"
#include "station/sky/SkyMap.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <array>
#include <memory>
#include <vector>

class QPushButton;
class QFrame;
class QLabel;

namespace platform {
class TEdit;
class TLabel;
class TRadioGroup;
class TTimer;
} // namespace platform

class SkyExplorerWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit SkyExplorerWindow(QWidget* owner);
    ~SkyExplorerWindow() override;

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

    platform::TTimer* trackingTimer; // automatic tracking

    QLabel* largeMapPicture;    // the large map
    QLabel* smallMapPicture;    // the small map
    QWidget* clickMarkerPicture; // marker of a clicked point
    platform::TLabel* mapCaptionLabel; // the map's credit
    QPushButton* enlargeButton; // "+"
    QPushButton* shrinkButton;  // "-"

    platform::TEdit* pointerDeclinationEdit;    // pointer declination
    platform::TEdit* pointerRightAscensionEdit; // pointer right ascension
    platform::TEdit* pointerAzimuthEdit;        // pointer azimuth
    platform::TEdit* pointerElevationEdit;      // pointer elevation
    QPushButton* closeButton;                   // "Close"
    QPushButton* targetNamesButton;             // names toggle
    QPushButton* pstRotatorSettingsButton;      // "PstRotator Settings"

    platform::TRadioGroup* targetChoice; // "Targets"
    QPushButton* preset1Button;          // preset "User 1"
    QPushButton* preset2Button;          // preset "User 2"
    QPushButton* preset3Button;          // preset "User 3"
    QPushButton* presetStopButton;       // preset row "Stop"
    QPushButton* presetSetButton;        // "Set"

    platform::TLabel* trackingTargetLabel;     // target name
    platform::TLabel* rotatorLabel;            // "Rotator" column head
    platform::TLabel* statusLineLabel;         // status line
    platform::TEdit* targetAzimuthEdit;        // target azimuth
    platform::TEdit* targetElevationEdit;      // target elevation
    platform::TEdit* targetDeclinationEdit;    // target declination
    platform::TEdit* targetRightAscensionEdit; // target right ascension
    platform::TEdit* rotatorAzimuthEdit;       // rotator azimuth read back
    platform::TEdit* rotatorElevationEdit;     // rotator elevation read back
    platform::TEdit* clickDeclinationEdit;     // scratch: declination of a click
    platform::TEdit* clickRightAscensionEdit;  // scratch: right ascension of a click
    platform::TLabel* modeLabel;               // rotator state
    QFrame* stateLamp;                         // state lamp
    QPushButton* trackButton;                  // "Track"
    QPushButton* stopTrackingButton;           // "Stop"
    QPushButton* azimuthUpButton;              // azimuth "+1"
    QPushButton* azimuthDownButton;            // azimuth "-1"
    QPushButton* elevationUpButton;            // elevation "+1"
    QPushButton* elevationDownButton;          // elevation "-1"
    QPushButton* loadObjectsButton;            // "Carica oggetti" (outside the visible area)
    QPushButton* pstRotatorCheckButton;        // "Pstrotatorcheck" (outside the visible area)

    // The ten objects' name labels and markers, in the placing order: Sun,
    // Moon, Cygnus A, Taurus A, Virgo A, Sagittarius A, Cassiopeia A, 3C273,
    // FRB 20220912A, FRB 20201124A.
    std::array<platform::TLabel*, 10> NameLabels{};
    std::array<QWidget*, 10> Markers{};

    // The map size the conversions use (810 x 405 on the small map).
    station::sky::MapSize SkyMap() const { return mapSize_; }
    // The scale figures drawn on the map in use, with their boxes in client
    // coordinates.
    struct DrawnFigure {
        QString text;
        QRect box;
    };
    const std::vector<DrawnFigure>& ScaleFigures() const { return figures_; }

    // Opened from the main window: no target chosen, the rotator controls held
    // until one is, the rotator in manual mode; PstRotator looked for first.
    void OpenWithoutTarget();

    // A preset's caption or usability changed in the presets window.
    void ShowPresetCaption(int index, const QString& caption);
    void EnablePreset(int index, bool enabled);

    // Handlers; `clientPos` is the pointer in the window's client coordinates.
    void onLargeMapMouseMove(QPoint clientPos);
    void onLargeMapClicked(QPoint clientPos);
    void MapPointToSky(QPoint clientPos, QString& decText, QString& raText);
    void SkyToImagePosition(const QString& raText, float decDeg);
    void onTargetChosen();
    void onEnlargeClicked();         // "+"
    void onShrinkClicked();          // "-"
    void onTrackClicked();           // "Track"
    void onStopTrackingClicked();    // "Stop"
    void onLoadObjectsClicked();     // object placement
    void onCloseClicked();           // "Close"
    void onPstRotatorCheckClicked(); // PstRotator presence check
    void onTargetNamesClicked();        // names toggle
    void onPstRotatorSettingsClicked(); // PstRotator help picture
    void onAzimuthUpClicked();          // azimuth +1
    void onAzimuthDownClicked();        // azimuth -1
    void onElevationDownClicked();      // elevation -1
    void onElevationUpClicked();        // elevation +1
    void PresetClick(int index); // the three preset buttons
    void onPresetSetClicked();  // "Set"
    void onPresetStopClicked(); // preset row "Stop"
    void onTrackingTimer();
    // A position answer from PstRotator (UI thread).
    void ShowRotatorAnswer(const station::rotator::Answer& answer);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void jog(bool azimuth, int step);
    void showMapForLevel();
    QPoint mapOrigin() const;
    void placeAtLevel(QWidget* control, int left, int top);
    void arrangeMapTexts();
    station::sky::MapSize mapSize_ = station::sky::LargeMap;
    QImage largeMapDrawing_, smallMapDrawing_; // without the scale figures
    std::vector<DrawnFigure> figures_;
    bool objectsPlaced_ = false; // the names and markers stand on the map
};

// Result of the last presence check.
extern uint8_t RotatorProgramFound;

extern SkyExplorerWindow* skyExplorerWindow;
