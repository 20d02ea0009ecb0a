#pragma once
// The 3D scan window: settings of the scan, GO / STOP / abort, the noise map of
// 25 cells, the rotator's current and next position, the results, "Save
// readings" and the outside 3D viewer. The scan itself runs in
// station::scan (ScanRun, the TRotorRotate worker); this window shows it.
#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Form.h"
#include "station/mapping/RotorRotate.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/sky/RotatorLink.h"

#include <QDateTime>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QPushButton;
class QRadioButton;
class QProgressBar;

namespace platform {
class TEdit;
class TLabel;
class TComboBox;
class TOnOffBut;
} // namespace platform

class ScanWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit ScanWindow(QWidget* owner);
    ~ScanWindow() override;

    // The latest real-time noise reading in dB: the measurement writes it at
    // every plotted point, the scan worker reads it.
    std::atomic<float> CurrentNoiseReading{0};
    // When the first sample of that reading was taken (SteadyMicroseconds):
    // a point's reading is of samples taken after the point was reached.
    std::atomic<int64_t> CurrentNoiseReadingFromUs{0};
    // The measurement's newest reading (UI thread).
    void PublishNoiseReading(float db, int64_t samplesFromUs);

    platform::UiMailbox RotatorMailbox; // the link's answers; outlives Rotator
    std::unique_ptr<station::RotatorLink> Rotator;
    // The rotator's answers, stored by the listener thread itself so that GO,
    // which busy-waits on the UI thread, and the worker see them at once.
    station::scan::ScanReadBacks ReadBacks;

    // Settings
    platform::TEdit* targetNameEdit; // "Enter object name"
    platform::TComboBox *dampingCombo, *stepCombo, *endActionCombo, *pauseAtCellsCombo, *accuracyCombo;
    platform::TComboBox *azimuthMinCombo, *azimuthMaxCombo, *elevationMinCombo, *elevationMaxCombo;
    // Buttons
    QPushButton* goButton;            // "GO"
    QPushButton* saveReadingsButton;  // "Save readings"
    QPushButton* viewerButton;        // "3D Plot"
    QPushButton* abortButton; // abort
    QPushButton* closeButton;  // "Close"
    QPushButton *enlargeButton, *shrinkButton; // "+", "-"
    QPushButton* pstRotatorSettingsButton; // "PstRotator Settings"
    // Results
    platform::TEdit *scanStartTimeEdit, *scanEndTimeEdit, *elapsedTimeEdit, *startAzimuthDegEdit, *startElevationDegEdit, *maxNoiseAzimuthDegEdit, *maxNoiseElevationDegEdit, *centreAzimuthDegEdit, *centreElevationDegEdit;
    // Noise map: cells by grid row (elevation +2 first) and column (azimuth -2 first)
    std::array<platform::TEdit*, 25> Cells{};
    std::array<platform::TLabel*, 5> AzimuthLabels{};   // column heads, azimuth -2 first
    std::array<platform::TLabel*, 5> ElevationLabels{}; // row heads, elevation +2 first
    platform::TLabel* azimuthHeaderLabel; // "Azimuth" / "Azimuth ( corrected )"
    // Rotator
    platform::TEdit* currentAzimuthEdit;    // current azimuth
    platform::TEdit* currentElevationEdit;  // current elevation
    platform::TEdit* nextAzimuthEdit;       // next azimuth
    platform::TEdit* nextElevationEdit;     // next elevation
    QProgressBar* cellProgress;
    platform::TOnOffBut *azimuthMovingLamp, *elevationMovingLamp, *idleLamp;
    platform::TLabel* positionLabel; // position
    platform::TLabel* statusLabel;   // status
    // Reached by code only
    QRadioButton* noiseDumpOption;          // " Execute routine noise dump"
    QRadioButton* noNoiseDumpOption;        // " DO NOT execute routine noise dump"
    QPushButton* manualButton;              // "Manual"
    QPushButton* trackButton;               // "Track"
    QPushButton* askAzimuthButton;          // "Azimuth ?"
    QPushButton* askElevationButton;        // "Elavation ?"
    QPushButton* initializeButton;          // "Initialize"
    QPushButton* stopButton;                // "STOP"
    QPushButton* updateRotorPositionButton; // "Update rotors  position"
    platform::TEdit* pollCountEdit;         // poll count

    // Scan state
    int ScanPointsDone = 0;
    int ScanEndAction = 2;
    uint8_t AzimuthCorrectionOn = 0;
    QDateTime ScanStartTime, ScanEndTime;
    std::string ScanStartStamp, ScanEndStamp;
    std::string ScanFileLabel, ScanFileName;
    // The last scan as it was taken: its settings and the receiver's at GO.
    station::scan::ScanSettings LastSettings;
    station::MeasurementSettings LastReceiver;
    station::scan::ScanResult LastResult;
    // LastResult is the shown scan's and may be saved: set when a scan ends
    // that was not stopped or aborted, cleared when the map no longer shows it.
    bool ResultSaveable = false;
    // How the worker waits; empty: it sleeps the time given. Tests compress it.
    std::function<void(int)> WorkerWait;

    // Opened from the plot window: the rotator asked where it stands (the
    // read-backs preset to 180/45 until it answers), the status "Idle", the
    // routine noise dump chosen.
    void OpenIdle();
    // True while a scan worker runs.
    bool Scanning() const;
    // GO's refusal while a stopped run's read still hangs.
    static QString ReceiverBusyText();

    void onManualClicked();              // "Manual"
    void onTrackClicked();               // "Track"
    void onAskAzimuthClicked();          // "Azimuth ?"
    void onAskElevationClicked();        // "Elavation ?"
    void onSaveReadingsClicked();        // "Save readings"
    void onViewerClicked();              // "3D Plot"
    void onCloseClicked();               // "Close"
    void onInitializeClicked();          // "Initialize"
    void onGoClicked();                  // "GO"
    void onStopClicked();                // "STOP"
    void onUpdateRotorPositionClicked(); // "Update rotors  position"
    void onPstRotatorSettingsClicked();  // "PstRotator Settings"
    void onEnlargeClicked();             // "+"
    void onShrinkClicked();              // "-"
    void onAbortClicked(); // abort
    void onNoiseDumpClicked();
    void onNoNoiseDumpClicked();
    void onDampingChanged();
    void onStepChanged();
    void onEndActionChanged();
    void onPauseAtCellsChanged();
    void onAccuracyChanged();
    void onAzimuthMinChanged();
    void onAzimuthMaxChanged();
    void onElevationMinChanged();
    void onElevationMaxChanged();

protected:
    void FormClose() override;

private:
    void placeAzimuthHeader(int left);
    // The header over the map's azimuths: corrected or not.
    void showAzimuthHeader(bool corrected);
    void buildControls();
    void connectHandlers();
    void returnToIdle();
    void stopOrAbort(bool abort);
    void enableLists(bool all, bool on);
    void showPointNumbers();
    void clearCells();
    platform::TEdit* cellOf(int spiralIndex) const;
    void settle(bool elevation);
    void showResults(const station::scan::ScanResult& result);
    void onAnswer(const station::rotator::Answer& answer);
    station::scan::ScanView view();
    void endPreviousWorker();
    // The main window's receiver controls held from GO until the scan ends.
    void holdReceiver(bool on);

    platform::UiCaller answers_; // read-back displays, not waited for
    // The map shows a scan's readings (from GO until the map is cleared): its
    // header keeps that scan's azimuth correction.
    bool mapShowsScan_ = false;
    // The running scan was stopped or aborted: it shows and keeps no results.
    bool scanAborted_ = false;
    std::unique_ptr<station::scan::TRotorRotate> worker_;
    platform::WorkerPark park_;
};

extern ScanWindow* scanWindow;
