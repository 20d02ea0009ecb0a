#pragma once
// The noise horizon window: the settings of a map (limits, step, mode,
// damping, accuracy, label), the rotator on two dials, MAP / stop / "Save
// readings", the logger and the viewer. The map it owns is one value
// (station::horizon::HorizonMap); the run itself is the horizon worker's.
#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Form.h"
#include "station/mapping/FlashRead.h"
#include "station/mapping/HorizonMap.h"
#include "station/mapping/HorizonRotate.h"
#include "station/mapping/RotorRotate.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/sky/RotatorLink.h"

#include <QDateTime>

#include <array>
#include <atomic>
#include <memory>

class QListWidget;
class QPushButton;
class QProgressBar;
class QRadioButton;

namespace platform {
class Deadline;
class TComboBox;
class TEdit;
class TLabel;
class TMeter;
} // namespace platform

namespace station {
class MyCaptureThread;
}

class NoiseHorizonWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit NoiseHorizonWindow(QWidget* owner);
    ~NoiseHorizonWindow() override;

    platform::UiMailbox RotatorMailbox; // the link's answers and the worker's calls; outlives both
    platform::UiCaller answers_{RotatorMailbox}; // the answers' displays, not waited for
    std::unique_ptr<station::RotatorLink> Rotator;
    // The rotator's answers, stored by the listener thread itself so that the
    // worker reads fresh positions without waiting for the window.
    station::scan::ScanReadBacks ReadBacks;

    // Dials
    platform::TMeter* azimuthMeter;         // "AZIMUTH"
    platform::TMeter* elevationMeter;       // "ELEVATION"
    platform::TEdit* azimuthReadBackEdit;   // azimuth read back
    platform::TEdit* targetAzimuthEdit;     // target azimuth
    platform::TEdit* elevationReadBackEdit; // elevation read back
    platform::TEdit* targetElevationEdit;   // target elevation
    // Buttons
    QPushButton* mapButton;                // "MAP"
    QPushButton* stopButton;               // the stop button
    QPushButton* saveReadingsButton;       // "Save readings"
    QPushButton* viewerButton;             // "3D Plot"
    QPushButton* pstRotatorSettingsButton; // "Pstrotator settings"
    QPushButton* enlargeButton;            // "+"
    QPushButton* shrinkButton;             // "-"
    QPushButton* closeButton;              // "Close"
    QPushButton* activateClickerButton;    // "Activate Clicker"
    QPushButton* showLoggerButton;         // "Show full logger" / "Hide full logger"
    // Settings
    platform::TEdit* mapLabelEdit; // "Location": the map's label
    platform::TComboBox *azimuthMinCombo, *azimuthMaxCombo, *elevationMinCombo, *elevationMaxCombo; // limits
    platform::TComboBox* dampingCombo;  // damping
    platform::TComboBox* accuracyCombo; // accuracy
    platform::TComboBox* scanModeCombo; // scan mode
    QRadioButton* step1Option;  // step "1"
    QRadioButton* step2Option;  // "2"
    QRadioButton* step3Option;  // "3"
    QRadioButton* step4Option;  // "4"
    QRadioButton* step5Option;  // "5"
    QRadioButton* step10Option; // "10"
    // Status and results
    platform::TLabel* mappingDisabledLabel; // "PstRotator not active : MAPPING DISABLED "
    platform::TLabel* mappingEnabledLabel;  // "PstRotator active : MAPPING ENABLED "
    platform::TEdit* phaseEdit;             // phase in progress
    platform::TEdit* noiseLevelDbEdit;      // noise level
    QProgressBar* noiseLevelProgress;
    platform::TEdit* sampleCountEdit;   // number of samples
    platform::TEdit* currentSampleEdit; // current sample
    platform::TEdit* scanStartTimeEdit; // scan start time
    platform::TEdit* scanEndTimeEdit;   // scan end time
    platform::TEdit* elapsedTimeEdit;   // elapsed time
    platform::TEdit* loggerLineEdit;    // logger (one line)
    // Reached by code only (outside the visible area)
    QPushButton* askAzimuthButton;       // "AZ ?"
    QPushButton* askElevationButton;     // "EL ?"
    QPushButton* initializeScalesButton; // "Initialize scales"
    QPushButton* check3Button;           // "Check 3"
    QPushButton* check4Button;           // "Check 4"
    QPushButton* check359Button;         // "Check 359"
    platform::TEdit *lastDatagramEdit, *lastDatagramLengthEdit, *lastDatagramKindEdit, *lastDatagramValueEdit; // last datagram, its length, kind, value
    platform::TEdit *sampleCheckCountEdit, *sampleCheckResultEdit;                   // sampling check
    // The on-the-fly reader's target: current position, comparison,
    // reference table value, index, misalignment.
    platform::TEdit *readerRotatorAzimuthEdit, *readerTargetAzimuthEdit, *readerTableAzimuthEdit, *readerIndexEdit, *readerMisalignmentEdit;
    QListWidget *azimuthPositionsList, *elevationRow1List, *elevationRow2List, *elevationRow3List; // azimuth positions, elevation rows

    // Window state
    int32_t NumberOfSamples = 0; // of the grid the lists set
    uint8_t OnTheFlyMode = 0;
    // The map that runs or ran last: its settings as MAP took them, where it
    // stands, its readings. Empty before the first MAP.
    station::horizon::HorizonMap Map;
    QDateTime HorizonStartTime, HorizonEndTime;
    std::string HorizonStartStamp, HorizonEndStamp;
    std::string HorizonFileLabel, HorizonFileName;
    // The receiver's settings at MAP, which the map is measured with (the
    // main window holds them until it ends) and its file names.
    station::MeasurementSettings LastReceiver;
    // Readings in Map, for the worker's completion and sampling checks.
    std::atomic<int> ReadingsTaken{0};
    // Run-clock milliseconds per real one for the worker; tests shorten a map.
    double WorkerTimeScale = 1;

    // For the main window's launcher: the state line and "MAP"/"Save
    // readings" as PstRotator's presence allows; the progress emptied; the
    // step's button checked (a step off the list checks none); the phase line.
    void ShowRotatorPresence(bool active);
    void ResetProgress();
    void ShowStep(float stepDeg);
    void ShowPhase(const QString& text);
    // True while a horizon worker runs.
    bool Mapping() const;

    void onMapClicked();                // "MAP"
    void onStopClicked();               // stop
    void onSaveReadingsClicked();       // "Save readings"
    void onViewerClicked();             // "3D Plot"
    void onPstRotatorSettingsClicked(); // "Pstrotator settings"
    void onActivateClickerClicked();    // "Activate Clicker"
    void onShowLoggerClicked();         // "Show full logger"
    void onCloseClicked();              // "Close"
    void onEnlargeClicked();            // "+"
    void onShrinkClicked();             // "-"
    void onAskAzimuthClicked();         // azimuth query
    void onAskElevationClicked();       // elevation query
    void onInitializeScalesClicked();   // "Initialize scales"
    void onCheck3Clicked();             // "Check 3"
    void onCheck4Clicked();             // "Check 4"
    void onCheck359Clicked();           // "Check 359"
    void onAzimuthMinChanged();
    void onAzimuthMaxChanged();
    void onElevationMinChanged();
    void onElevationMaxChanged();
    void onDampingChanged();
    void onAccuracyChanged();
    void onScanModeChanged();
    void onStep1Clicked();
    void onStep2Clicked();
    void onStep3Clicked();
    void onStep4Clicked();
    void onStep5Clicked();
    void onStep10Clicked();
    void onAzimuthReadBackChanged();
    void onElevationReadBackChanged();
    // The on-the-fly reader's reading (UI thread): counted, stored in the
    // map's table while the grid has room, shown.
    void StoreFlashReading(const station::flash::FlashReading& reading);
    // The reader found no capture block for a reading: the map stops with a message.
    void FlashReadingWithoutSamples();
    void ShowFlashTarget(const station::flash::FlashTarget& target);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void buildControls();
    void connectHandlers();
    void setStep(float stepDeg);
    void countSamples();
    void limitChange(int which);
    void enableSettings(bool on);
    void runChecks();
    void onAnswer(const station::rotator::Answer& answer);     // listener thread
    void showAnswer(const station::rotator::Answer& answer);   // UI thread
    void showReading(int k, const station::horizon::GridPoint& point, const station::horizon::NoiseLevel& level);
    void mapFinished(const station::horizon::HorizonOutcome& outcome);
    station::horizon::HorizonView view();
    void raiseStops();
    void endRunThreads(const platform::Deadline& deadline);
    void startCapture();
    void startReader();
    // The main window's receiver controls held from MAP until the map ends.
    void holdReceiver(bool on);

    std::array<QRadioButton*, 6> steps_{};
    bool stopPressed_ = false; // the stop button ran since MAP
    std::unique_ptr<station::horizon::HorizonRotate> worker_;
    std::unique_ptr<station::TFlashRead> reader_;
    std::unique_ptr<station::MyCaptureThread> capture_;
    platform::WorkerPark park_;
};

extern NoiseHorizonWindow* noiseHorizonWindow;
