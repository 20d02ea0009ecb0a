#pragma once
// The station's main window. It holds the shared station state (it derives
// from StationState, so every window and thread reaches a field as
// mainWindow->SampleRate), carries the receiver settings, the data folder lists
// and the launcher buttons, and owns the tick, clock and tracker timers.
#include "platform/core/Timer.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Form.h"
#include "station/core/StationState.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <QString>

class QPushButton;
class QFrame;

namespace station {
struct StationSettings;
class RotatorLink;
}
namespace station::sky {
struct Site;
}

namespace platform {
class TLabel;
class TEdit;
class TComboBox;
class TScrollBar;
class TDirectoryListBox;
class TFileListBox;
class UiMailbox;
class UiCaller;
class ReceiverDriver;
class ControlHold;
class BackgroundProbe;
} // namespace platform
namespace station {
struct LoadedMeasurement;
struct MeasurementSettings;
struct ReceiverListing;
struct TuningSnapshot;
struct CaptureFailure;
struct HoldValues;
class MyCaptureThread;
class MyPlotThread;
} // namespace station

class MainWindow : public platform::TForm, public station::StationState {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* owner = nullptr);
    ~MainWindow() override;

    // Height of the row of "Load file" and "Delete file" under the file list;
    // everything below it moves down by this much.
    static constexpr int FileRowHeight = 30;

    // --- top lines: Internet message, location, clock
    platform::TLabel* internetMessageLabel;
    platform::TLabel* locationLabel;     // "Location"
    platform::TLabel* locationNameLabel; // location name
    platform::TLabel* latitudeLabel;     // "Latitude"
    platform::TLabel* latitudeValueLabel;
    platform::TLabel* longitudeLabel; // "Longitude"
    platform::TLabel* longitudeValueLabel;
    platform::TLabel* utcTimeLabel; // "UTC time"
    platform::TLabel* utcTimeValueLabel;
    platform::TLabel* localTimeLabel; // "Local time"
    platform::TLabel* localTimeValueLabel;
    platform::TLabel* timeZoneLabel; // time-zone line

    // --- receiver settings frame
    QFrame* receiverFrame;
    platform::TComboBox* sampleRateCombo;    // sample rate
    platform::TComboBox* movingAverageCombo; // moving average
    platform::TComboBox* timeStampCombo;     // time stamp
    platform::TScrollBar* gainSlider;             // gain, half dB
    platform::TEdit* gainDbEdit;                  // gain display, dB
    QFrame* sliderModeLamp;                       // slider-mode lamp
    platform::TScrollBar* frequencySlider;        // frequency, MHz
    QFrame* typedModeLamp;                        // typed-mode lamp
    platform::TEdit* typedFrequencyMhzEdit;       // typed frequency, MHz
    platform::TEdit* loConverterFrequencyMhzEdit; // LO converter frequency, MHz
    platform::TEdit* systemFrequencyMhzEdit;      // system receiving frequency, MHz

    // --- receiver identity frame
    QFrame* receiverIdentityFrame;
    QPushButton* checkReceiverButton; // "Check RTL- SDR"
    platform::TEdit* receiverNameEdit;         // device name
    platform::TEdit* receiverManufacturerEdit; // manufacturer
    platform::TEdit* receiverProductEdit;      // product

    // --- data folder frame
    QFrame* fileListFrame;
    platform::TDirectoryListBox* folderList;
    platform::TFileListBox* fileList;
    QPushButton* loadFileButton;   // "Load file"
    QPushButton* deleteFileButton; // "Delete file"
    platform::TEdit* selectedFileNameEdit; // selected file name (read-only)
    platform::TEdit* dataFolderEdit;       // chosen folder (not shown)

    // --- buttons frame
    QFrame* launcherFrame;
    QPushButton* enterLocationButton;   // "Enter location"
    QPushButton* rxChainButton;         // "Analyze RX chain performancies"
    QPushButton* noiseHorizonButton;    // "Noise Horizon"
    QPushButton* noisePlotButton;       // "Noise plot  "
    QPushButton* bandExplorerButton;    // "Band explorer"
    QPushButton* skyExplorerButton;     // "Sky explorer"
    QPushButton* viewerButton;          // "3D data analyzer"
    QPushButton* enlargeButton;         // "+"
    QPushButton* saveSettingsButton;    // "Save settings"
    QPushButton* checkUpdatesButton;    // "Check for updates"
    QPushButton* helpButton;            // "Help "
    QPushButton* shrinkButton;          // "-"
    QPushButton* revisionHistoryButton; // "Rev. History"
    QPushButton* resetToDefaultButton;  // "Reset to default"
    QPushButton* exitButton;            // "EXIT"
    QPushButton* stopNoisePlotButton;   // "Stop noise plot" (outside the visible area)

    // --- timers
    platform::TTimer* measurementTimer;    // measurement tick flags (a running measurement keeps its own ticks: TickSchedule)
    platform::TTimer* skyClockTimer;       // sky clock
    platform::TTimer* sunTrackerTimer;     // Sun tracker
    platform::TTimer* moonTrackerTimer;    // Moon tracker
    platform::TTimer* cygnusATrackerTimer; // fixed-source trackers 6..14
    platform::TTimer* taurusATrackerTimer;
    platform::TTimer* cassiopeiaATrackerTimer;
    platform::TTimer* sagittariusATrackerTimer;
    platform::TTimer* virgoATrackerTimer;
    platform::TTimer* quasar3C273TrackerTimer;
    platform::TTimer* frb20220912ATrackerTimer;
    platform::TTimer* frb20201124ATrackerTimer;
    platform::TTimer* spareTrackerTimer;

    // --- receiver settings controls
    void onSampleRateChanged();
    void onMovingAverageChanged();
    void onTimeStampChanged();
    void onGainSliderChanged();
    void onGainSliderScrolled();
    void onFrequencySliderChanged();
    void onFrequencySliderScrolled();
    void onSliderModeLampClicked();
    void onTypedModeLampClicked();
    void onTypedFrequencyKeyUp();
    void onLoConverterFrequencyKeyUp();
    void onCheckReceiverClicked(); // "Check RTL- SDR"
    void onEnlargeClicked();       // "+"
    void onShrinkClicked();        // "-"
    void ShowFrequencyEntryMode();

    // --- settings file
    void LoadSettings();
    void onSaveSettingsClicked();   // "Save settings"
    void onResetToDefaultClicked(); // "Reset to default" (resetToDefaultButton)

    // --- launchers and exit
    void onExitClicked();            // EXIT
    void onRevisionHistoryClicked(); // Rev. History
    void onViewerClicked();          // 3D data analyzer
    void onHelpClicked();            // Help
    void onBandExplorerClicked();    // Band explorer
    void onSkyExplorerClicked();     // Sky explorer
    void onNoiseHorizonClicked();    // Noise Horizon
    // True after showing why `link` cannot switch on: another rotator
    // window's link holds the answer port.
    bool RefuseWhileRotatorHeld(const station::RotatorLink& link);
    // True while the window whose link holds the rotator's answer port is open.
    bool RotatorWindowOpen() const;
    // No measurement runs and neither the band explorer nor the noise horizon
    // window is open: nothing reads the receiver or holds it for itself.
    bool ReceiverFree() const;
    void onRxChainClicked();         // Analyze RX chain performancies
    void onCheckUpdatesClicked();    // Check for updates
    void onEnterLocationClicked();   // Enter location
    // Name, latitude and longitude of the station in the top lines.
    void ShowStationLocation();

    // --- measurement start and stop
    void onNoisePlotClicked();
    void onStopNoisePlotClicked();
    // Ends the threads of the latest measurement: raises their stop flags
    // when they still run and waits at most timeoutMs. True when none is
    // left; otherwise they are kept and waited for again next time.
    bool EndMeasurementThreads(int timeoutMs);
    // What every path that opens the receiver asks first: ends the
    // measurement's threads and waits, all within timeoutMs, until no
    // capture thread holds the receiver. False when one still does (a
    // stopped run's read that hangs); the caller then refuses to start.
    bool FreeReceiver(int timeoutMs);

    // --- measurement files and data folder
    void onLoadFileClicked();   // Load file
    void onDeleteFileClicked(); // Delete file
    void onFileListClicked();
    void onFileListChanged();
    void onFolderListClicked();
    void onFolderListChanged();
    // The file part of "Load file": SelectedFileName := the selected-name
    // field, then the chart data and caption of that file in the file list's
    // folder, parsed strictly (nothing is changed when it does not load).
    station::LoadedMeasurement readSelectedMeasurement();

    // --- timers
    void onMeasurementTimer();
    void onSkyClockTimer();
    void onSunTrackerTimer();
    void onMoonTrackerTimer();
    void onCygnusATrackerTimer();
    void onTaurusATrackerTimer();
    void onCassiopeiaATrackerTimer();
    void onSagittariusATrackerTimer();
    void onVirgoATrackerTimer();
    void onQuasar3C273TrackerTimer();
    void onFrb20220912ATrackerTimer();
    void onFrb20201124ATrackerTimer();
    void onSpareTrackerTimer();
    // One tick of a fixed-source tracker: 0 is cygnusATrackerTimer's (Cygnus A) to 7,
    // frb20201124ATrackerTimer's (FRB 20201124A).
    void TrackFixedSource(int tracker);

    // --- tuning moved and put back by the band explorer (MainWindowBandExplorer.cpp)
    int32_t FrequencySliderPosition() const; // MHz
    std::string LoConverterText() const;
    // The main-window controls named by the station::MainControl bits usable again.
    void EnableBandExplorerControls(unsigned controls);
    // Moves the frequency slider to `mhz` (clamped to its range) and re-tunes
    // from it, also when it already stands there.
    void TuneFromSlider(int mhz);
    // The LO converter edit from code, with the system frequency following.
    void SetLoConverterText(const QString& text);
    // Entry mode, LO text, slider and frequency as recorded, with the
    // displays that follow them and the entry indicator.
    void RestoreTuning(const station::TuningSnapshot& tuning);

    // --- the receiver held by a running 3D scan or noise horizon map
    enum ReceiverHolder : unsigned { ScanHoldsReceiver = 1u << 0, HorizonHoldsReceiver = 1u << 1 };
    // From GO or MAP until the scan or map ends: the controls that would
    // retune the receiver (frequency and its entry mode, LO converter, gain,
    // sample rate) are disabled; what other paths ask of them meanwhile is
    // what they come back as.
    void HoldReceiverSettings(unsigned holder, bool on);
    // The slider position, MHz, that a return to slider entry asked for
    // during the hold will take when the hold ends; nothing when none waits.
    std::optional<int> SliderEntryAfterHoldMhz() const;

    // --- what other windows ask of the main window
    // The receiver settings a measurement is saved, exported and captioned with.
    station::MeasurementSettings measurementSettings() const;
    // The launchers a closed rotator window gave back: the sky explorer's
    // (the band explorer stays held while a measurement runs), the 3D scan's
    // (with the entry mode shown again) and the noise horizon's.
    void SkyExplorerClosed();
    void ScanWindowClosed();
    void HorizonWindowClosed();
    // The sky explorer chose a target: only the tracker of timer
    // `trackerTimer` (4 = sunTrackerTimer, the Sun, up to 13) runs, once a second.
    void FollowSkyTarget(int trackerTimer);
    // The 3D scan holds the rotator and the frequency: the launchers that
    // would compete are held.
    void ScanWindowOpened();
    // The plot window closed: LO entry, sky explorer and band explorer free.
    void PlotWindowClosed();
    void EnableLoEntry(bool on);
    // The data folder shown in the file lists and made current; the lists
    // read again after a file was written there.
    void ShowDataFolder();
    void RefreshFileLists();
    // Starts `fileName` from the program folder (made current meanwhile, the
    // data folder current again after); a message names `what` when it
    // cannot be started or is not there.
    void StartOutsideProgram(const QString& fileName, const QString& what);
    // Starts the viewer, Terrazoom, the same way.
    void StartViewer();

protected:
    bool FormCloseQuery() override;

public:
    // The start-up Internet probe has answered.
    bool InternetProbeAnswered() const;
    // The tick interval of the running measurement, ms; 0 once it is stopped
    // or while none runs.
    int32_t PlotTickIntervalMs() const;

private:
    void buildControls();
    // The station position for a tracker tick; an exact 0 is stored back as
    // 1e-7.
    station::sky::Site trackerSite();
    void connectHandlers();
    void probeInternet();
    void showInternetProbe(bool reachable);
    void detectReceiver();
    // Lists the receiver at DeviceIndex and shows its identity; nothing is
    // shown when none is connected (count 0).
    station::ReceiverListing listReceiver(platform::ReceiverDriver& driver);
    std::unique_ptr<platform::BackgroundProbe> internetProbe_;

    // Settings file
    std::string settingsPath() const;
    void applySettings(const station::StationSettings& settings);
    void bindDataFolder(const std::string& folder);
    station::StationSettings collectSettings(int32_t loFrequencyMhz) const;
    // Moves a slider from code and runs its change handler even when the
    // position was already there.
    void moveSliderAndApply(platform::TScrollBar* bar, int position);

    // Receiver settings
    void enterSliderMode();
    // Slider entry again, the slider at the typed value (held to its range)
    // and the receiver tuned to the slider.
    void returnToSliderEntry();
    void showSystemFrequency(int64_t loFrequencyMhz);
    void markParametersChanged();
    void tuneReceiver(int32_t frequencyHz, int32_t gainTenthsDb);
    // Enables `controls` unless the band explorer is open: it holds the
    // measurement start, the file load and the receiver lists until its close.
    void enableUnlessBandExplorerOpen(std::initializer_list<QWidget*> controls);
    // Every change of a receiver control's enabled state goes here, so that
    // a hold of the receiver keeps it until the hold ends.
    void setControlEnabled(QWidget* control, bool on);
    std::unique_ptr<platform::ControlHold> receiverHold_;
    bool sliderEntryAfterHold_ = false; // "Save settings" during a hold
    bool scanWindowOpen_ = false;       // from "3D Plot" until the 3D scan window closes

    // Measurement: the threads of the latest run (a new start waits for
    // them), the hold values of the latest run, and the number of the run,
    // so that late reports of an earlier run are recognised.
    // Declared in this order so that every thread is joined before what it
    // uses goes away.
    std::unique_ptr<platform::UiMailbox> mailbox_; // the threads' calls to the UI thread; outlives them
    std::unique_ptr<station::HoldValues> holds_;
    std::unique_ptr<platform::UiCaller> plotCaller_;
    std::unique_ptr<station::MyCaptureThread> captureThread_;
    std::unique_ptr<station::MyPlotThread> plotThread_;
    platform::WorkerPark lateThreads_; // threads of a run that did not end in time
    std::unique_ptr<platform::WorkerThread> updateCheck_;
    int measurementRun_ = 0;
    platform::UiMailbox& uiMailbox();
    void reportCaptureFailure(int run, const station::CaptureFailure& failure);
    void sizePlotWindowOnFirstShow();
};

extern MainWindow* mainWindow;
